import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript

// The transcript's player: the waveform coloured by speaker with its playhead and seek surface, the
// transport, the time, the return to the quote being played and the host's trailing action, and a
// status line while the audio is prepared, failed or unavailable. Space, the arrows and N drive it
// while it is available and no editor sheet is up.
Rectangle {
    id: dock
    required property AudioTranscriptStudioStagePresenter stage
    property Component trailingDockAction: null

    objectName: "audio-transcript-player"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    Accessible.description: dock.stage.shortcutsHint
    // Tighter in a short stage, where every row the dock gives back goes to the feed.
    readonly property real padding: dock.stage.isDockCompact ? 6 : 8
    implicitHeight: column.implicitHeight + 2 * dock.padding
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    ToolTip.visible: dockHover.hovered
    ToolTip.delay: 800
    ToolTip.text: dock.stage.shortcutsHint

    HoverHandler {
        id: dockHover
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-transcript-dock-frame"
    }
    AudioTranscriptKeyboardShortcutMonitor {
        width: 0
        height: 0
        shortcutsEnabled: dock.stage.shortcutsEnabled
        onShortcutTriggered: shortcut => dock.stage.handleKeyboardShortcut(shortcut)
    }

    Column {
        id: column
        x: dock.padding
        y: dock.padding
        width: dock.width - 2 * dock.padding
        spacing: dock.stage.isDockCompact ? 4 : 6

        Item {
            id: waveform
            objectName: "audio-transcript-waveform-frame"
            Accessible.role: Accessible.Grouping
            Accessible.name: objectName
            width: parent.width
            height: dock.stage.waveformHeight

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Theme.canvas
            }
            AudioTranscriptWaveformBars {
                anchors.fill: parent
                visible: dock.stage.hasWaveformBars
                stage: dock.stage
            }
            TavlinWebsiteGlyph {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: !dock.stage.hasWaveformBars
                role: "fileAudio"
                size: 24
                rendering: "outline"
                color: Theme.secondaryText
                opacity: 0.4
            }
            Rectangle {
                visible: dock.stage.hasWaveformBars
                x: Math.max(waveform.width - 2, 0) * dock.stage.playbackProgress
                width: 2
                height: waveform.height
                color: Theme.primaryText
                opacity: 0.9
                Accessible.ignored: true
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: dock.stage.quaternaryColor
            }
            AudioTranscriptTimelineSeekControl {
                anchors.fill: parent
                identifier: "audio-transcript-waveform"
                value: dock.stage.playbackProgress
                isSeekEnabled: dock.stage.isPlaybackAvailable
                accessibilityLabel: dock.stage.waveformSeekLabel
                valueDescription: dock.stage.waveformValueDescription
                onSeek: fraction => dock.stage.seekToFraction(fraction)
            }
        }

        AudioTranscriptDockLayout {
            width: parent.width
            spacing: 6

            Row {
                spacing: 6

                AudioTranscriptDockButton {
                    stage: dock.stage
                    title: dock.stage.skipBackTitle
                    identifier: "audio-transcript-back-15"
                    toolTip: dock.stage.skipBackToolTip
                    onAction: dock.stage.skipBack()
                }
                AudioTranscriptDockButton {
                    stage: dock.stage
                    title: dock.stage.playPauseTitle
                    identifier: "audio-transcript-play-pause"
                    textColor: dock.stage.playPauseTextColor
                    fillColor: dock.stage.playPauseFillColor
                    semibold: true
                    nextKeyViewIdentifier: "audio-transcript-waveform"
                    onAction: dock.stage.togglePlayback()
                }
                AudioTranscriptDockButton {
                    stage: dock.stage
                    title: dock.stage.skipForwardTitle
                    identifier: "audio-transcript-forward-15"
                    toolTip: dock.stage.skipForwardToolTip
                    onAction: dock.stage.skipForward()
                }
                AudioTranscriptDockButton {
                    stage: dock.stage
                    title: dock.stage.speedTitle
                    identifier: "audio-transcript-speed"
                    onAction: dock.stage.cycleSpeed()
                }
            }
            Text {
                text: dock.stage.timeReadout
                color: Theme.secondaryText
                font.pixelSize: 12
                font.family: "monospace"
            }
            AudioTranscriptDockButton {
                visible: dock.stage.showsReturnToCurrentQuote
                stage: dock.stage
                title: dock.stage.returnTitle
                identifier: "audio-transcript-return-current"
                onAction: dock.stage.returnToCurrentQuote()
            }
            Loader {
                visible: dock.trailingDockAction !== null
                sourceComponent: dock.trailingDockAction
            }
        }

        Item {
            id: status
            readonly property string kind: dock.stage.audioStatus
            visible: status.kind.length > 0
            width: parent.width
            // As tall as the line it shows.
            height: !status.visible ? 0
                    : status.kind === "loading" ? loading.implicitHeight
                    : status.kind === "unavailable" ? unavailable.implicitHeight : retry.implicitHeight

            AudioTranscriptProgressRow {
                id: loading
                objectName: "audio-transcript-audio-loading"
                visible: status.kind === "loading"
                spacing: 8
                indicatorSize: 12
                text: dock.stage.audioStatusText
                tint: Theme.secondaryText
                pixelSize: 12
            }
            Row {
                id: retry
                objectName: status.kind === "failed" ? "audio-transcript-audio-failed"
                                                     : "audio-transcript-audio-interrupted"
                Accessible.role: Accessible.Grouping
                Accessible.name: objectName
                visible: status.kind === "interrupted" || status.kind === "failed"
                spacing: 8

                AudioTranscriptSymbolLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.clockwise"
                    text: dock.stage.audioStatusText
                    tint: Theme.secondaryText
                    pixelSize: 11
                }
                TextLink {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "audio-transcript-audio-retry"
                    text: dock.stage.retryAudioTitle
                    tint: Theme.primaryText
                    pixelSize: 11
                    onClicked: dock.stage.retryPlayback()
                }
            }
            AudioTranscriptSymbolLabel {
                id: unavailable
                objectName: "audio-transcript-audio-unavailable"
                Accessible.role: Accessible.StaticText
                Accessible.name: objectName
                Accessible.description: text
                visible: status.kind === "unavailable"
                symbol: "speaker.slash"
                text: dock.stage.audioStatusText
                tint: Theme.secondaryText
                pixelSize: 12
            }
        }
    }
}
