import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The drawn header of a section that opens and closes: symbol, title, "·", the subtitle on one
// line and a chevron that turns over while open. It takes no clicks; its user lays the hit
// control over it.
RowLayout {
    id: header
    required property string symbol
    required property string title
    required property string subtitle
    required property bool isOpen

    spacing: 10
    Accessible.ignored: true
    ScenarioComposeSymbol {
        symbol: header.symbol
        tint: Theme.primaryText
        size: 13
        strokeWidth: 2
    }
    Text {
        text: header.title
        textFormat: Text.PlainText
        color: Theme.primaryText
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    Text {
        text: "·"
        color: Theme.tertiaryText
        font.pixelSize: 14
    }
    Text {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: header.subtitle
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font.pixelSize: 11
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Item {
        Layout.minimumWidth: 8
    }
    ScenarioComposeSymbol {
        symbol: "chevron.down"
        tint: Theme.primaryText
        size: 11
        strokeWidth: 2.4
        rotation: header.isOpen ? 180 : 0
    }
}
