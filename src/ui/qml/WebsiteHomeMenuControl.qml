pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// A pull-down menu behind a transparent button. The whole menu is drawn from `items` (maps of id,
// title, enabled, destructive and children) each time it opens; choosing an entry reports its id.
Item {
    id: control
    required property string title
    required property string identifier
    property bool isEnabled: true
    property bool defersEnabledUpdates: false
    property var items: []
    required property paletteColors colors
    signal chosen(string id)

    TavlinHoverButtonControl {
        anchors.fill: parent
        title: control.title
        identifier: control.identifier
        isEnabled: control.isEnabled
        defersEnabledUpdates: control.defersEnabledUpdates
        onActivated: menu.open()
    }

    function choose(id) {
        submenu.close()
        menu.close()
        control.chosen(id)
    }

    Popup {
        id: menu
        y: control.height
        padding: 4
        background: Rectangle {
            radius: 6
            color: control.colors.surface
            border.width: 1
            border.color: control.colors.border
        }
        onClosed: submenu.close()
        contentItem: Column {
            Repeater {
                model: menu.opened ? control.items : []
                WebsiteHomeMenuRow {
                    required property var modelData
                    item: modelData
                    menuIdentifier: control.identifier
                    colors: control.colors
                    onChosen: id => control.choose(id)
                    onOpened: row => {
                        submenu.items = row.item.children
                        const place = row.mapToItem(control, row.width, 0)
                        submenu.x = place.x
                        submenu.y = place.y
                        submenu.open()
                    }
                }
            }
        }
    }

    WebsiteHomeSubmenu {
        id: submenu
        menuIdentifier: control.identifier
        colors: control.colors
        onChosen: id => control.choose(id)
    }
}
