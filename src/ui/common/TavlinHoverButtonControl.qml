import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// A transparent button that fills the frame it is given over a drawn look. It carries the title and
// the identifier for accessibility, runs `activated` on a click, on Space while focused and on its key
// equivalent, and reports the pointer entering and leaving. `isAccessibilityHidden` only leaves it out
// of the accessibility tree; `isEnabled` alone decides whether it can be used. With
// `defersEnabledUpdates` a change of `isEnabled` reaches the button one event-loop turn later (so a
// button its own click disables finishes that click first). Hover reports end with `false` when the
// button is disabled, given another identifier, hidden, or its window stops being active or is resized.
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
    property bool defersEnabledUpdates: false
    // The enabled state the button uses; with deferred updates it follows `isEnabled` a turn later.
    property bool appliedEnabled: true
    // The last hover state reported.
    property bool reportedHover: false
    signal activated
    signal hoverReported(bool hovering)

    objectName: control.identifier
    enabled: control.defersEnabledUpdates ? control.appliedEnabled : control.isEnabled
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    background: Item {}
    contentItem: Item {}
    onClicked: {
        if (control.enabled)
            control.activated()
    }
    onHoveredChanged: control.reportHover(control.hovered && control.enabled)
    onEnabledChanged: if (!control.enabled) control.reportHover(false)
    onVisibleChanged: if (!control.visible) control.reportHover(false)
    onIdentifierChanged: control.reportHover(false)
    onIsEnabledChanged: {
        if (control.defersEnabledUpdates)
            deferredEnabled.restart()
    }
    Component.onCompleted: control.appliedEnabled = control.isEnabled

    function reportHover(value) {
        if (control.reportedHover === value)
            return
        control.reportedHover = value
        control.hoverReported(value)
    }

    // Several changes within one turn collapse into one step that applies the last of them.
    Timer {
        id: deferredEnabled
        interval: 0
        onTriggered: control.appliedEnabled = control.isEnabled
    }

    Connections {
        target: control.Window.window
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (!control.Window.window.active)
                control.reportHover(false)
        }
        function onWidthChanged() { control.reportHover(false) }
        function onHeightChanged() { control.reportHover(false) }
    }

    // The tooltip goes with the button: a hidden button's tooltip does not stay on screen. A new
    // help text under a resting pointer does not bring back a tooltip that has timed out.
    readonly property bool hasHelp: control.accessibilityHelp.length > 0
    ToolTip.text: control.accessibilityHelp
    ToolTip.visible: control.hovered && control.visible && control.hasHelp
    ToolTip.delay: 600

    AudioWorkspaceHitControlState {
        id: keys
        keyEquivalent: control.keyEquivalent
        keyModifiers: control.keyModifiers
    }
    // A button that is not shown (a closed sheet's) keeps its key to itself.
    Shortcut {
        enabled: keys.shortcut.length > 0 && control.enabled && control.visible
        sequence: keys.shortcut
        onActivated: control.activated()
    }

    Accessible.role: Accessible.Button
    Accessible.name: control.identifier
    Accessible.description: control.title
    Accessible.ignored: control.isAccessibilityHidden
}
