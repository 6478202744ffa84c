import QtQuick
import Tavlin.Ui.Presentation

// The background of a story settings card: the surface colour in a rounded rectangle with a soft
// shadow below it, outlined in the border colour.
Item {
    id: card
    property real radius: 12

    Rectangle {
        x: 0
        y: 3
        width: card.width
        height: card.height
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.05)
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
}
