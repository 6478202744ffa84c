import QtQuick
import Tavlin.Ui.Presentation

// The export stage's outline symbols, drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "externaldrive.badge.checkmark": "M3 13 L5 6 L19 6 L21 13 Z M3 13 L3 18 L21 18 L21 13 M6.5 15.5 L8 15.5 "
                                         + "M14 3.5 L16 5.5 L20 1.5",
        "clock": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 M12 7 L12 12 L15.5 14",
        "checkmark": "M5 12.5 L10 17.5 L19 7",
        "doc.on.doc": "M8 7 L8 3 L19 3 L19 17 L16 17 M5 7 L16 7 L16 21 L5 21 Z",
        "arrow.down.to.line": "M12 3 L12 16 M7 11 L12 16 L17 11 M5 20.5 L19 20.5",
        "hand.tap": "M10 13 L10 5.5 A1.5 1.5 0 0 1 13 5.5 L13 11 L17.5 12 A2 2 0 0 1 19 14 L18 19 A3 3 0 0 1 15 21.5 "
                    + "L11.5 21.5 A3 3 0 0 1 9 20 L6 15.5 A1.4 1.4 0 0 1 8 13.5 L10 15",
        "checkmark.circle.fill": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M7.5 12.5 L10.5 15.5 L16.5 9",
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.triangle.fill": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5"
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
