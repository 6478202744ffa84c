pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The Hook clips row: the collected candidates with a button each, the collected findings, or
// the collection of clips with its failure line.
ColumnLayout {
    id: clips
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var tuning: clips.presenter.fineTuning
    readonly property var value: clips.tuning.hookClips

    spacing: clips.value.content === "collect" ? 12 : 10

    Repeater {
        model: clips.value.content === "candidates" ? 1 : 0
        delegate: AudioShortGenerationCandidatesPanel {
            Layout.fillWidth: true
            panel: clips.presenter.candidatesPanel
        }
    }
    Repeater {
        model: clips.value.content === "findings" ? clips.value.findings : []
        delegate: Rectangle {
            id: finding
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: findingContent.implicitHeight + 24
            radius: 8
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            ColumnLayout {
                id: findingContent
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                Text {
                    visible: finding.modelData.hasCategory
                    text: finding.modelData.category
                    textFormat: Text.PlainText
                    color: Theme.knockout
                    font.pixelSize: 10
                    font.bold: true
                    font.letterSpacing: 0.8
                }
                Text {
                    Layout.fillWidth: true
                    text: finding.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.primaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    visible: finding.modelData.hasReason
                    Layout.fillWidth: true
                    text: finding.modelData.reason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 12
                }
            }
        }
    }
    Text {
        visible: clips.value.content === "collect"
        Layout.fillWidth: true
        text: clips.value.collectHelp
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font.pixelSize: 13
    }
    Text {
        objectName: "audio-studio-shorts-failure"
        visible: clips.value.content === "collect" && clips.value.hasFailure
        Layout.fillWidth: true
        text: clips.value.failure
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.errorForeground
        font.pixelSize: 12
    }
    GeneratorBorderedButton {
        objectName: "audio-studio-generate-shorts"
        visible: clips.value.content === "collect"
        tint: Theme.knockout
        systemImage: clips.value.collectSymbol
        text: clips.value.collectTitle
        enabled: clips.value.collectEnabled
        onClicked: clips.presenter.generateShorts()
    }
}
