import QtQuick
import Tavlin.Ui.Presentation

// The outline symbols of the quote discovery sheets, drawn on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "text.badge.minus": "M3 6 L14 6 M3 11 L14 11 M3 16 L10 16 M14 17 L21 17",
        "magnifyingglass": "M4 10 A6 6 0 1 0 16 10 A6 6 0 1 0 4 10 M14.5 14.5 L20.5 20.5",
        "text.magnifyingglass": "M3 5 L17 5 M3 10 L8 10 M3 15 L8 15 M10 14 A4 4 0 1 0 18 14 A4 4 0 1 0 10 14 "
                                + "M17 17 L21 21",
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
