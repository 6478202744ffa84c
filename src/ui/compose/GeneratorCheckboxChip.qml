import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// A compact on/off chip (a motif, a muted topic): a check box symbol and the title on a rounded
// rectangle, outlined in the knockout colour while selected.
Button {
    id: chip
    required property string chipTitle
    required property bool isSelected

    Accessible.name: chip.objectName
    Accessible.description: chip.chipTitle
    Accessible.checkable: true
    Accessible.checked: chip.isSelected
    opacity: chip.enabled ? 1 : 0.5
    leftPadding: 9
    rightPadding: 9
    topPadding: 7
    bottomPadding: 7
    contentItem: Row {
        spacing: 6
        ScenarioComposeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: chip.isSelected ? "checkmark.square.fill" : "square"
            tint: chip.isSelected ? Theme.knockout : Theme.tertiaryText
            knockout: Theme.knockoutText
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.chipTitle
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
    background: Rectangle {
        radius: 8
        color: chip.isSelected ? Theme.hover : Theme.canvas
        border.width: 1
        border.color: chip.isSelected ? Theme.knockout : Theme.border
    }
}
