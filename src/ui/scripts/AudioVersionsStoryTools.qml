import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The tools of a version's detail: the edit-mode entry with the write's progress, "Discover more",
// which appends a quote found in the transcript, and the script analysis. They wrap onto another
// row where the column is too narrow for one; each sits centred in a row as tall as the analysis.
Flow {
    id: tools
    required property AudioScriptsStageViewPresenter stage

    readonly property color ink: tools.stage.inkColor
    readonly property color secondary: Theme.secondaryText

    spacing: 8
    Item {
        visible: tools.stage.showsEditEntry
        implicitWidth: editEntry.implicitWidth
        implicitHeight: 34
        RowLayout {
            id: editEntry
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AudioVersionsPillButton {
                title: tools.stage.editText
                identifier: "audio-story-edit"
                symbol: "arrow.up.arrow.down"
                isEnabled: tools.stage.editEnabled
                inkColor: tools.ink
                secondaryColor: tools.secondary
                onActivated: tools.stage.beginBeatEdit()
            }
            BusyIndicator {
                objectName: "audio-story-mutation-progress"
                Accessible.name: objectName
                visible: tools.stage.mutationInFlight
                running: visible
                implicitWidth: 16
                implicitHeight: 16
            }
        }
    }
    Item {
        implicitWidth: discoverText.implicitWidth + 18
        implicitHeight: 34
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: discoverText.implicitHeight + 10
            Rectangle {
                anchors.fill: parent
                radius: 7
                color: Qt.rgba(tools.ink.r, tools.ink.g, tools.ink.b, tools.stage.canMutateStory ? 0.08 : 0.03)
            }
            Text {
                id: discoverText
                anchors.centerIn: parent
                text: tools.stage.discoverMoreText
                color: tools.stage.canMutateStory ? tools.ink : tools.secondary
                font.pixelSize: 12
                font.weight: Font.Medium
                Accessible.ignored: true
            }
            AudioWorkspaceHitControl {
                anchors.fill: parent
                title: tools.stage.discoverMoreText
                identifier: "audio-story-quote-append"
                isEnabled: tools.stage.canMutateStory
                requestsFocus: tools.stage.discoverMoreRequestsFocus
                onFocusReported: tools.stage.clearAppendFocusRequest()
                onActivated: tools.stage.discoverMoreQuotes()
            }
        }
    }
    Rectangle {
        id: analysisButton
        visible: tools.stage.showsAnalysisButton
        implicitWidth: analysisRow.implicitWidth + 28
        implicitHeight: 34
        radius: 8
        color: Qt.rgba(tools.stage.accentColor.r, tools.stage.accentColor.g, tools.stage.accentColor.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(tools.stage.accentColor.r, tools.stage.accentColor.g, tools.stage.accentColor.b, 0.5)
        readonly property color tint: tools.stage.theme === "dark" ? tools.stage.accentColor : "#97442e"
        Row {
            id: analysisRow
            anchors.centerIn: parent
            spacing: 6
            AudioVersionsSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sparkles"
                tint: analysisButton.tint
                size: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tools.stage.analysisButtonText
                color: analysisButton.tint
                font.pixelSize: 13
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
        AudioWorkspaceHitControl {
            anchors.fill: parent
            title: tools.stage.analysisButtonText
            identifier: "audio-story-analysis-open"
            isSelected: false
            intrinsicSize: Qt.size(174, 34)
            onActivated: tools.stage.isAnalysisPresented = true
        }
    }
}
