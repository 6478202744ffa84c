import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Help

// The help screen's push button: a navigation row or a framed chip. Its look follows `selected` only;
// a click reports `triggered` and leaves the look to the owner.
Button {
    id: button
    required property string title
    required property string identifier
    property bool selected: false
    property bool navigation: false
    property bool subsection: false
    property string theme: "light"
    // A negative height stands for none: the default height answers.
    property real proposedHeight: -1
    readonly property websiteHelpActionControl control: WebsiteHelpControlStyle.actionControl(
        button.title, button.identifier, button.selected, button.theme, button.navigation, button.subsection)
    signal triggered

    Component.onCompleted: {
        button.objectName = button.identifier
        button.Accessible.name = button.identifier
    }
    Accessible.description: button.title
    Accessible.role: Accessible.Button
    text: button.title
    checkable: false
    checked: button.control.selected
    focusPolicy: Qt.StrongFocus
    horizontalPadding: 4
    verticalPadding: 3
    implicitHeight: WebsiteHelpControlStyle.actionControlHeight(button.control, button.width, button.proposedHeight)
    onClicked: button.triggered()

    contentItem: Text {
        text: button.title
        color: button.control.contentTint
        font.pointSize: button.control.fontPointSize
        font.weight: button.control.semibold ? Font.DemiBold : Font.Normal
        horizontalAlignment: button.control.leftAligned ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
    background: Rectangle {
        radius: 8
        color: button.control.background
        border.width: button.control.borderWidth
        border.color: button.control.borderColor
        opacity: button.down ? 0.85 : 1
    }
}
