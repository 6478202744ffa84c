import QtQuick
import Tavlin.Ui.Common

// The projects search: every keystroke reaches `edited` at once; a new `value` replaces the text only
// when the two differ.
AudioWorkspaceSearchControl {
    property string accessibilityLabel: ""
    Accessible.description: accessibilityLabel
    background: Item {}
}
