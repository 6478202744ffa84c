import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common

// A text push button drawn from its control value; a press is passed on only while enabled. In a
// layout it keeps its width but grows to show the whole of a longer title (a translation, a wider
// font).
Button {
    id: button
    required property textButtonControl control
    signal triggered

    Layout.minimumWidth: Math.ceil(implicitWidth)
    objectName: button.control.identifier
    Accessible.name: button.control.identifier
    Accessible.description: button.control.title
    Accessible.role: Accessible.Button
    text: button.control.title
    enabled: button.control.isEnabled
    checked: button.control.selected
    focusPolicy: Qt.StrongFocus
    onClicked: if (button.control.isEnabled) button.triggered()

    contentItem: Text {
        text: button.text
        color: button.control.titleColor
        font.pixelSize: 13
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: button.control.background
        border.width: button.control.borderWidth
        border.color: button.control.borderColor
        opacity: button.down ? 0.85 : 1
    }
}
