import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// A transparent button that fills the frame it is given over a drawn look. It carries the title and
// the identifier for accessibility, runs `activated` on a click, on Space while focused and on its key
// equivalent, and reports the pointer entering and leaving. `isAccessibilityHidden` only leaves it out
// of the accessibility tree; `isEnabled` alone decides whether it can be used.
AbstractButton {
    id: control
    required property string title
    required property string identifier
    property bool isEnabled: true
    // Shown as a tooltip; empty for none.
    property string accessibilityHelp: ""
    // A single character ("s", "\r", "\x1b") or a key name; "" for none.
    property string keyEquivalent: ""
    // Qt.KeyboardModifier flags of the key equivalent.
    property int keyModifiers: Qt.NoModifier
    property bool isAccessibilityHidden: false
    signal activated
    signal hoverReported(bool hovering)

    objectName: control.identifier
    enabled: control.isEnabled
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    background: Item {}
    contentItem: Item {}
    onClicked: control.activated()
    onHoveredChanged: control.hoverReported(control.hovered)

    ToolTip.text: control.accessibilityHelp
    ToolTip.visible: control.hovered && control.accessibilityHelp.length > 0
    ToolTip.delay: 600

    AudioWorkspaceHitControlState {
        id: keys
        keyEquivalent: control.keyEquivalent
        keyModifiers: control.keyModifiers
    }
    Shortcut {
        enabled: keys.shortcut.length > 0 && control.enabled
        sequence: keys.shortcut
        onActivated: control.activated()
    }

    Accessible.role: Accessible.Button
    Accessible.name: control.identifier
    Accessible.description: control.title
    Accessible.ignored: control.isAccessibilityHidden
}
