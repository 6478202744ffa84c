import QtQuick
import QtQuick.Shapes

// The transcript reader's symbols, drawn from SVG path data on a 24-unit grid; ".fill" symbols are solid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    property real strokeWidth: 1.8
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property bool filled: glyph.symbol.endsWith(".fill")
    readonly property var paths: ({
        "play.fill": "M7 4.5 L19.5 12 L7 19.5 Z",
        "pause.fill": "M6.5 4.5 L10 4.5 L10 19.5 L6.5 19.5 Z M14 4.5 L17.5 4.5 L17.5 19.5 L14 19.5 Z",
        "pencil": "M4 20 L5 15.5 L16 4.5 L19.5 8 L8.5 19 Z M14 6.5 L17.5 10",
        "chevron.down": "M5 9 L12 16 L19 9"
    })

    Shape {
        width: 24
        height: 24
        scale: glyph.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: glyph.tint
            strokeWidth: glyph.strokeWidth
            fillColor: glyph.filled ? glyph.tint : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: glyph.paths[glyph.symbol] ?? ""
            }
        }
    }
}
