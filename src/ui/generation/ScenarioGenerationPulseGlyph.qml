import QtQuick
import Tavlin.Ui.Generation

// The short bar glyph beside the running badge: one frame of the pulse, chosen by the presenter.
Text {
    id: glyph
    required property string frame
    required property generationColors colors

    objectName: "audio-studio-generation-pulse"
    width: 30
    text: glyph.frame
    textFormat: Text.PlainText
    color: glyph.colors.accent
    font.family: "monospace"
    font.pixelSize: 12
    font.weight: Font.Medium
    horizontalAlignment: Text.AlignLeft
    Accessible.ignored: true
}
