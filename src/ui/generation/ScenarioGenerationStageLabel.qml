import QtQuick
import Tavlin.Ui.Generation

// The stage a generation has reached, in one monospaced line; announced in full when cut.
Text {
    id: label
    required property string title
    required property generationColors colors

    objectName: "audio-studio-generation-stage"
    text: label.title
    textFormat: Text.PlainText
    color: label.colors.secondaryText
    font.family: "monospace"
    font.pixelSize: 12
    elide: Text.ElideRight
    maximumLineCount: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: label.objectName
    Accessible.description: label.title
}
