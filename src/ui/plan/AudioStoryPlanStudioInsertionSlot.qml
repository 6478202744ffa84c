import QtQuick
import QtQuick.Shapes
import Tavlin.Ui.Plan

// Where a dragged plan row would land: a dashed "Move here" placeholder. It takes no clicks.
Item {
    id: slot
    property string text
    property color accent: "#007aff"

    implicitHeight: 28
    // A rounded rectangle of radius 6, inset by half the line width.
    readonly property string outline: {
        const l = 0.75, t = 0.75, r = slot.width - 0.75, b = slot.height - 0.75;
        return "M " + (l + 6) + " " + t + " L " + (r - 6) + " " + t + " A 6 6 0 0 1 " + r + " " + (t + 6)
            + " L " + r + " " + (b - 6) + " A 6 6 0 0 1 " + (r - 6) + " " + b + " L " + (l + 6) + " " + b
            + " A 6 6 0 0 1 " + l + " " + (b - 6) + " L " + l + " " + (t + 6) + " A 6 6 0 0 1 " + (l + 6)
            + " " + t + " Z";
    }
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(slot.accent.r, slot.accent.g, slot.accent.b, 0.09)
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Qt.rgba(slot.accent.r, slot.accent.g, slot.accent.b, 0.65)
            strokeWidth: 1.5
            strokeStyle: ShapePath.DashLine
            dashPattern: [4 / 1.5, 3 / 1.5]
            fillColor: "transparent"
            PathSvg {
                path: slot.outline
            }
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 5
        AudioStoryPlanStudioSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.down.to.line"
            tint: slot.accent
            size: 11
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: slot.text
            textFormat: Text.PlainText
            color: slot.accent
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
}
