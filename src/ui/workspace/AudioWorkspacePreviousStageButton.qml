import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Workspace

// The next-step bar's way back: the previous stage's name behind a chevron, borderless.
Button {
    id: button
    required property nextStepBarContent content
    signal selected(string stage)

    objectName: button.content.previousIdentifier
    Accessible.name: button.content.previousTitle
    flat: true
    padding: 4
    contentItem: Row {
        spacing: 4
        SymbolGlyph {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.left"
            size: 13
            tint: Theme.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.content.previousTitle
            color: Theme.secondaryText
            font.pixelSize: 13
        }
    }
    background: Item {}
    onClicked: button.selected(button.content.previousStage)
}
