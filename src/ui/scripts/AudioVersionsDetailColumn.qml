pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The right column of the scripts stage's work area: the generation dock while a generation runs
// or has just stopped, otherwise the list's loading or error placeholder, or the selected version.
ColumnLayout {
    id: column
    required property AudioScriptsStageViewPresenter stage
    property Component generationOverlay: null
    property Component failureInspection: null

    readonly property string content: column.stage.detailContent
    readonly property color secondary: Theme.secondaryText

    spacing: 14

    Repeater {
        model: column.content === "runningDock" || column.content === "stoppedDock" ? 1 : 0
        delegate: AudioVersionsGenerationDock {
            Layout.fillWidth: true
            dock: column.stage.dock
            generationOverlay: column.generationOverlay
            failureInspection: column.failureInspection
        }
    }
    AudioVersionsStatusCard {
        visible: column.content === "listLoading"
        Layout.fillWidth: true
        identifier: "audio-versions-loading-state"
        text: column.stage.loadingScriptsText
        symbol: "progress.indicator"
        tint: column.secondary
        textColor: column.secondary
        color: Theme.surface
    }
    AudioVersionsStatusCard {
        visible: column.content === "listUnavailable"
        Layout.fillWidth: true
        identifier: "audio-versions-error-state"
        text: column.stage.unavailableText
        symbol: "list.bullet.rectangle"
        tint: column.stage.noticeColor
        textColor: Theme.primaryText
        color: Theme.surface
    }
    AudioVersionsStatusCard {
        visible: column.content === "storyLoading"
        Layout.fillWidth: true
        text: column.stage.loadingBeatsText
        symbol: "progress.indicator"
        tint: column.secondary
        textColor: column.secondary
        color: Theme.surface
        opacity: visible ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150 }
        }
    }
    AudioVersionsStatusCard {
        visible: column.content === "storyUnavailable"
        Layout.fillWidth: true
        text: column.stage.unavailableText
        symbol: "doc.text.magnifyingglass"
        tint: column.stage.noticeColor
        textColor: Theme.primaryText
        color: Theme.surface
    }
    AudioVersionsStatusCard {
        visible: column.content === "nothingSelected"
        Layout.fillWidth: true
        text: column.stage.selectScriptText
        symbol: "rectangle.stack"
        tint: column.secondary
        textColor: column.secondary
        color: Theme.surface
    }
    AudioVersionsStoryDetail {
        visible: column.content === "storyDetail"
        Layout.fillWidth: true
        stage: column.stage
    }
}
