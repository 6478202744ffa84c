import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// One entry of a home menu: its title over a transparent button; an entry with children shows a
// chevron and opens them instead of choosing. Destructive entries are drawn in the error colour.
Item {
    id: row
    required property var item
    required property string menuIdentifier
    signal chosen(string id)
    signal opened(Item row)
    readonly property bool hasChildren: row.item.children.length > 0

    width: Math.max(180, label.implicitWidth + 44)
    height: 28
    opacity: row.item.enabled ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 4
        color: Theme.hover
        visible: hit.reportedHover
    }
    TavlinHoverButtonControl {
        id: hit
        anchors.fill: parent
        title: row.item.title
        identifier: row.menuIdentifier + "-" + row.item.id
        isEnabled: row.item.enabled
        onActivated: {
            if (row.hasChildren)
                row.opened(row)
            else
                row.chosen(row.item.id)
        }
    }
    Text {
        textFormat: Text.PlainText
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.item.title
        font.pixelSize: 13
        color: row.item.destructive ? Theme.errorForeground : Theme.primaryText
    }
    TavlinWebsiteGlyph {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        visible: row.hasChildren
        role: "chevronRight"
        size: 12
        color: Theme.tertiaryText
    }
}
