import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// A bordered push button of the story settings stage; `tint` colours its title.
Button {
    id: button
    property color tint: Theme.primaryText
    property string systemImage: ""
    property string toolTip: ""

    Accessible.name: button.objectName
    Accessible.description: button.text
    font.pixelSize: 12
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    opacity: button.enabled ? 1 : 0.5
    ToolTip.text: button.toolTip
    ToolTip.visible: button.hovered && button.toolTip.length > 0
    ToolTip.delay: 600
    contentItem: Row {
        spacing: 5
        ScenarioComposeSymbol {
            visible: button.systemImage.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.systemImage
            tint: button.tint
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.tint
        }
    }
    background: Rectangle {
        implicitHeight: 24
        radius: 6
        color: button.down ? Theme.border : Theme.hover
        border.width: 1
        border.color: button.visualFocus ? Theme.knockout : Theme.strongBorder
    }
}
