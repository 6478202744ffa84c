import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common

// A small borderless text button of the local audio card, in the accent colour while enabled.
Button {
    id: button
    required property MaterialsButtonCoordinator coordinator

    objectName: button.coordinator.identifier
    text: button.coordinator.title
    enabled: button.coordinator.isEnabled
    flat: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 11
    Layout.fillWidth: false
    background: Item {}
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.coordinator.titleColor
        verticalAlignment: Text.AlignVCenter
    }
    ToolTip.text: button.coordinator.toolTip
    ToolTip.visible: button.hovered && button.coordinator.toolTip.length > 0
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.accessibilityLabel
    onClicked: button.coordinator.invoke(button.enabled)
}
