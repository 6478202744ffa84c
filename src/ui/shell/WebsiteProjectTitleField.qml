import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Shell

// The project title in edit: Return saves, Escape cancels. The text follows the editor model without
// disturbing the caret while they agree; typing goes back through the coordinator.
TextField {
    id: field
    required property WebsiteProjectTitleFieldCoordinator coordinator
    required property WebsiteProjectTitleEditorModel editor

    objectName: field.coordinator.identifier
    Accessible.name: field.coordinator.identifier
    Accessible.description: field.coordinator.identifier
    Accessible.ignored: field.coordinator.blocked
    enabled: field.coordinator.enabled
    readOnly: field.coordinator.blocked
    selectByMouse: field.coordinator.selectable
    activeFocusOnPress: !field.coordinator.blocked
    activeFocusOnTab: !field.coordinator.blocked
    font.pixelSize: 18
    font.weight: Font.DemiBold
    color: field.coordinator.textColor
    verticalAlignment: TextInput.AlignVCenter
    background: Rectangle {
        radius: 6
        color: field.coordinator.background
        border.width: 1
        border.color: field.coordinator.borderColor
    }

    Component.onCompleted: field.text = field.editor.value
    onActiveFocusChanged: field.coordinator.setFieldHasFocus(field.activeFocus)
    onTextEdited: field.coordinator.textDidChange(field.text)
    Keys.onReturnPressed: (event) => { event.accepted = field.coordinator.insertNewline(field.text) }
    Keys.onEnterPressed: (event) => { event.accepted = field.coordinator.insertNewline(field.text) }
    Keys.onEscapePressed: (event) => { event.accepted = field.coordinator.cancelOperation() }

    Connections {
        target: field.editor
        function onValueChanged() {
            if (field.text !== field.editor.value)
                field.text = field.editor.value
        }
    }
    Connections {
        target: field.coordinator
        function onFocusReleaseRequested() {
            if (field.activeFocus)
                field.focus = false
        }
        function onFocusRestoreRequested() {
            if (field.enabled)
                field.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
}
