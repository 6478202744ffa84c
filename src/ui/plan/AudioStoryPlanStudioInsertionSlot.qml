import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Plan

// Where a dragged plan row would land: a dashed "Move here" placeholder. It takes no clicks.
Item {
    id: slot
    property string text
    property color accent: "#007aff"

    implicitHeight: 28
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(slot.accent.r, slot.accent.g, slot.accent.b, 0.09)
    }
    DashedOutline {
        anchors.fill: parent
        color: Qt.rgba(slot.accent.r, slot.accent.g, slot.accent.b, 0.65)
        lineWidth: 1.5
        radius: 6.75
        dashPattern: [4, 3]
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
