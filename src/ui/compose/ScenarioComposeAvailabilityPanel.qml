import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The card the compose stage shows while the story generator cannot be used: the stage's name,
// why, a progress indicator while something is being checked, and the way forward.
Item {
    id: card
    required property ComposeHost composeHost
    readonly property var panel: card.composeHost.panel

    implicitHeight: content.implicitHeight + 40

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-unavailable"
        accessibilityLabel: card.panel.message ?? ""
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: card.composeHost.panelBackground
        border.width: 1
        border.color: card.composeHost.panelOutline
    }
    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: card.width - 40
        spacing: 14

        Row {
            spacing: 8
            ScenarioComposeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "wand.and.stars"
                tint: card.composeHost.panelText
                size: 17
                strokeWidth: 2
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.panel.title ?? ""
                textFormat: Text.PlainText
                color: card.composeHost.panelText
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "audio-studio-unavailable-message"
            Layout.fillWidth: true
            text: card.panel.message ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: card.composeHost.panelSecondaryText
            font.pixelSize: 13
        }
        BusyIndicator {
            objectName: "audio-studio-availability-progress"
            visible: card.panel.showsProgress ?? false
            running: visible
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            padding: 0
            Accessible.name: objectName
            Accessible.description: card.panel.message ?? ""
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-availability-progress"
                accessibilityLabel: card.panel.message ?? ""
            }
        }
        MaterialsPrimaryActionButton {
            visible: card.panel.showsOpenTranscript ?? false
            coordinator: card.composeHost.openTranscriptButton
        }
        MaterialsPrimaryActionButton {
            visible: card.panel.showsRetry ?? false
            coordinator: card.composeHost.retryButton
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-retry-availability-frame"
                accessibilityLabel: card.composeHost.retryButton.title
            }
        }
        MaterialsPrimaryActionButton {
            visible: card.panel.showsRecheck ?? false
            coordinator: card.composeHost.recheckButton
        }
    }
}
