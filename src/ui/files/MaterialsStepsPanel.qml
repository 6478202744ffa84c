pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// A freshly loaded timeline: what is done, what to do now, the locally mixed audio and, behind
// "Details", the timeline's facts.
ColumnLayout {
    id: steps
    required property MaterialsStagePresenter presenter
    readonly property var panel: steps.presenter.stepsPanel
    readonly property var tints: steps.presenter.tints

    Layout.fillWidth: true
    spacing: 16

    component CompletedChip: Rectangle {
        id: chip
        required property string title
        objectName: "audio-materials-completed-step"
        Accessible.name: chip.title
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: Math.max(30, chipRow.implicitHeight)
        radius: height / 2
        color: steps.tints.successBackground
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            SymbolGlyph {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                size: 13
                tint: Theme.successForeground
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                color: Theme.successForeground
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
    }

    // What is done.
    Rectangle {
        objectName: "audio-materials-completed-steps"
        Accessible.name: objectName
        Layout.fillWidth: true
        implicitHeight: completed.implicitHeight + 28
        radius: 12
        color: Theme.canvas
        border.color: Theme.border
        border.width: 1

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-materials-completed-steps-frame"
        }
        ColumnLayout {
            id: completed
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 8

            Text {
                textFormat: Text.PlainText
                text: steps.panel.completedHeading ?? ""
                color: Theme.tertiaryText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 1.1
            }
            Item {
                id: chipArea
                readonly property bool fitsRow: chipsRow.implicitWidth <= chipArea.width
                Layout.fillWidth: true
                implicitHeight: chipArea.fitsRow ? chipsRow.implicitHeight : chipsColumn.implicitHeight

                Row {
                    id: chipsRow
                    visible: chipArea.fitsRow
                    spacing: 10
                    Repeater {
                        model: steps.panel.completedChips ?? []
                        delegate: CompletedChip {
                            required property string modelData
                            title: modelData
                        }
                    }
                }
                Column {
                    id: chipsColumn
                    visible: !chipArea.fitsRow
                    spacing: 8
                    Repeater {
                        model: steps.panel.completedChips ?? []
                        delegate: CompletedChip {
                            required property string modelData
                            title: modelData
                        }
                    }
                }
            }
        }
    }

    // What to do now.
    MaterialsCurrentStepPanel {
        presenter: steps.presenter
    }

    // The locally mixed audio.
    Repeater {
        model: steps.panel.showsAudioPreview ? 1 : 0
        delegate: Rectangle {
            Layout.fillWidth: true
            implicitHeight: preview.implicitHeight + 32
            radius: 12
            color: Theme.surface
            border.color: Theme.border
            border.width: 1
            MaterialsAudioPreviewSection {
                id: preview
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                presenter: steps.presenter
            }
        }
    }

    // Details.
    Rectangle {
        objectName: "audio-materials-details"
        Accessible.name: objectName
        Layout.fillWidth: true
        implicitHeight: details.implicitHeight + 32
        radius: 12
        color: Theme.surface
        border.color: Theme.border
        border.width: 1

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-materials-main-frame"
        }
        ColumnLayout {
            id: details
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 0

            MaterialsDisclosureButtonControl {
                coordinator: steps.presenter.detailsDisclosure
                textColor: Theme.primaryText
                Layout.fillWidth: true
                Layout.minimumHeight: 30
            }
            Repeater {
                model: steps.panel.isDetailsExpanded ? 1 : 0
                delegate: MaterialsTimelineFactsCard {
                    Layout.topMargin: 12
                    presenter: steps.presenter
                }
            }
        }
    }
}
