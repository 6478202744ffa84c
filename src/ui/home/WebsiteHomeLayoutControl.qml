pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// Two segments that choose grid or list cards; the chosen segment sits on the hover colour.
Rectangle {
    id: control
    // "grid" or "list".
    property string selection: "grid"
    required property string gridTitle
    required property string listTitle
    signal chosen(string selection)

    objectName: "home-layout"
    implicitWidth: 80
    implicitHeight: 26
    radius: 6
    color: Theme.surface
    Accessible.role: Accessible.PageTabList
    Accessible.name: "home-layout"
    Accessible.description: control.selection === "list" ? control.listTitle : control.gridTitle

    Row {
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: [{ "key": "grid", "icon": "layoutGrid" }, { "key": "list", "icon": "list" }]
            Item {
                id: segment
                required property var modelData
                width: (control.width - 4) / 2
                height: control.height - 4
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: Theme.hover
                    visible: control.selection === segment.modelData.key
                }
                TavlinHoverButtonControl {
                    anchors.fill: parent
                    title: segment.modelData.key === "grid" ? control.gridTitle : control.listTitle
                    identifier: "home-layout-" + segment.modelData.key
                    accessibilityHelp: segment.modelData.key === "grid" ? control.gridTitle : control.listTitle
                    onActivated: control.chosen(segment.modelData.key)
                }
                TavlinWebsiteGlyph {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    role: segment.modelData.icon
                    size: 14
                    color: control.selection === segment.modelData.key ? Theme.primaryText
                                                                      : Theme.secondaryText
                }
            }
        }
    }
}
