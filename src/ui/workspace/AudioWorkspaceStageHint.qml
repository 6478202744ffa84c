import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation

// The line above a stage body that says what the stage still waits for; the caller shows it only
// while there is such a text. It takes the font of its surroundings.
RowLayout {
    id: hint
    required property string text
    property color color: "#3d3b36"
    property font font

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: hint.text

    SymbolGlyph {
        symbol: "arrow.triangle.branch"
        size: Math.round(hint.font.pixelSize > 0 ? hint.font.pixelSize : 13)
        tint: hint.color
        Layout.alignment: Qt.AlignVCenter
        Accessible.ignored: true
    }
    Text {
        text: hint.text
        color: hint.color
        font: hint.font
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
