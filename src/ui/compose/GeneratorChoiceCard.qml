import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// One selectable card of the parameters card: the title with a check circle and, when given, the
// description. The drawing takes no clicks; the hit control laid over it carries the title, the
// identifier, the state and the action.
Item {
    id: card
    // A choice card map: "title", "shownTitle" (the title as drawn), "description", "hasDescription",
    // "isSelected", "identifier", "isEnabled", "accessibilityTitle", "toolTip".
    required property var choice
    property bool isAccessibilityHidden: false
    signal chosen

    implicitWidth: body.implicitWidth + 16
    implicitHeight: Math.max(body.implicitHeight, card.choice.hasDescription ? 58 : 24) + 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: card.choice.isSelected ? Theme.hover : Theme.surface
        border.width: card.choice.isSelected ? 2 : 1
        border.color: card.choice.isSelected ? Theme.strongBorder : Theme.border
        opacity: card.choice.isEnabled ? 1 : 0.6
    }
    ColumnLayout {
        id: body
        x: 8
        y: 8
        width: card.width - 16
        spacing: 5
        Accessible.ignored: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                id: title
                objectName: "generator-choice-card-title"
                Layout.fillWidth: true
                // The room asked for is the full-size title's, so setting it smaller never moves the layout.
                Layout.preferredWidth: titleProbe.implicitWidth
                text: card.choice.shownTitle
                textFormat: Text.PlainText
                // Lines break between words only: a Russian word split in two reads as two words. A word
                // wider than the card ("Сбалансированная") is set smaller instead of running under the check.
                wrapMode: Text.WordWrap
                color: Theme.primaryText
                font.pixelSize: titleProbe.contentWidth > titleProbe.width && titleProbe.width > 0
                                ? Math.max(9, Math.floor(13 * titleProbe.width / titleProbe.contentWidth)) : 13
                font.weight: Font.DemiBold

                // The title at its full size, measured where it would wrap.
                Text {
                    id: titleProbe
                    objectName: "generator-choice-card-title-probe"
                    opacity: 0 // laid out, never drawn
                    Accessible.ignored: true
                    width: title.width
                    text: title.text
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
            ScenarioComposeSymbol {
                Layout.alignment: Qt.AlignTop
                symbol: card.choice.isSelected ? "checkmark.circle.fill" : "circle"
                tint: card.choice.isSelected ? Theme.primaryText : Theme.border
                knockout: Theme.surface
                size: 13
            }
        }
        Text {
            Layout.fillWidth: true
            visible: card.choice.hasDescription
            text: card.choice.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 12
        }
    }
    AudioWorkspaceHitControl {
        id: hit
        anchors.fill: parent
        title: card.choice.accessibilityTitle
        identifier: card.choice.identifier
        isEnabled: card.choice.isEnabled
        isSelected: card.choice.isSelected
        isAccessibilityHidden: card.isAccessibilityHidden
        onActivated: card.chosen()
        ToolTip.text: card.choice.toolTip
        ToolTip.visible: hit.hovered
        ToolTip.delay: 600
        tracksHover: true
    }
}
