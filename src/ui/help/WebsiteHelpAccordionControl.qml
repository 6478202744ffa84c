import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Help

// A collapsible row's button: the title on the left, a chevron on the right. Its look follows
// `expanded` only; a click reports `triggered`.
Button {
    id: button
    required property string title
    required property string identifier
    property bool expanded: false
    property string theme: "light"
    readonly property websiteHelpAccordionControl control: WebsiteHelpControlStyle.accordionControl(
        button.title, button.identifier, button.expanded, button.theme)
    signal triggered

    Component.onCompleted: {
        button.objectName = button.identifier
        button.Accessible.name = button.identifier
    }
    Accessible.description: button.title
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: button.control.expanded
    text: button.title
    checkable: false
    checked: button.control.expanded
    focusPolicy: Qt.StrongFocus
    implicitWidth: 400
    implicitHeight: WebsiteHelpControlStyle.accordionHeight(button.title, button.width)
    horizontalPadding: 16
    verticalPadding: 12
    onClicked: button.triggered()

    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: button.title
            color: button.control.contentTint
            font.pointSize: button.control.fontPointSize
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }
        TavlinWebsiteGlyph {
            role: button.control.chevronRole
            size: 12
            rendering: "outline"
            color: button.control.contentTint
            implicitWidth: 12
            implicitHeight: 12
        }
    }
    background: Item {}
}
