import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The loaded transcript, exactly as tall as the stage: summary header, approval panel, header actions,
// quote selection bar and search summary at their own heights, the speaker column and the feed in all
// the height left, and the player dock at the bottom. Nothing here scrolls; the column and the feed do.
ColumnLayout {
    id: layout
    required property AudioTranscriptStudioStagePresenter stage
    property Component trailingDockAction: null

    spacing: 8

    AudioTranscriptSummaryHeader {
        Layout.fillWidth: true
        stage: layout.stage
    }
    AudioTranscriptApprovalPanel {
        Layout.fillWidth: true
        visible: layout.stage.approvalPanel.length > 0
        stage: layout.stage
    }
    AudioTranscriptHeaderActions {
        Layout.fillWidth: true
        stage: layout.stage
    }
    AudioTranscriptQuoteSelectionBar {
        Layout.fillWidth: true
        visible: layout.stage.isSelecting
        stage: layout.stage
    }
    Text {
        objectName: "audio-transcript-search-summary"
        Accessible.role: Accessible.StaticText
        Accessible.name: objectName
        Accessible.description: text
        Layout.fillWidth: true
        visible: layout.stage.showsSearchSummary
        text: layout.stage.searchSummaryText
        color: Theme.secondaryText
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 16

        AudioTranscriptSpeakerFilters {
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            visible: layout.stage.isWide
            stage: layout.stage
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            clip: true

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-transcript-feed-frame"
            }
            AudioTranscriptSegmentList {
                anchors.fill: parent
                anchors.margins: 1
                presenter: layout.stage.feed
            }
        }
    }
    AudioTranscriptPlayerDock {
        Layout.fillWidth: true
        stage: layout.stage
        trailingDockAction: layout.trailingDockAction
    }
}
