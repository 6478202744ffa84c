import QtQuick
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The stage's message card: a label with a symbol over the whole width, on the control background
// with a hairline outline.
Rectangle {
    id: card
    required property AudioTranscriptStudioStagePresenter stage
    property string text
    property string symbol

    implicitHeight: label.implicitHeight + 28
    radius: 10
    color: card.stage.controlBackgroundColor
    border.width: 1
    border.color: card.stage.quaternaryColor
    Accessible.role: Accessible.StaticText
    Accessible.name: card.text

    AudioTranscriptSymbolLabel {
        id: label
        x: 14
        y: 14
        wrapWidth: Math.max(0, card.width - 28 - 20)
        symbol: card.symbol
        text: card.text
        tint: Theme.secondaryText
        pixelSize: 13
    }
}
