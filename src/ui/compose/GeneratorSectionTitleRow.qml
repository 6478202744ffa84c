import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The header above a story settings card: a symbol, the title and, when there is one, a subtitle.
Row {
    id: row
    required property string symbol
    required property string title
    property string subtitle: ""

    spacing: 8
    ScenarioComposeSymbol {
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.symbol
        tint: Theme.primaryText
        size: 13
        strokeWidth: 2
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        color: Theme.primaryText
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: row.subtitle.length > 0
        text: row.subtitle
        textFormat: Text.PlainText
        color: Theme.tertiaryText
        font.pixelSize: 11
    }
}
