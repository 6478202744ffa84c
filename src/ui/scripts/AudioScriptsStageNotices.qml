import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The notices above the scripts stage's work area, in order: the revision guard (writes paused or
// the story changed elsewhere), the failed story write, a beat edit that was not written, and the
// refresh after a finished generation.
ColumnLayout {
    id: notices
    required property AudioScriptsStageViewPresenter stage

    spacing: 16

    // The revision guard: the recovering row, or a notice with its one recovery.
    RowLayout {
        visible: notices.stage.revisionNotice === "recovering"
        spacing: 10
        BusyIndicator {
            running: parent.visible
            implicitWidth: 16
            implicitHeight: 16
        }
        Text {
            objectName: "audio-story-revision-recovering"
            Accessible.name: objectName
            text: notices.stage.recoveringText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 13
        }
    }
    Rectangle {
        readonly property bool shown: notices.stage.revisionNotice === "conflict"
                                      || notices.stage.revisionNotice === "unavailable"
        Layout.fillWidth: true
        visible: shown
        implicitHeight: guard.implicitHeight + 24
        radius: 10
        color: Qt.rgba(notices.stage.noticeColor.r, notices.stage.noticeColor.g, notices.stage.noticeColor.b, 0.08)

        ColumnLayout {
            id: guard
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            RowLayout {
                objectName: notices.stage.revisionNoticeIdentifier
                Accessible.role: Accessible.StaticText
                Accessible.name: objectName
                Accessible.description: notices.stage.revisionNoticeTitle
                spacing: 6
                AudioVersionsSymbol {
                    symbol: "arrow.triangle.2.circlepath"
                    tint: notices.stage.noticeColor
                    size: 14
                }
                Text {
                    Layout.fillWidth: true
                    text: notices.stage.revisionNoticeTitle
                    textFormat: Text.PlainText
                    color: notices.stage.noticeColor
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
            Text {
                Layout.fillWidth: true
                text: notices.stage.revisionNoticeBody
                textFormat: Text.PlainText
                color: notices.stage.noticeColor
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            AudioVersionsPillButton {
                title: notices.stage.revisionNoticeAction
                identifier: notices.stage.revisionNoticeIdentifier + "-action"
                symbol: "arrow.clockwise"
                inkColor: notices.stage.noticeColor
                secondaryColor: Theme.secondaryText
                onActivated: {
                    if (notices.stage.revisionNotice === "conflict")
                        notices.stage.acknowledgeRevisionConflict()
                    else
                        notices.stage.refreshRevision()
                }
            }
        }
    }

    // The failed story write.
    RowLayout {
        objectName: "audio-story-mutation-failure"
        Accessible.role: Accessible.StaticText
        Accessible.name: objectName
        Accessible.description: notices.stage.mutationFailureMessage
        Layout.fillWidth: true
        visible: notices.stage.mutationFailureMessage.length > 0
        spacing: 6
        AudioVersionsSymbol {
            symbol: "exclamationmark.triangle"
            tint: notices.stage.noticeColor
            size: 14
        }
        Text {
            Layout.fillWidth: true
            text: notices.stage.mutationFailureMessage
            textFormat: Text.PlainText
            color: notices.stage.noticeColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    // A beat edit that was not written, kept to be applied to the version shown.
    Rectangle {
        objectName: "audio-story-kept-edit"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        Accessible.description: notices.stage.keptEditTitle
        Layout.fillWidth: true
        visible: notices.stage.showsKeptBeatEdit
        implicitHeight: kept.implicitHeight + 24
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        ColumnLayout {
            id: kept
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: notices.stage.keptEditTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: notices.stage.keptEditBody
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            RowLayout {
                spacing: 8
                AudioVersionsPillButton {
                    title: notices.stage.reapplyEditText
                    identifier: "audio-story-kept-edit-reapply"
                    symbol: "arrow.uturn.backward"
                    isEnabled: notices.stage.canReapplyBeatEdit
                    inkColor: notices.stage.inkColor
                    secondaryColor: Theme.secondaryText
                    onActivated: notices.stage.reapplyBeatEdit()
                }
                AudioVersionsPillButton {
                    title: notices.stage.discardKeptEditText
                    identifier: "audio-story-kept-edit-discard"
                    symbol: "xmark"
                    inkColor: Theme.secondaryText
                    secondaryColor: Theme.secondaryText
                    onActivated: notices.stage.discardKeptBeatEdit()
                }
            }
        }
    }

    // The refresh after a finished generation.
    RowLayout {
        objectName: "audio-versions-completion-refreshing"
        Accessible.role: Accessible.StaticText
        Accessible.name: objectName
        Accessible.description: notices.stage.completionRefreshingText
        visible: notices.stage.completionNotice === "refreshing"
        spacing: 10
        BusyIndicator {
            running: parent.visible
            implicitWidth: 16
            implicitHeight: 16
        }
        Text {
            text: notices.stage.completionRefreshingText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 13
        }
        WebsiteProjectLayoutFrameProbe {
            identifier: "audio-versions-completion-refreshing-frame"
        }
    }
    Rectangle {
        objectName: "audio-versions-completion-refresh-retryable"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        Layout.fillWidth: true
        // While hidden the column gives it no width; its wrapped texts are laid out at the column's
        // width meanwhile, not at none.
        width: notices.width
        visible: notices.stage.completionNotice === "retryable"
        implicitHeight: retryable.implicitHeight + 24
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-versions-completion-refresh-retryable-frame"
        }
        RowLayout {
            id: retryable
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            AudioVersionsSymbol {
                symbol: "checkmark.circle"
                tint: notices.stage.accentColor
                size: 18
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    Layout.fillWidth: true
                    text: notices.stage.completionRetryableTitle
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: notices.stage.completionRetryableBody
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: "audio-versions-completion-refresh-retry"
                Accessible.name: objectName
                Layout.leftMargin: 12
                text: notices.stage.completionRetryableAction
                onClicked: notices.stage.retryCompletionRefresh()
            }
        }
    }
}
