import QtQuick
import Tavlin.Ui.Presentation

// The drawn label of a folders rail row: icon, title and, when there is one, the count.
Rectangle {
    id: label
    required property string icon
    required property string title
    property string countText: ""
    required property bool highlighted

    implicitWidth: 200
    implicitHeight: 32
    radius: 6
    color: label.highlighted ? Theme.hover : "transparent"

    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 8
        TavlinWebsiteGlyph {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            role: label.icon
            size: 14
            color: label.highlighted ? Theme.primaryText : Theme.secondaryText
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22 - count.width - 4
            text: label.title
            font.pixelSize: 13
            font.weight: Font.Medium
            color: label.highlighted ? Theme.primaryText : Theme.secondaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            id: count
            anchors.verticalCenter: parent.verticalCenter
            text: label.countText
            visible: label.countText.length > 0
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.tertiaryText
        }
    }
}
