import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Files

// The push button that opens the existing-audio recovery; its identifier comes from the panel.
Button {
    id: button
    required property ExistingAudioRecoveryButtonCoordinator coordinator

    objectName: button.coordinator.identifier
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.title
    Accessible.role: Accessible.Button
    text: button.coordinator.title
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 13
    font.weight: Font.Medium
    ToolTip.text: button.coordinator.title
    ToolTip.visible: button.hovered && button.coordinator.title.length > 0
    implicitWidth: button.coordinator.intrinsicWidth(
        Math.max(button.implicitBackgroundWidth + button.leftInset + button.rightInset,
                 button.implicitContentWidth + button.leftPadding + button.rightPadding))
    implicitHeight: button.coordinator.intrinsicHeight(
        Math.max(button.implicitBackgroundHeight + button.topInset + button.bottomInset,
                 button.implicitContentHeight + button.topPadding + button.bottomPadding))
    onClicked: button.coordinator.performAction(button.enabled)
}
