import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Export

// A text button of the export stage in one of the platform styles: "default", "bordered",
// "borderedProminent" or "plain" (a symbol alone).
Button {
    id: button
    property string identifier: ""
    property string buttonStyle: "default"
    property string symbol: ""
    property string helpText: ""

    objectName: button.identifier
    Accessible.name: button.identifier.length > 0 ? button.identifier : button.text
    Accessible.description: button.text
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 13
    leftPadding: button.buttonStyle === "plain" ? 4 : 12
    rightPadding: button.leftPadding
    topPadding: 5
    bottomPadding: 5
    opacity: button.enabled ? 1 : 0.45
    ToolTip.visible: button.helpText.length > 0 && button.hovered
    ToolTip.text: button.helpText
    ToolTip.delay: 600

    readonly property bool prominent: button.buttonStyle === "borderedProminent"

    background: Rectangle {
        visible: button.buttonStyle !== "plain"
        radius: 6
        color: button.prominent ? Theme.knockout
                                : (button.down ? Theme.hover : Theme.surface)
        border.width: button.prominent ? 0 : 1
        border.color: button.visualFocus ? Theme.knockout : Theme.strongBorder
    }
    contentItem: Row {
        spacing: 6
        AudioExportSymbol {
            visible: button.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.symbol
            size: 14
            tint: button.prominent ? Theme.knockoutText : Theme.primaryText
        }
        Text {
            visible: button.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: button.prominent ? Theme.knockoutText : Theme.primaryText
            font: button.font
        }
    }
}
