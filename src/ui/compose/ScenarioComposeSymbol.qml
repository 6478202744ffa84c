import QtQuick
import Tavlin.Ui.Presentation

// The story settings stage's symbols, drawn from SVG path data on a 24-unit grid (lines, cubic
// curves and arcs: the path reader draws no quadratic curve). A filled symbol is its shape in the
// tint with the mark cut out in the knockout colour.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property color knockout: "white"
    property real size: 13
    property real strokeWidth: 1.8
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var fills: ({
        "checkmark.circle.fill": ["M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12", "M7.5 12.5 L10.5 15.5 L16.5 9"],
        "checkmark.square.fill": ["M4 3 L20 3 C20.67 3 21 3.33 21 4 L21 20 C21 20.67 20.67 21 20 21 L4 21 "
                                  + "C3.33 21 3 20.67 3 20 L3 4 C3 3.33 3.33 3 4 3 Z",
                                  "M7.5 12.5 L10.5 15.5 L16.5 9"],
        "exclamationmark.triangle.fill": ["M12 3 L22 20.5 L2 20.5 Z", "M12 9.5 L12 14.5 M12 17 L12 17.5"]
    })
    readonly property var paths: ({
        "hourglass": "M6 3 L18 3 M6 21 L18 21 M7 3 C7 7 8.67 10 12 12 C15.33 10 17 7 17 3"
                     + " M7 21 C7 17 8.67 14 12 12 C15.33 14 17 17 17 21",
        "checkmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M7.5 12.5 L10.5 15.5 L16.5 9",
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M12 7 L12 13.5 M12 16.5 L12 17",
        "wifi.exclamationmark": "M2 9 A15 15 0 0 1 18 5 M5.5 12.5 A10 10 0 0 1 15 10.5 M9 16 A4.5 4.5 0 0 1 12 14.5 "
                                + "M20 9 L20 16 M20 19 L20 19.5",
        "xmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5",
        "lock.shield": "M12 2 L20 5 L20 11 C20 15.67 17.33 19.33 12 22 C6.67 19.33 4 15.67 4 11 L4 5 Z"
                       + " M9 12 L15 12 L15 16 L9 16 Z M10 12 L10 10.5 A2 2 0 0 1 14 10.5 L14 12",
        "sparkles": "M10 3 L11.5 8.5 L17 10 L11.5 11.5 L10 17 L8.5 11.5 L3 10 L8.5 8.5 Z "
                    + "M18 14 L18.8 16.2 L21 17 L18.8 17.8 L18 20 L17.2 17.8 L15 17 L17.2 16.2 Z",
        "paintpalette": "M12 3 A9 9 0 1 0 12 21 C13.33 21 14 20.33 14 19 C14 18 14.5 17.5 15.5 17.5 L17.5 17.5 "
                        + "A3.5 3.5 0 0 0 21 14 A9 9 0 0 0 12 3 "
                        + "M7.5 11 L7.5 11.5 M10 7.5 L10 8 M14.5 7.5 L14.5 8 M17 11 L17 11.5",
        "repeat": "M4 11 L4 9 C4 7.67 4.67 7 6 7 L19 7 M16 4 L19 7 L16 10"
                  + " M20 13 L20 15 C20 16.33 19.33 17 18 17 L5 17 M8 14 L5 17 L8 20",
        "person.2": "M6 9 A3 3 0 1 0 12 9 A3 3 0 1 0 6 9 M2.5 20 A6.5 6.5 0 0 1 15.5 20 "
                    + "M15 6.5 A2.5 2.5 0 1 1 15 11.5 M17.5 14.5 A5.5 5.5 0 0 1 21.5 20",
        "gearshape.2": "M9 9 A3 3 0 1 0 9 15 A3 3 0 1 0 9 9 M9 4 L9 6 M9 18 L9 20 M4 12 L2 12 M16 12 L14 12 "
                       + "M5.5 8.5 L4 7 M12.5 15.5 L14 17 M5.5 15.5 L4 17 M12.5 8.5 L14 7 "
                       + "M18 3 A2 2 0 1 0 18 7 A2 2 0 1 0 18 3",
        "square.and.pencil": "M11 4 L5 4 C4.33 4 4 4.33 4 5 L4 19 C4 19.67 4.33 20 5 20 L19 20 "
                             + "C19.67 20 20 19.67 20 19 L20 13 M18 3 L21 6 L12 15 L9 15 L9 12 Z",
        "chevron.down": "M5 9 L12 16 L19 9",
        "square": "M4 3 L20 3 C20.67 3 21 3.33 21 4 L21 20 C21 20.67 20.67 21 20 21 L4 21 "
                  + "C3.33 21 3 20.67 3 20 L3 4 C3 3.33 3.33 3 4 3 Z",
        "circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12",
        "star": "M12 3 L14.6 8.7 L20.8 9.3 L16.1 13.4 L17.5 19.5 L12 16.3 L6.5 19.5 L7.9 13.4 L3.2 9.3 L9.4 8.7 Z",
        "xmark": "M6 6 L18 18 M18 6 L6 18",
        "backward.end": "M6 5 L6 19 M18 5 L9 12 L18 19 Z",
        "forward.end": "M18 5 L18 19 M6 5 L15 12 L6 19 Z",
        "magnifyingglass": "M4 10 A6 6 0 1 0 16 10 A6 6 0 1 0 4 10 M14.5 14.5 L20 20",
        "wand.and.stars": "M4 20 L15 9 M13 7 L17 11 M18 3 L18.6 4.4 L20 5 L18.6 5.6 L18 7 L17.4 5.6 L16 5 "
                          + "L17.4 4.4 Z M9 3 L9.5 4.5 L11 5 L9.5 5.5 L9 7 L8.5 5.5 L7 5 L8.5 4.5 Z",
        "doc.text.magnifyingglass": "M13 21 L6 21 C5.33 21 5 20.67 5 20 L5 4 C5 3.33 5.33 3 6 3 L14 3 L19 8 L19 12"
                                    + " M8 8 L12 8 M8 12 L12 12"
                                    + " M13 17 A2.5 2.5 0 1 0 18 17 A2.5 2.5 0 1 0 13 17 M17.3 18.8 L20 21.5",
        "person.crop.circle.dashed": "M12 2 A10 10 0 0 1 15 2.5 M19 5 A10 10 0 0 1 21.5 9 M21.8 14 A10 10 0 0 1 19 19 "
                                     + "M14 21.8 A10 10 0 0 1 10 21.8 M5 19 A10 10 0 0 1 2.2 14 M2.5 9 A10 10 0 0 1 5 5 "
                                     + "M9 2.5 A10 10 0 0 1 12 2 M9 9.5 A3 3 0 1 0 15 9.5 A3 3 0 1 0 9 9.5",
        "person.crop.circle.badge.minus": "M12 2 A10 10 0 1 0 12 22 M9 9.5 A3 3 0 1 0 15 9.5 A3 3 0 1 0 9 9.5 "
                                          + "M6 18.5 A7 7 0 0 1 15.5 15 M16 17.5 L22 17.5"
    })
    readonly property var filled: glyph.fills[glyph.symbol]

    Item {
        width: glyph.size
        height: glyph.size
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.tint
            strokeWidth: glyph.strokeWidth
            fillColor: glyph.filled ? glyph.tint : "transparent"
            path: glyph.filled ? glyph.filled[0] : (glyph.paths[glyph.symbol] ?? "")
        }
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.filled ? glyph.knockout : "transparent"
            strokeWidth: 2.2
            fillColor: "transparent"
            path: glyph.filled ? glyph.filled[1] : ""
        }
    }
}
