import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Generation

// The cancel button of a running generation. Keyboard focus stays on it while it is shown: Tab and
// Shift-Tab keep it here instead of moving to another control.
Button {
    id: button
    required property string title
    required property generationColors colors
    // Pressed, by click or keyboard; the host runs its current cancel action.
    signal invoked()

    objectName: "audio-studio-generation-cancel"
    text: button.title
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 11
    padding: 4
    horizontalPadding: 10
    Accessible.role: Accessible.Button
    Accessible.name: button.objectName
    Accessible.description: button.title
    KeyNavigation.tab: button
    KeyNavigation.backtab: button

    Keys.onTabPressed: (event) => {
        button.forceActiveFocus(Qt.TabFocusReason)
        event.accepted = true
    }
    Keys.onBacktabPressed: (event) => {
        button.forceActiveFocus(Qt.BacktabFocusReason)
        event.accepted = true
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.colors.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 22
        radius: 5
        color: button.down ? button.colors.cardOutline : "transparent"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? button.colors.accent : button.colors.cardOutline
    }
    onClicked: button.invoked()
}
