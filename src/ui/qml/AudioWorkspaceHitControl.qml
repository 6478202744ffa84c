import QtQuick
import QtQuick.Controls.Basic

// A transparent button laid over drawn content, whose own texts are hidden from accessibility:
// this control carries the accessible title, the identifier, the selection state (none when
// `isSelected` is left undefined) and the action, run on every press by pointer or keyboard.
AbstractButton {
    id: control
    required property string title
    required property string identifier
    property bool isEnabled: true
    property var isSelected: undefined
    property string accessibilityValueDescription: ""
    signal activated

    objectName: control.identifier
    enabled: control.isEnabled
    focusPolicy: Qt.StrongFocus
    padding: 0
    background: Item {}
    contentItem: Item {}
    onClicked: control.activated()
    Keys.onReturnPressed: control.activated()
    Keys.onEnterPressed: control.activated()

    Accessible.role: Accessible.Button
    Accessible.name: control.identifier
    Accessible.description: control.accessibilityValueDescription.length > 0
                            ? control.title + ", " + control.accessibilityValueDescription : control.title
    Accessible.checkable: control.isSelected !== undefined
    Accessible.checked: control.isSelected === true
}
