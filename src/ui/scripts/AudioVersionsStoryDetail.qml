pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The loaded version in the detail column: the header with its tools, the plan panel (or the tools
// row alone), the audio preview, the arc chart and the beats, each part shown once the stage has
// built it.
ColumnLayout {
    id: detail
    required property AudioScriptsStageViewPresenter stage

    readonly property color ink: detail.stage.inkColor
    readonly property color secondary: Theme.secondaryText

    spacing: 14

    AudioVersionsStatusCard {
        visible: detail.stage.detailSection === "materializing" || detail.stage.detailSection === "arcMissing"
        Layout.fillWidth: true
        identifier: detail.stage.detailSection === "materializing" ? "audio-versions-detail-materializing" : ""
        text: detail.stage.loadingBeatsText
        symbol: "progress.indicator"
        tint: detail.secondary
        textColor: detail.secondary
        color: Theme.surface
    }
    AudioVersionsStatusCard {
        visible: detail.stage.detailSection === "arcUnavailable"
        Layout.fillWidth: true
        identifier: "audio-versions-story-arc-unavailable"
        text: detail.stage.unavailableText
        symbol: "exclamationmark.triangle"
        tint: detail.stage.noticeColor
        textColor: Theme.primaryText
        color: Theme.surface
    }

    // Header: the title block beside the tools, or above them when the column is narrow.
    GridLayout {
        id: header
        readonly property bool fits: titleBlock.implicitWidth + 8 + tools.implicitWidth + 10 <= detail.width
        visible: detail.stage.detailSection === "content"
        Layout.fillWidth: true
        columns: header.fits ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10

        ColumnLayout {
            id: titleBlock
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: detail.stage.storyTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-versions-story-detail-title-frame"
                    accessibilityLabel: detail.stage.storyTitle
                }
            }
            Text {
                Layout.fillWidth: true
                text: detail.stage.storySubtitle
                textFormat: Text.PlainText
                color: detail.secondary
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        RowLayout {
            id: tools
            spacing: 10
            // The audio preview toggle; wider where its label is ("Аудиопрослушивание").
            Rectangle {
                implicitWidth: Math.max(118, previewLabel.implicitWidth + 20)
                implicitHeight: 28
                radius: 7
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                Row {
                    id: previewLabel
                    anchors.centerIn: parent
                    spacing: 5
                    AudioVersionsSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "waveform"
                        tint: detail.stage.audioPreviewEnabled ? Theme.primaryText : detail.secondary
                        size: 12
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.stage.audioPreviewText
                        color: detail.stage.audioPreviewEnabled ? Theme.primaryText : detail.secondary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        Accessible.ignored: true
                    }
                }
                AudioWorkspaceHitControl {
                    anchors.fill: parent
                    title: detail.stage.audioPreviewText
                    identifier: "audio-story-preview-toggle"
                    isEnabled: detail.stage.audioPreviewEnabled
                    isSelected: detail.stage.isAudioPreviewPresented
                    intrinsicSize: Qt.size(118, 28)
                    onActivated: detail.stage.toggleAudioPreview()
                }
            }
            // The cards and timeline switch.
            Rectangle {
                objectName: "audio-versions-view-mode"
                Accessible.role: Accessible.Grouping
                Accessible.name: objectName
                implicitWidth: 180
                implicitHeight: 29
                radius: 7
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                Row {
                    anchors.centerIn: parent
                    spacing: 2
                    Repeater {
                        model: ["cards", "timeline"]
                        delegate: Item {
                            id: segment
                            required property string modelData
                            readonly property bool current: detail.stage.viewMode === segment.modelData
                            readonly property string label: segment.modelData === "cards" ? detail.stage.cardsText
                                                                                         : detail.stage.timelineText
                            width: 86
                            height: 25
                            Rectangle {
                                anchors.fill: parent
                                radius: 5
                                visible: segment.current
                                color: "#272727"
                            }
                            Text {
                                anchors.centerIn: parent
                                text: segment.label
                                color: segment.current ? "#FFFFFF" : detail.secondary
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                Accessible.ignored: true
                            }
                            AudioWorkspaceHitControl {
                                anchors.fill: parent
                                title: segment.label
                                identifier: "audio-versions-view-mode-" + segment.modelData
                                isSelected: segment.current
                                intrinsicSize: Qt.size(86, 25)
                                onActivated: detail.stage.selectViewMode(segment.modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    // The tools row: edit entry, "Discover more" and the analysis, above the plan panel.
    AudioVersionsStoryTools {
        visible: detail.stage.detailSection === "content"
        // As wide as the column, never wider: the tools wrap into it.
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        stage: detail.stage
    }
    Repeater {
        model: detail.stage.planView ? [detail.stage.planView] : []
        delegate: AudioStoryPlanVersionView {
            required property AudioStoryPlanVersionViewPresenter modelData
            Layout.fillWidth: true
            presenter: modelData
        }
    }
    Repeater {
        model: detail.stage.previewPanel ? [detail.stage.previewPanel] : []
        delegate: AudioStoryPreviewPanel {
            required property AudioStoryPreviewPanelPresenter modelData
            Layout.fillWidth: true
            presenter: modelData
        }
    }

    AudioVersionsStatusCard {
        visible: detail.stage.detailSection === "content" && detail.stage.beatsBlock === "noBeats"
        Layout.fillWidth: true
        text: detail.stage.noBeatsText
        symbol: "rectangle.stack.badge.minus"
        tint: detail.secondary
        textColor: detail.secondary
        color: Theme.surface
    }
    AudioStoryArcDeck {
        visible: detail.stage.detailSection === "content" && detail.stage.beatsBlock !== "noBeats"
        Layout.fillWidth: true
        presenter: detail.stage.arcDeck
    }
    AudioVersionsStatusCard {
        visible: detail.stage.detailSection === "content" && detail.stage.beatsBlock === "listMaterializing"
        Layout.fillWidth: true
        identifier: "audio-versions-beat-list-materializing"
        text: detail.stage.loadingBeatsText
        symbol: "progress.indicator"
        tint: detail.secondary
        textColor: detail.secondary
        color: Theme.surface
    }
    AudioStoryQualityBannersView {
        visible: detail.stage.beatsBlock === "list" || detail.stage.beatsBlock === "editor"
        Layout.fillWidth: true
        stage: detail.stage
    }
    // The list is built afresh with each list identity (story, file, guard state, language).
    Repeater {
        model: detail.stage.detailSection === "content" && detail.stage.beatsBlock === "list" ? 1 : 0
        delegate: AudioVersionsBeatList {
            Layout.fillWidth: true
            stage: detail.stage
        }
    }
    Repeater {
        model: detail.stage.detailSection === "content" && detail.stage.beatsBlock === "editor" ? 1 : 0
        delegate: AudioStoryBeatEditor {
            Layout.fillWidth: true
            stage: detail.stage
        }
    }
}
