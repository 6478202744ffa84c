import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// A labelled text field of the new-project dialog: the label above, the field in a rounded box whose
// outline turns into a 2-point knockout stroke while it is being edited.
Column {
    id: field
    required property string label
    required property string placeholder
    required property string identifier
    property string value: ""
    property bool fieldEnabled: true
    property bool autofocus: false
    property bool isFocused: false
    signal edited(string value)

    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: field.label
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.secondaryText
    }

    Rectangle {
        width: field.width
        height: 40
        radius: 8
        color: Theme.canvas
        border.width: field.isFocused ? 2 : 1
        border.color: field.isFocused ? Theme.knockout : Theme.border

        ProjectCreationTextFieldControl {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            identifier: field.identifier
            placeholder: field.placeholder
            accessibilityLabel: field.label
            value: field.value
            fieldEnabled: field.fieldEnabled
            autofocus: field.autofocus
            textColor: Theme.primaryText
            placeholderColor: Theme.placeholderText
            onEdited: text => field.edited(text)
            onFocusReported: focused => field.isFocused = focused
        }
    }
}
