import QtQuick
import Tavlin.Ui.Presentation

// The pending plan list's symbols, drawn from SVG path data on a 24-unit grid. The filled check
// mark is a disc of the tint with the mark cut out in the knockout colour.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property color knockout: "white"
    property real size: 12
    property real strokeWidth: 1.8
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property bool filled: glyph.symbol === "checkmark.circle.fill"
    readonly property var paths: ({
        "circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12",
        "checkmark.circle.fill": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12",
        "chevron.right": "M9 5 L16 12 L9 19",
        "chevron.down": "M5 9 L12 16 L19 9"
    })

    Item {
        width: glyph.size
        height: glyph.size
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.tint
            strokeWidth: glyph.strokeWidth
            fillColor: glyph.filled ? glyph.tint : "transparent"
            path: glyph.paths[glyph.symbol] ?? ""
        }
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.filled ? glyph.knockout : "transparent"
            strokeWidth: 2.4
            fillColor: "transparent"
            path: glyph.filled ? "M7.5 12.5 L10.5 15.5 L16.5 9" : ""
        }
    }
}
