pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The export stage: the mode header, the source media card while media must be linked, the
// story selector and status, then the montage column or the timecodes table. Everything shown
// comes from the presenter, which also receives every action.
ColumnLayout {
    id: stage
    required property ExportHost presenter
    readonly property audioExportStorySelection selection: stage.presenter.storySelection

    objectName: "audio-export-loaded"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    spacing: 20

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        Text {
            objectName: "audio-export-mode-title"
            text: stage.selection.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        AudioExportSegmentedControl {
            identifier: "audio-export-mode"
            label: stage.selection.montageTitle
            items: [
                {"value": "montage", "title": stage.selection.montageTitle, "symbol": ""},
                {"value": "timecodes", "title": stage.selection.timecodesTitle, "symbol": "clock"}
            ]
            selected: stage.selection.mode
            onChosen: value => stage.presenter.setExportMode(value)
        }
    }

    Repeater {
        model: stage.presenter.showsSourceMedia ? 1 : 0
        AudioExportSourceMediaCard {
            Layout.fillWidth: true
            presenter: stage.presenter
        }
    }

    Repeater {
        model: stage.selection.showsStorySelector ? 1 : 0
        Rectangle {
            objectName: "audio-export-story-selector"
            Accessible.name: objectName
            Layout.fillWidth: true
            implicitHeight: selectorRow.implicitHeight + 28
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-story-selector"
            }
            RowLayout {
                id: selectorRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 12

                Text {
                    text: stage.selection.storyLabel
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                ComboBox {
                    objectName: "audio-export-story-picker"
                    Accessible.name: objectName
                    Accessible.description: stage.selection.storyLabel
                    Layout.fillWidth: true
                    model: stage.selection.storyTitles
                    currentIndex: stage.selection.selectedStoryIndex
                    font.pixelSize: 14
                    onActivated: index => stage.presenter.selectExportStory(index)
                }
                Rectangle {
                    implicitWidth: chipText.implicitWidth + 20
                    implicitHeight: chipText.implicitHeight + 10
                    radius: height / 2
                    color: Theme.canvas
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: stage.selection.segmentChip
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    Repeater {
        model: stage.selection.showsStatusRow ? 1 : 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: statusRow.implicitHeight + 28
            radius: 10
            color: Theme.surface

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-story-status"
                accessibilityLabel: stage.selection.statusText
            }
            Repeater {
                model: stage.selection.timecodesStatusIdentifier.length > 0 ? 1 : 0
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: stage.selection.timecodesStatusIdentifier
                    accessibilityLabel: stage.selection.statusText
                }
            }
            RowLayout {
                id: statusRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 12

                BusyIndicator {
                    visible: stage.selection.statusShowsProgress
                    running: visible
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
                Text {
                    Layout.fillWidth: true
                    text: stage.selection.statusText
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: stage.selection.statusButton.length > 0 ? 1 : 0
                    AudioExportButton {
                        identifier: stage.selection.statusButton === "retry" ? "audio-export-story-retry" : ""
                        text: stage.selection.statusButtonTitle
                        onClicked: {
                            if (stage.selection.statusButton === "retry")
                                stage.presenter.retryStoryLoading()
                            else
                                stage.presenter.createStory()
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: stage.selection.mode === "timecodes" ? 1 : 0
        AudioExportTimecodesSection {
            Layout.fillWidth: true
            presenter: stage.presenter
        }
    }

    Repeater {
        model: stage.selection.mode === "montage" ? 1 : 0
        Item {
            objectName: "audio-export-montage"
            Accessible.name: objectName
            Layout.fillWidth: true
            implicitHeight: montageColumn.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-montage"
            }
            ColumnLayout {
                id: montageColumn
                width: parent.width
                spacing: 16

                AudioExportSettingsPanel {
                    Layout.fillWidth: true
                    presenter: stage.presenter
                }
                AudioExportSummaryCard {
                    Layout.fillWidth: true
                    presenter: stage.presenter
                }
                AudioExportAdditionalFiles {
                    Layout.fillWidth: true
                    presenter: stage.presenter
                }
            }
        }
    }
}
