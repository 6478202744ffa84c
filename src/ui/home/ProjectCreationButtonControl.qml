import QtQuick
import QtQuick.Controls.Basic

// A plain push button that starts project creation from an empty project list; a disabled button
// does nothing.
Button {
    id: control
    required property string title
    required property string identifier
    signal activated

    text: control.title
    objectName: control.identifier
    Accessible.name: control.identifier
    Accessible.description: control.title
    onClicked: {
        if (control.enabled)
            control.activated()
    }
}
