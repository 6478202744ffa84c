import QtQuick
import QtQuick.Controls.Basic

// A one-line text field bound to a text of its caller: typing reports every edit through `edited`
// at once, and a new `text` from the caller replaces the field's text only when the two differ, so
// the caret stays put while they agree. Under a modal surface (`isAccessibilityHidden`) the field is
// disabled, hidden from accessibility, takes no focus and no keys, and gives up focus it holds.
TextField {
    id: field
    required property string identifier
    property string placeholder: ""
    property bool isAccessibilityHidden: false
    // The bound text.
    property string value: ""
    signal edited(string value)

    objectName: field.identifier
    placeholderText: field.placeholder
    enabled: !field.isAccessibilityHidden
    activeFocusOnTab: !field.isAccessibilityHidden
    activeFocusOnPress: !field.isAccessibilityHidden
    selectByMouse: true
    Accessible.name: field.identifier
    Accessible.description: field.placeholder
    Accessible.ignored: field.isAccessibilityHidden

    Component.onCompleted: field.text = field.value
    onValueChanged: {
        if (field.text !== field.value)
            field.text = field.value
    }
    onTextEdited: field.edited(field.text)
    onIsAccessibilityHiddenChanged: {
        if (field.isAccessibilityHidden && field.activeFocus)
            field.focus = false
    }
    Keys.onPressed: (event) => { event.accepted = field.isAccessibilityHidden }
}
