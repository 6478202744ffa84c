import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// A transparent button laid over drawn content, whose own texts are hidden from accessibility:
// this control carries the accessible title, the identifier, the selection state (none when
// `isSelected` is left undefined) and the action, run on every press by pointer or keyboard and by
// its key equivalent while shown. Tab moves to the item whose identifier is `nextKeyViewIdentifier`
// when that item takes focus. Under a modal surface (`isAccessibilityHidden`) the button is disabled, hidden
// from accessibility, takes no focus, keys or key equivalent, and gives up focus it holds. Hover,
// focus and press changes are reported through hoverReported (while `tracksHover`), focusReported
// and pressReported.
AbstractButton {
    id: control
    required property string title
    required property string identifier
    property bool isEnabled: true
    property var isSelected: undefined
    property string accessibilityValueDescription: ""
    // The natural size reported to layout; a negative side: none.
    property size intrinsicSize: Qt.size(-1, -1)
    // A single character ("s", "\r", "\x1b") or a key name; "" for none.
    property string keyEquivalent: ""
    // Qt.KeyboardModifier flags of the key equivalent.
    property int keyModifiers: Qt.NoModifier
    property string nextKeyViewIdentifier: ""
    property bool requestsFocus: false
    property bool isAccessibilityHidden: false
    property bool tracksHover: false
    readonly property var accessibilityValue: hitState.accessibilityValue
    signal activated
    signal hoverReported(bool hovering)
    signal focusReported(bool focused)
    signal pressReported(bool pressing)

    // A focus request is taken on the next turn of the event loop.
    Timer {
        id: focusRequest
        interval: 0
        onTriggered: control.takeRequestedFocus()
    }

    function takeRequestedFocus() {
        if (control.requestsFocus && hitState.mayTakeFocus(control))
            control.forceActiveFocus(Qt.OtherFocusReason)
    }

    objectName: control.identifier
    text: control.title
    enabled: hitState.buttonEnabled
    focusPolicy: control.isAccessibilityHidden ? Qt.NoFocus : Qt.StrongFocus
    hoverEnabled: control.tracksHover
    implicitWidth: control.intrinsicSize.width >= 0 ? control.intrinsicSize.width : 0
    implicitHeight: control.intrinsicSize.height >= 0 ? control.intrinsicSize.height : 0
    padding: 0
    background: Item {}
    contentItem: Item {}
    onClicked: control.activated()
    onHoveredChanged: {
        if (control.tracksHover)
            control.hoverReported(control.hovered)
    }
    onActiveFocusChanged: control.focusReported(control.activeFocus)
    onPressedChanged: control.pressReported(control.pressed)
    onIsAccessibilityHiddenChanged: {
        if (control.isAccessibilityHidden && control.activeFocus)
            control.focus = false
    }
    onRequestsFocusChanged: focusRequest.restart()
    onEnabledChanged: focusRequest.restart()
    Component.onCompleted: focusRequest.restart()
    Keys.onReturnPressed: control.activated()
    Keys.onEnterPressed: control.activated()
    Keys.onTabPressed: (event) => {
        const next = hitState.keyViewTarget(control, control.nextKeyViewIdentifier)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
        event.accepted = next !== null
    }

    AudioWorkspaceHitControlState {
        id: hitState
        isEnabled: control.isEnabled
        isSelected: control.isSelected
        accessibilityValueDescription: control.accessibilityValueDescription
        isAccessibilityHidden: control.isAccessibilityHidden
        keyEquivalent: control.keyEquivalent
        keyModifiers: control.keyModifiers
    }
    // A button that is not shown (a closed sheet's) keeps its key to itself.
    Shortcut {
        enabled: hitState.shortcut.length > 0 && control.enabled && control.visible
        sequence: hitState.shortcut
        onActivated: control.activated()
    }

    Accessible.role: Accessible.Button
    Accessible.name: control.identifier
    Accessible.ignored: control.isAccessibilityHidden
    Accessible.description: control.accessibilityValueDescription.length > 0
                            ? control.title + ", " + control.accessibilityValueDescription : control.title
    Accessible.checkable: control.isSelected !== undefined
    Accessible.checked: control.isSelected === true
}
