pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// A pull-down menu behind a transparent button. The whole menu is drawn from `items` (maps of id,
// title, enabled, destructive and children) each time it opens; an entry with children shows them in
// its place, under a row that leads back; choosing an entry reports its id.
Item {
    id: control
    required property string title
    required property string identifier
    property bool isEnabled: true
    property bool defersEnabledUpdates: false
    property var items: []
    // The entries shown now, and the title of the entry whose children they are ("" at the top).
    property var shownItems: []
    property string parentTitle: ""
    signal chosen(string id)

    TavlinHoverButtonControl {
        anchors.fill: parent
        title: control.title
        identifier: control.identifier
        isEnabled: control.isEnabled
        defersEnabledUpdates: control.defersEnabledUpdates
        // The button is an icon: its title is its tool tip.
        accessibilityHelp: control.title
        onActivated: {
            control.showTop()
            menu.open()
        }
    }

    function showTop() {
        control.shownItems = control.items
        control.parentTitle = ""
    }

    Popup {
        id: menu
        y: control.height
        padding: 4
        background: Rectangle {
            radius: 6
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
        contentItem: Column {
            Repeater {
                model: control.parentTitle.length > 0 ? 1 : 0
                WebsiteHomeMenuRow {
                    item: ({ "id": "back", "title": "‹ " + control.parentTitle, "enabled": true,
                             "destructive": false, "children": [] })
                    menuIdentifier: control.identifier
                    onChosen: control.showTop()
                }
            }
            Repeater {
                model: menu.opened ? control.shownItems : []
                WebsiteHomeMenuRow {
                    required property var modelData
                    item: modelData
                    menuIdentifier: control.identifier
                    onChosen: id => {
                        // Closing takes this row away, so the choice is reported first.
                        control.chosen(id)
                        menu.close()
                    }
                    onOpened: row => {
                        control.parentTitle = row.item.title
                        control.shownItems = row.item.children
                    }
                }
            }
        }
    }
}
