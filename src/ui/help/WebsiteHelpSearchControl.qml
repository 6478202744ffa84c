import QtQuick
import QtQuick.Controls.Basic

// The help screen's search field. `query` is the owner's text; every change the user makes is reported by
// `edited`. The field takes the owner's text only when the two differ, so typing is never interrupted.
TextField {
    id: field
    required property string identifier
    property string query: ""
    property string placeholder: ""
    signal edited(string text)

    Component.onCompleted: {
        field.objectName = field.identifier
        field.Accessible.name = field.identifier
        field.text = field.query
    }
    Accessible.description: field.placeholder
    placeholderText: field.placeholder
    selectByMouse: true
    onQueryChanged: if (field.text !== field.query) field.text = field.query
    onTextChanged: if (field.text !== field.query) field.edited(field.text)
}
