import QtQuick
import Tavlin.Ui.Presentation

// The outline symbols of the generation views, drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    property real lineWidth: 1.8
    implicitWidth: glyph.size
    implicitHeight: glyph.size
    Accessible.ignored: true

    readonly property var paths: ({
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.triangle.fill": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "wrench.and.screwdriver": "M14.5 3.5 A4.5 4.5 0 0 0 9.8 9.6 L3.6 15.8 A2.1 2.1 0 0 0 6.6 18.8 L12.8 12.6 "
                                  + "A4.5 4.5 0 0 0 19 7.9 L16.2 10.1 L14.3 9.7 L13.9 7.8 Z M14.5 15 L19.5 20 "
                                  + "M16.5 13 L21.5 18 M4.5 4.5 L9 9",
        "chevron.right": "M9 5 L16 12 L9 19",
        "chevron.left": "M15 5 L8 12 L15 19",
        "stop.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M9 9 L15 9 L15 15 L9 15 Z",
        "ellipsis": "M5.5 12 L6.5 12 M11.5 12 L12.5 12 M17.5 12 L18.5 12",
        "timeline.selection": "M3 7 L13 7 M3 12 L21 12 M3 17 L16 17 M8 3 L8 21",
        "doc.text.magnifyingglass": "M13 21 L5 21 L5 3 L14 3 L19 8 L19 11 M14 3 L14 8 L19 8 M8 9 L11 9 M8 12.5 "
                                    + "L12 12.5 M13.5 17 A3 3 0 1 0 19.5 17 A3 3 0 1 0 13.5 17 M18.8 19.2 L21 21.5",
        "minus": "M5 12 L19 12",
        "plus": "M12 5 L12 19 M5 12 L19 12"
    })

    Item {
        width: glyph.size
        height: glyph.size
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.tint
            strokeWidth: glyph.lineWidth
            fillColor: "transparent"
            path: glyph.paths[glyph.symbol] ?? ""
        }
    }
}
