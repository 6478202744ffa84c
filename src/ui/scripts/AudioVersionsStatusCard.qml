import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Scripts

// The detail column's placeholder and notice card: a symbol and a text, centred, at least 96 high
// and as wide as the column. "progress.indicator" shows a small busy indicator.
Rectangle {
    id: card
    required property string text
    required property string symbol
    required property color tint
    required property color textColor
    property string identifier: ""

    objectName: card.identifier
    Accessible.role: Accessible.StaticText
    Accessible.name: card.identifier.length > 0 ? card.identifier : card.text
    Accessible.description: card.text
    implicitHeight: Math.max(96, content.implicitHeight + 36)
    radius: 12
    color: "transparent"

    Row {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, card.width - 36)
        spacing: 8
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: card.symbol === "progress.indicator"
            running: visible
            implicitWidth: 16
            implicitHeight: 16
        }
        AudioVersionsSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: card.symbol !== "progress.indicator"
            symbol: card.symbol
            tint: card.tint
            size: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, card.width - 60)
            text: card.text
            textFormat: Text.PlainText
            color: card.textColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
