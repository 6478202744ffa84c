import QtQuick
import Tavlin.Ui.Presentation

// The timeline overview's outline symbols, drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "rectangle.split.3x1": "M2.5 5.5 L21.5 5.5 L21.5 18.5 L2.5 18.5 Z M8.8 5.5 L8.8 18.5 M15.2 5.5 L15.2 18.5",
        "doc.text.magnifyingglass": "M13 21 L5 21 L5 3 L14 3 L19 8 L19 11 M14 3 L14 8 L19 8 M8 9 L11 9 M8 12.5 L12 12.5 "
                                    + "M13.5 17 A3 3 0 1 0 19.5 17 A3 3 0 1 0 13.5 17 M18.8 19.2 L21 21.5"
    })

    Item {
        width: glyph.size
        height: glyph.size
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.tint
            strokeWidth: 1.8
            fillColor: "transparent"
            path: glyph.paths[glyph.symbol] ?? ""
        }
    }
}
