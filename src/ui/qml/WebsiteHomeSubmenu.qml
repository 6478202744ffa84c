pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// The entries of one menu item, beside it.
Popup {
    id: submenu
    property var items: []
    property string menuIdentifier: ""
    required property paletteColors colors
    signal chosen(string id)

    padding: 4
    background: Rectangle {
        radius: 6
        color: submenu.colors.surface
        border.width: 1
        border.color: submenu.colors.border
    }
    contentItem: Column {
        Repeater {
            model: submenu.items
            WebsiteHomeMenuRow {
                required property var modelData
                item: modelData
                menuIdentifier: submenu.menuIdentifier
                colors: submenu.colors
                onChosen: id => submenu.chosen(id)
            }
        }
    }
}
