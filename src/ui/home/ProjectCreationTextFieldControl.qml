import QtQuick
import Tavlin.Ui.Common

// The dialog's borderless text field: every edit reaches `edited` at once, and a new `value` replaces
// the text only when the two differ. With `autofocus` it asks once, after it is shown, for the
// keyboard focus, and takes it only while enabled.
AudioWorkspaceTextFieldControl {
    id: field
    property string accessibilityLabel: ""
    property bool fieldEnabled: true
    property bool autofocus: false
    property color textColor: "black"
    property color placeholderColor: "gray"
    property bool didRequestAutofocus: false
    signal focusReported(bool focused)

    enabled: field.fieldEnabled
    color: field.textColor
    placeholderTextColor: field.placeholderColor
    font.pixelSize: 14
    leftPadding: 0
    rightPadding: 0
    background: Item {}
    Accessible.description: field.accessibilityLabel
    onActiveFocusChanged: field.focusReported(field.activeFocus)

    function takeAutofocus() {
        if (field.enabled && field.Window.window !== null)
            field.forceActiveFocus(Qt.OtherFocusReason)
    }
    // The request is made once, on the turn after the field is shown, and not repeated.
    Timer {
        id: autofocusRequest
        interval: 0
        onTriggered: field.takeAutofocus()
    }
    Component.onCompleted: {
        if (field.autofocus && !field.didRequestAutofocus) {
            field.didRequestAutofocus = true
            autofocusRequest.start()
        }
    }
}
