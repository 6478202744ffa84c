import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation

// One insight of the heard card: its number, its kind and its text.
RowLayout {
    id: row
    // "id", "number", "label", "text".
    required property var modelData

    objectName: "audio-studio-heard-insight-" + row.modelData.number
    spacing: 9
    Text {
        Layout.alignment: Qt.AlignTop
        text: row.modelData.number
        color: Theme.tertiaryText
        font.pixelSize: 10
        font.family: "monospace"
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 4
        Text {
            text: row.modelData.label
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: row.modelData.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.15
            color: Theme.secondaryText
            font.pixelSize: 11
        }
    }
}
