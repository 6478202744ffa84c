import QtQuick
import Tavlin.Ui.Help

// The support card's description: wraps at word boundaries and asks for the height its text needs.
Item {
    id: label
    property string text: ""
    property color textColor: "black"

    objectName: "help-support-description"
    Accessible.role: Accessible.StaticText
    Accessible.name: "help-support-description"
    Accessible.description: label.text
    implicitWidth: WebsiteHelpControlStyle.wrappedTextWidth(-1)
    implicitHeight: WebsiteHelpControlStyle.wrappedTextHeight(label.text, label.width)

    Text {
        anchors.fill: parent
        anchors.rightMargin: 4
        anchors.bottomMargin: 4
        text: label.text
        color: label.textColor
        font.pointSize: 13 * 0.75
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
    }
}
