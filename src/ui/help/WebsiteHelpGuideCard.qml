import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The hub's card of one guide; activating it anywhere reports `activated`.
Rectangle {
    id: card
    required property string guideID
    required property string guideTitle
    property string summary: ""
    required property string actionTitle
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(card.theme)
    readonly property bool isHovered: hover.hovered
    signal activated

    radius: 14
    color: card.isHovered ? card.colors.hover : card.colors.surface
    border.width: 1
    border.color: card.isHovered ? card.colors.accent : card.colors.border
    implicitWidth: 300
    implicitHeight: content.implicitHeight + 40

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        z: -1
        identifier: "help-hub-card-" + card.guideID
        accessibilityLabel: card.guideTitle
    }
    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10
        Text {
            Layout.fillWidth: true
            text: card.guideTitle
            color: card.colors.primaryText
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: card.summary
            color: card.colors.secondaryText
            font.pixelSize: 15
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(metrics.lineSpacing) + 3
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            FontMetrics {
                id: metrics
                font.pixelSize: 15
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 8
            implicitHeight: 8
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: card.actionTitle
                color: card.colors.accentText
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            TavlinWebsiteGlyph {
                implicitWidth: 12
                implicitHeight: 12
                role: "arrowRight"
                size: 12
                rendering: "outline"
                color: card.colors.accent
            }
        }
    }
    WebsiteHelpWholeCardControl {
        anchors.fill: parent
        title: card.guideTitle
        summary: card.summary
        identifier: "help-hub-guide-" + card.guideID
        focusColor: card.colors.accent
        onTriggered: card.activated()
    }
    HoverHandler {
        id: hover
    }
}
