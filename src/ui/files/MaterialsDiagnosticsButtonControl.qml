import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// The borderless diagnostics toggle; its arrow follows the expansion the panel gives it.
Button {
    id: button
    required property MaterialsButtonCoordinator coordinator
    property color textColor: button.palette.buttonText

    objectName: button.coordinator.identifier
    text: button.coordinator.title
    flat: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 12
    font.weight: Font.Medium
    background: Item {}
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.textColor
        verticalAlignment: Text.AlignVCenter
    }
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.accessibilityLabel
    Accessible.checkable: true
    Accessible.checked: button.coordinator.accessibilityValue === "1"
    onClicked: button.coordinator.invoke(button.enabled)
}
