import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common

// A disclosure row's borderless button: left-aligned title with its arrow, widening with its row.
Button {
    id: button
    required property MaterialsButtonCoordinator coordinator
    property color textColor: button.palette.buttonText

    objectName: button.coordinator.identifier
    text: button.coordinator.title
    flat: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 14
    font.weight: Font.Medium
    Layout.fillWidth: true
    background: Item {}
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.textColor
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    ToolTip.text: button.coordinator.toolTip
    ToolTip.visible: button.hovered && button.coordinator.toolTip.length > 0
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.accessibilityLabel + ", " + button.coordinator.accessibilityValue
    Accessible.checkable: true
    Accessible.checked: button.coordinator.accessibilityValue === "expanded"
    onClicked: button.coordinator.invoke(button.enabled)
}
