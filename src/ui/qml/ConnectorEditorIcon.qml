import QtQuick
import QtQuick.Shapes
import Tavlin.Ui

// An editor's mark in a square of `size` points, scaled from its 48-unit grid.
Item {
    id: icon
    required property connectorEditorIconArt art
    property real size: 42

    implicitWidth: icon.size
    implicitHeight: icon.size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: icon.art.tileRadius * icon.size / 48
        color: icon.art.tile
        border.width: 1
        border.color: icon.art.outline
        antialiasing: true
    }
    Shape {
        width: 48
        height: 48
        scale: icon.size / 48
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeWidth: -1
            fillColor: icon.art.glyph
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: icon.art.glyphPath
            }
        }
    }
}
