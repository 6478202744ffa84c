import QtQuick
import QtQuick.Controls.Basic

// An outlined push button of the Short views; dimmed while disabled.
Button {
    id: button
    property color textColor: "black"
    property color borderColor: "gray"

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
        textFormat: Text.PlainText
        color: button.textColor
        font.pixelSize: 13
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 6
        color: button.down ? Qt.rgba(button.textColor.r, button.textColor.g, button.textColor.b, 0.08)
                           : "transparent"
        border.width: 1
        border.color: button.borderColor
    }
}
