import QtQuick
import Tavlin.Ui.Presentation

// An outline symbol drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property string symbol
    property color tint: "black"
    property real size: 16
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    readonly property var paths: ({
        "sun.max": "M12 8 A4 4 0 1 0 12 16 A4 4 0 1 0 12 8 M12 2 L12 4.5 M12 19.5 L12 22 M2 12 L4.5 12 M19.5 12 L22 12 "
                   + "M4.9 4.9 L6.7 6.7 M17.3 17.3 L19.1 19.1 M4.9 19.1 L6.7 17.3 M17.3 6.7 L19.1 4.9",
        "moon": "M20 14.5 A8.5 8.5 0 1 1 9.5 4 A7 7 0 0 0 20 14.5 Z",
        "exclamationmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M12 7 L12 13.5 M12 16.5 L12 17",
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.triangle.fill": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "checkmark.circle.fill": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M7.5 12.5 L10.5 15.5 L16.5 9",
        "wifi.slash": "M2 9 A15 15 0 0 1 22 9 M5.5 12.5 A10 10 0 0 1 18.5 12.5 M9 16 A4.5 4.5 0 0 1 15 16 "
                      + "M12 19 L12 19.5 M3 3 L21 21",
        "person.crop.circle.badge.xmark": "M12 2 A10 10 0 1 0 12 22 M9 9.5 A3 3 0 1 0 15 9.5 A3 3 0 1 0 9 9.5 "
                                          + "M6 18.5 A7 7 0 0 1 15.5 15 M17 15 L22 20 M22 15 L17 20",
        // The files stage
        "cloud.fill": "M7 18.5 A4.5 4.5 0 0 1 6.5 9.6 A6 6 0 0 1 17.8 8.6 A5 5 0 0 1 17.5 18.5 Z",
        "waveform": "M3 12 L3 12.5 M6.5 9 L6.5 15.5 M10 5 L10 19 M13.5 8 L13.5 16 M17 10 L17 14 M20.5 11.5 L20.5 12.5",
        "doc.text": "M6 2.5 L14 2.5 L19 7.5 L19 21.5 L6 21.5 Z M14 2.5 L14 7.5 L19 7.5 M9 12 L16 12 M9 15.5 L16 15.5 "
                    + "M9 19 L13 19",
        "doc.badge.ellipsis": "M5 2.5 L13 2.5 L18 7.5 L18 12 M13 2.5 L13 7.5 L18 7.5 M11 21.5 L5 21.5 L5 2.5 "
                              + "M14 18.5 L14 19 M17.5 18.5 L17.5 19 M21 18.5 L21 19",
        "laptopcomputer": "M5 5 L19 5 L19 16 L5 16 Z M2 19 L22 19",
        "speaker.slash": "M4 9 L8 9 L13 4.5 L13 19.5 L8 15 L4 15 Z M16.5 9.5 L21 14.5 M21 9.5 L16.5 14.5",
        "arrow.clockwise": "M19.5 12 A7.5 7.5 0 1 1 16.8 6.2 M17.5 2.5 L17.2 6.6 L13.1 6.4",
        "play.fill": "M7 4.5 L19 12 L7 19.5 Z",
        "pause.fill": "M7.5 5 L7.5 19 M16.5 5 L16.5 19",
        "arrow.triangle.branch": "M6 21 L6 4 M3 7 L6 4 L9 7 M6 15 C6 10 18 11 18 5 M15 8 L18 5 L21 8",
        "chevron.left": "M15 5 L8 12 L15 19"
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
