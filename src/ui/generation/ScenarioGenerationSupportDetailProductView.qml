import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Generation

// The support detail line of a failed generation under a tool icon; at most two lines, read out in full.
RowLayout {
    id: detail
    required property string text
    required property generationColors colors

    objectName: "audio-studio-generation-failure-support-detail"
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: detail.objectName
    Accessible.description: detail.text

    ScenarioGenerationSymbol {
        Layout.alignment: Qt.AlignVCenter
        symbol: "wrench.and.screwdriver"
        tint: detail.colors.accent
        size: 14
    }
    Text {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: detail.text
        textFormat: Text.PlainText
        color: detail.colors.secondaryText
        font.family: "monospace"
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
