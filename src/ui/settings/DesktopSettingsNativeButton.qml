import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Settings

// A push button of the settings sheets. Its coordinator holds the newest action and the owner's
// enabled state; Tab moves to the view the coordinator names, Shift-Tab takes the ordinary path.
Button {
    id: button
    required property DesktopSettingsNativeButtonCoordinator coordinator

    objectName: button.coordinator.identifier
    text: button.coordinator.title
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.title
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 13
    padding: 6
    horizontalPadding: 14

    Component.onCompleted: button.coordinator.attach(button)
    onClicked: button.coordinator.performAction()
    Keys.onTabPressed: event => {
        event.accepted = button.coordinator.focusNextKeyView()
    }

    Shortcut {
        sequences: button.coordinator.keySequences
        enabled: button.enabled && button.visible && button.coordinator.keySequences.length > 0
        onActivated: button.coordinator.performAction()
    }
}
