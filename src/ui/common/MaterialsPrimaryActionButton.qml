import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common

// The panel's main push button, in the accent colour, never lower than 42 points and never
// squeezed below its title.
Button {
    id: button
    required property MaterialsButtonCoordinator coordinator

    objectName: button.coordinator.identifier
    text: button.coordinator.title
    enabled: button.coordinator.isEnabled
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 14
    font.weight: Font.DemiBold
    horizontalPadding: 18
    implicitHeight: Math.max(42, button.implicitContentHeight + button.topPadding + button.bottomPadding)
    Layout.fillWidth: false
    Layout.minimumWidth: button.implicitWidth
    Layout.minimumHeight: 42
    opacity: button.enabled ? 1 : 0.5
    background: Rectangle {
        radius: 6
        color: button.coordinator.bezelColor
        border.width: button.visualFocus ? 2 : 0
        border.color: button.coordinator.titleColor
    }
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.coordinator.titleColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    ToolTip.text: button.coordinator.toolTip
    ToolTip.visible: button.hovered && button.coordinator.toolTip.length > 0
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.accessibilityLabel
    onClicked: button.coordinator.invoke(button.enabled)
}
