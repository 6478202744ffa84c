import QtQuick
import Tavlin.Ui.Transcript

// A text with a symbol before it, in one colour.
Row {
    id: label
    property string symbol
    property string text
    property color tint: "black"
    property real pixelSize: 12
    property int weight: Font.Normal
    property int wrapWidth: -1

    spacing: 6

    AudioTranscriptSymbol {
        anchors.verticalCenter: parent.verticalCenter
        symbol: label.symbol
        tint: label.tint
        size: label.pixelSize + 2
        strokeWidth: 1.6
        Accessible.ignored: true
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: label.wrapWidth >= 0 ? label.wrapWidth : implicitWidth
        text: label.text
        color: label.tint
        font.pixelSize: label.pixelSize
        font.weight: label.weight
        wrapMode: label.wrapWidth >= 0 ? Text.Wrap : Text.NoWrap
    }
}
