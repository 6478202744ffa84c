import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Workspace

// A push button that starts a timeline import; filled with the accent when one is given.
Button {
    id: button
    required property timelineImportButtonControl control
    required property TavlinPresentationSettings settings
    signal triggered

    objectName: button.control.identifier
    Accessible.name: button.control.title
    Accessible.role: Accessible.Button
    text: button.control.title
    focusPolicy: Qt.StrongFocus
    ToolTip.text: button.control.title
    ToolTip.visible: button.hovered && button.control.title.length > 0
    onClicked: if (button.enabled) button.triggered()

    contentItem: Text {
        text: button.text
        color: button.control.hasAccent ? button.control.accentText : Theme.primaryText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: button.contentItem.implicitWidth + 20 + button.leftPadding + button.rightPadding
        implicitHeight: 40
        radius: 8
        color: button.control.hasAccent ? button.control.accent : Theme.surface
        border.width: button.control.hasAccent ? 0 : 1
        border.color: button.visualFocus ? Theme.strongBorder : Theme.border
        opacity: button.enabled ? (button.down ? 0.85 : 1) : 0.5
    }
}
