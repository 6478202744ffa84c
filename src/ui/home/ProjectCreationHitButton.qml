import QtQuick
import Tavlin.Ui.Common

// The new-project dialog's clickable surface: a transparent button under a drawn look that ignores
// the pointer. It carries the accessible title, the identifier, the selection state (none when
// `isSelected` is left undefined) and its key equivalent, always without modifiers; Tab moves the
// focus to the item named `nextIdentifier` when there is one to take it.
AudioWorkspaceHitControl {
    property string nextIdentifier: ""
    nextKeyViewIdentifier: nextIdentifier
    tracksHover: true
}
