import QtQuick
import Tavlin.Ui.Common

// A plain home text field: every edit reaches `edited` at once; a new `value` replaces the text only
// when the two differ.
AudioWorkspaceTextFieldControl {
    property string accessibilityLabel: ""
    Accessible.description: accessibilityLabel
    background: Item {}
    font.pixelSize: 13
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
}
