import QtQuick
import Tavlin.Ui.Presentation

// The shared empty-state block: glyph, headline and caption, stacked and centred. The caption wraps
// onto centred lines at 320 points.
Column {
    id: block
    property string role: "folder"
    property string title: ""
    property string message: ""
    property color color: "#3d3b36"
    spacing: 10

    TavlinWebsiteGlyph {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 34
        height: 34
        role: block.role
        size: 34
        rendering: "outline"
        color: block.color
    }

    Text {
        objectName: "empty-state-title"
        anchors.horizontalCenter: parent.horizontalCenter
        text: block.title
        color: block.color
        font.pixelSize: 13
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
    }

    Text {
        id: caption
        objectName: "empty-state-message"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Math.ceil(captionMetrics.advanceWidth) + 1, 320)
        text: block.message
        color: block.color
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    TextMetrics {
        id: captionMetrics
        font: caption.font
        text: block.message
    }
}
