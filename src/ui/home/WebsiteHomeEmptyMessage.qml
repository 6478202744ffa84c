import QtQuick
import Tavlin.Ui.Presentation

// The message of a project list that shows nothing: a folder icon, a title and a subtitle.
Rectangle {
    id: message
    required property string title
    required property string subtitle

    implicitHeight: 220
    radius: 8
    color: Theme.canvas
    border.width: 1
    border.color: Theme.border

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        TavlinWebsiteGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            role: "folder"
            size: 40
            color: Theme.tertiaryText
        }
        Item { width: 1; height: 12 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: message.title
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 4 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: message.subtitle
            font.pixelSize: 12
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
    }
}
