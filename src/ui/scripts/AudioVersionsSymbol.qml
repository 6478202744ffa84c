import QtQuick
import Tavlin.Ui.Presentation

// The outline symbols of the scripts stage, drawn on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "arrow.triangle.2.circlepath": "M4 12 A8 8 0 0 1 18 6.5 M18 3 L18 7 L14 7 M20 12 A8 8 0 0 1 6 17.5 "
                                       + "M6 21 L6 17 L10 17",
        "arrow.clockwise": "M19 12 A7 7 0 1 1 15.5 6 M15 2.5 L16 6.5 L12 7.5",
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.triangle.fill": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "checkmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M7.5 12.5 L10.5 15.5 L16.5 9",
        "list.bullet.rectangle": "M3 4 L21 4 L21 20 L3 20 Z M7 9 L7 9.5 M10 9 L17 9 M7 14 L7 14.5 M10 14 L17 14",
        "doc.text.magnifyingglass": "M5 2 L14 2 L19 7 L19 12 M5 2 L5 22 L11 22 M8 8 L14 8 M8 12 L12 12 "
                                    + "M13 17 A3 3 0 1 0 19 17 A3 3 0 1 0 13 17 M18.5 19.5 L21 22",
        "rectangle.stack": "M4 9 L20 9 L20 21 L4 21 Z M6 6 L18 6 M8 3 L16 3",
        "rectangle.stack.badge.minus": "M4 9 L20 9 L20 21 L4 21 Z M6 6 L18 6 M8 3 L16 3 M9 15 L15 15",
        "arrow.triangle.branch": "M6 3 L6 21 M6 14 A7 7 0 0 1 13 7 L18 7 M15 4 L18 7 L15 10",
        "clock": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M12 6.5 L12 12 L15.5 14",
        "doc.badge.plus": "M5 2 L14 2 L19 7 L19 22 L5 22 Z M14 2 L14 7 L19 7 M12 11 L12 18 M8.5 14.5 L15.5 14.5",
        "waveform": "M3 12 L3 12 M6 9 L6 15 M9 5 L9 19 M12 8 L12 16 M15 3 L15 21 M18 8 L18 16 M21 11 L21 13",
        "text.quote": "M4 6 L20 6 M4 12 L20 12 M4 18 L14 18",
        "sparkles": "M10 3 L11.5 8.5 L17 10 L11.5 11.5 L10 17 L8.5 11.5 L3 10 L8.5 8.5 Z M18 14 L18.8 16.2 L21 17 "
                    + "L18.8 17.8 L18 20 L17.2 17.8 L15 17 L17.2 16.2 Z",
        "arrow.up.arrow.down": "M8 20 L8 4 M4 8 L8 4 L12 8 M16 4 L16 20 M12 16 L16 20 L20 16",
        "arrow.up": "M12 20 L12 4 M6 10 L12 4 L18 10",
        "arrow.down": "M12 4 L12 20 M6 14 L12 20 L18 14",
        "trash": "M4 6 L20 6 M9 6 L9 3 L15 3 L15 6 M6 6 L7 21 L17 21 L18 6 M10 10 L10 17 M14 10 L14 17",
        "xmark": "M6 6 L18 18 M18 6 L6 18",
        "arrow.uturn.backward": "M9 14 L4 9 L9 4 M4 9 L14 9 A6 6 0 0 1 14 21 L10 21",
        "arrow.uturn.forward": "M15 14 L20 9 L15 4 M20 9 L10 9 A6 6 0 0 0 10 21 L14 21",
        "checkmark": "M4 12.5 L9.5 18 L20 6",
        "plus": "M12 4 L12 20 M4 12 L20 12",
        "circle": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12",
        "film": "M3 4 L21 4 L21 20 L3 20 Z M7 4 L7 20 M17 4 L17 20 M3 9 L7 9 M3 15 L7 15 M17 9 L21 9 M17 15 L21 15",
        "ellipsis": "M5 12 L5 12.5 M12 12 L12 12.5 M19 12 L19 12.5",
        "info.circle.fill": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M12 11 L12 17 M12 7.5 L12 8",
        "chevron.down": "M6 9 L12 15 L18 9",
        "chevron.right": "M9 6 L15 12 L9 18",
        "backward.end.fill": "M6 5 L6 19 M19 5 L9 12 L19 19 Z",
        "gobackward.10": "M4 12 A8 8 0 1 0 7 5.5 M7 2 L7 6 L3 6 M10 10 L11 9.5 L11 15 M13.5 10 L16 10 L16 15 L13.5 15 Z",
        "goforward.10": "M20 12 A8 8 0 1 1 17 5.5 M17 2 L17 6 L21 6 M8 10 L9 9.5 L9 15 M11.5 10 L14 10 L14 15 L11.5 15 Z",
        "pause.fill": "M8 5 L8 19 M16 5 L16 19",
        "play.fill": "M7 4 L19 12 L7 20 Z",
        "forward.end.fill": "M18 5 L18 19 M5 5 L15 12 L5 19 Z"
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
