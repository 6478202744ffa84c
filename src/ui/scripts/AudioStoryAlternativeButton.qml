import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation

// A push button of the alternative quote sheet: prominent ones are filled with their tint, under a
// title that stands out from it; plain ones are outlined. Disabled buttons are dimmed.
Button {
    id: button
    property color tint: "#D97757"
    property color textColor: "black"
    property color borderColor: "gray"
    property bool prominent: false

    Accessible.name: button.objectName
    Accessible.description: button.text
    Accessible.role: Accessible.Button
    focusPolicy: Qt.StrongFocus
    opacity: button.enabled ? 1 : 0.45
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7

    contentItem: Text {
        text: button.text
        color: button.prominent ? TavlinTextContrast.textOn(button.tint) : button.textColor
        font.pixelSize: 13
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 6
        color: button.prominent ? button.tint : "transparent"
        border.width: button.prominent ? 0 : 1
        border.color: button.borderColor
        opacity: button.down ? 0.85 : 1
    }
}
