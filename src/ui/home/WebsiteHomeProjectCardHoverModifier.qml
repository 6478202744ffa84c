pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// A project card's surface: background, outline and shadow from the card's visual state, lifted by 2
// points while the pointer is over it; the card's content is this item's child. Resizing the window
// drops the hover look.
Item {
    id: modifier
    required property string identifier
    required property WebsiteHomeViewPresenter presenter
    property bool isHovered: false
    default property alias content: host.data
    readonly property projectCardVisualState look: modifier.isHovered ? modifier.presenter.hoveredCardLook
                                                                          : modifier.presenter.restingCardLook

    property real lift: modifier.look.translationY
    property real shadowOpacity: modifier.look.shadowOpacity
    property real shadowRadius: modifier.look.shadowRadius
    property real shadowY: modifier.look.shadowY
    Behavior on lift { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    Behavior on shadowOpacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    Behavior on shadowRadius { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    Behavior on shadowY { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

    implicitWidth: host.children.length > 0 ? host.children[0].implicitWidth : 0
    implicitHeight: host.children.length > 0 ? host.children[0].implicitHeight : 0

    Item {
        id: body
        width: modifier.width
        height: modifier.height
        y: modifier.lift

        // The shadow, its blur drawn as a few widening faint layers.
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property real spread: modifier.shadowRadius * (index + 1) / 3
                x: -spread / 2
                y: modifier.shadowY - spread / 2
                width: body.width + spread
                height: body.height + spread
                radius: 12 + spread / 2
                color: "black"
                opacity: modifier.shadowOpacity / 3
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: modifier.look.background
            border.width: 1
            border.color: modifier.look.border
            Behavior on color { ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }

        Item {
            id: host
            anchors.fill: parent
        }
    }

    TavlinWebsiteHoverTrackingSurface {
        anchors.fill: parent
        identifier: modifier.identifier
        clearsOnGeometryChange: true
        onHoverReported: hovered => modifier.isHovered = hovered
    }
}
