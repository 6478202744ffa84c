import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The legacy approval workflow under the summary header: progress while checking or approving, the
// reason with a refresh while blocked, the review with its confirm control while a review is required,
// nothing otherwise.
Item {
    id: panel
    required property AudioTranscriptStudioStagePresenter stage
    readonly property string kind: panel.stage.approvalPanel

    visible: panel.kind.length > 0
    implicitHeight: panel.kind === "progress" ? progress.implicitHeight
                  : panel.kind === "blocked" ? blocked.implicitHeight
                  : panel.kind === "review" ? review.implicitHeight : 0

    AudioTranscriptProgressRow {
        id: progress
        objectName: "legacy-audio-approval-progress"
        visible: panel.kind === "progress"
        spacing: 8
        indicatorSize: 12
        text: panel.stage.approvalProgressText
        tint: Theme.secondaryText
        pixelSize: 13
    }

    Rectangle {
        id: blocked
        objectName: "legacy-audio-approval-blocked"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        visible: panel.kind === "blocked"
        width: parent.width
        implicitHeight: blockedRow.implicitHeight + 20
        radius: 8
        color: panel.stage.cautionFillColor

        RowLayout {
            id: blockedRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: panel.stage.approvalBlockedText
                color: Theme.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            BusyIndicator {
                visible: panel.stage.approvalRefreshInProgress
                running: visible
                implicitWidth: 12
                implicitHeight: 12
            }
            Button {
                id: refresh
                objectName: "legacy-audio-approval-refresh"
                Accessible.name: objectName
                Accessible.description: text
                text: panel.stage.approvalRefreshTitle
                enabled: !panel.stage.approvalRefreshInProgress
                onClicked: panel.stage.refreshLegacyAudioApproval()

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-transcript-approval-refresh-frame"
                }
            }
        }
    }

    Rectangle {
        id: review
        objectName: "legacy-audio-approval-review"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        visible: panel.kind === "review"
        width: parent.width
        implicitHeight: reviewRow.implicitHeight + 24
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        RowLayout {
            id: reviewRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            Column {
                Layout.fillWidth: true
                spacing: 3

                AudioTranscriptSymbolLabel {
                    symbol: "checkmark.bubble"
                    text: panel.stage.reviewTitle
                    tint: Theme.primaryText
                    pixelSize: 14
                    weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    text: panel.stage.reviewExplanation
                    color: Theme.secondaryText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
            TextButtonControl {
                Layout.preferredWidth: panel.stage.approveControlWidth
                Layout.preferredHeight: 36
                control: panel.stage.approveControl
                onTriggered: panel.stage.approveLegacyAudio()
            }
        }
    }
}
