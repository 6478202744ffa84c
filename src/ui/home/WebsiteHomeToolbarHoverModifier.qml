import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// A toolbar control on a rounded field that lights up while the pointer is over it. The control is
// this item's child, inset by 1 point; resizing the window drops the hover look.
Item {
    id: modifier
    required property string identifier
    property bool isHovered: false
    default property alias content: host.data

    implicitWidth: (host.children.length > 0 ? host.children[0].implicitWidth : 0) + 2
    implicitHeight: (host.children.length > 0 ? host.children[0].implicitHeight : 0) + 2

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: modifier.isHovered ? Theme.hover : Theme.surface
        Behavior on color { ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }

    Item {
        id: host
        anchors.fill: parent
        anchors.margins: 1
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: modifier.isHovered ? Theme.strongBorder : Theme.border
        Behavior on border.color { ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }

    TavlinWebsiteHoverTrackingSurface {
        anchors.fill: parent
        identifier: modifier.identifier
        clearsOnGeometryChange: true
        onHoverReported: hovered => modifier.isHovered = hovered
    }
}
