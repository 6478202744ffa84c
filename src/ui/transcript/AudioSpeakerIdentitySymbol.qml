import QtQuick
import Tavlin.Ui.Presentation

// The speaker identity views' outline symbols, drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 14
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "checkmark.circle.fill": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M7.5 12.5 L10.5 15.5 L16.5 9",
        "checkmark": "M4.5 12.5 L9.5 17.5 L19.5 6.5",
        "sparkles": "M10 4 L11.8 10.2 L18 12 L11.8 13.8 L10 20 L8.2 13.8 L2 12 L8.2 10.2 Z "
                    + "M18.5 2.5 L19.3 4.7 L21.5 5.5 L19.3 6.3 L18.5 8.5 L17.7 6.3 L15.5 5.5 L17.7 4.7 Z",
        "xmark": "M6 6 L18 18 M18 6 L6 18",
        "chevron.right": "M9 5 L16 12 L9 19",
        "chevron.down": "M5 9 L12 16 L19 9"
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
