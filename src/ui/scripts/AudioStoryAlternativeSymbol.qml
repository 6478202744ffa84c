import QtQuick
import Tavlin.Ui.Presentation

// The sheet's "sparkles" symbol, drawn from SVG path data on a 24-unit grid.
Item {
    id: glyph
    property color tint: "black"
    property real size: 18
    implicitWidth: glyph.size
    implicitHeight: glyph.size

    Item {
        width: glyph.size
        height: glyph.size
        SymbolStroke {
            anchors.fill: parent
            strokeColor: glyph.tint
            strokeWidth: 1.6
            fillColor: "transparent"
            path: "M10 4 L11.8 10.2 L18 12 L11.8 13.8 L10 20 L8.2 13.8 L2 12 L8.2 10.2 Z "
                      + "M18.5 2.5 L19.3 4.7 L21.5 5.5 L19.3 6.3 L18.5 8.5 L17.7 6.3 L15.5 5.5 L17.7 4.7 Z"
        }
    }
}
