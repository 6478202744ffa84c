import QtQuick
import Tavlin.Ui.Presentation

// The transcript stage's symbols, drawn from SVG path data on a 24-unit grid; ".fill" symbols are solid.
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
        "chevron.down": "M5 9 L12 16 L19 9",
        "text.quote": "M5 7 L19 7 M5 12 L19 12 M5 17 L13 17",
        "doc.text.magnifyingglass": "M12 21 L6 21 L6 3 L14 3 L18 7 L18 11 M14 3 L14 7 L18 7 "
                                    + "M14 15.5 A3 3 0 1 0 20 15.5 A3 3 0 1 0 14 15.5 M19.2 17.7 L21.5 20",
        "exclamationmark.triangle": "M12 3 L22 20.5 L2 20.5 Z M12 9.5 L12 14.5 M12 17 L12 17.5",
        "exclamationmark.arrow.triangle.2.circlepath": "M4 12 A8 8 0 0 1 18 6.5 M18 3 L18 6.5 L14.5 6.5 "
                                                       + "M20 12 A8 8 0 0 1 6 17.5 M6 21 L6 17.5 L9.5 17.5 "
                                                       + "M12 8.5 L12 12.5 M12 15 L12 15.5",
        "exclamationmark.circle": "M2 12 A10 10 0 1 0 22 12 A10 10 0 1 0 2 12 M12 7 L12 13.5 M12 16.5 L12 17",
        "checkmark": "M5 12.5 L10 17.5 L19 7",
        "checkmark.bubble": "M4 5 L20 5 L20 16 L10 16 L6 20 L6 16 L4 16 Z M8.5 10.5 L11 13 L16 8",
        "arrow.clockwise": "M19 12 A7 7 0 1 1 16.5 6.6 M17 3 L17 7 L13 7",
        "speaker.slash": "M4 9 L8 9 L13 5 L13 19 L8 15 L4 15 Z M3 3 L21 21"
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
    }
}
