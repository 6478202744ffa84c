pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Workspace
import Tavlin.Ui.Files

// The attached timeline: its file and sequence, its duration, rate and counts, the diagnostics,
// the control that replaces it and how many of its media were found here.
ColumnLayout {
    id: card
    required property MaterialsStagePresenter presenter
    readonly property var facts: card.presenter.timelineFacts

    Layout.fillWidth: true
    spacing: 14

    component DiagnosticsRow: RowLayout {
        id: row
        required property var modelData
        spacing: 7
        TavlinWebsiteGlyph {
            role: row.modelData.isVideo ? "film" : "fileAudio"
            size: 13
            rendering: "outline"
            color: Theme.secondaryText
            Layout.preferredWidth: 13
            Layout.preferredHeight: 13
        }
        Text {
            textFormat: Text.PlainText
            text: row.modelData.name
            color: Theme.primaryText
            font.pixelSize: 11
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            radius: 10
            color: Qt.rgba(Theme.knockout.r, Theme.knockout.g, Theme.knockout.b, 0.12)
            TavlinWebsiteGlyph {
                anchors.centerIn: parent
                width: 20
                height: 20
                role: "fileCode"
                size: 20
                rendering: "outline"
                color: Theme.knockout
            }
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                visible: card.facts.showsFileLine === true
                text: card.facts.fileLine ?? ""
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                textFormat: Text.PlainText
                text: card.facts.sequenceLine ?? ""
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                textFormat: Text.PlainText
                text: card.facts.formats ?? ""
                color: Theme.tertiaryText
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.minimumWidth: 8
        }
        TimelineImportButton {
            control: card.presenter.replaceTimelineButton
            settings: card.presenter.settings
            enabled: card.presenter.canStartTimelineImport
            Layout.alignment: Qt.AlignTop
            onTriggered: card.presenter.retryTimelineImport()
        }
    }

    GridLayout {
        id: grid
        Layout.fillWidth: true
        columns: Math.max(1, Math.floor((grid.width + 16) / (104 + 16)))
        columnSpacing: 16
        rowSpacing: 12
        Repeater {
            model: card.facts.facts ?? []
            delegate: ColumnLayout {
                id: cell
                required property var modelData
                spacing: 3
                Layout.fillWidth: true
                Layout.minimumWidth: 104
                Text {
                    textFormat: Text.PlainText
                    text: cell.modelData.label
                    color: Theme.tertiaryText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.7
                }
                Text {
                    textFormat: Text.PlainText
                    text: cell.modelData.value
                    color: Theme.primaryText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
    }

    Repeater {
        model: card.facts.diagnosticsExpanded ? 1 : 0
        delegate: Rectangle {
            objectName: "audio-materials-diagnostics"
            Accessible.name: objectName
            Layout.fillWidth: true
            implicitHeight: diagnostics.implicitHeight + 24
            radius: 10
            color: Theme.canvas
            border.color: Theme.border
            border.width: 1

            ColumnLayout {
                id: diagnostics
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: card.facts.diagnosticsTitle ?? ""
                        color: Theme.primaryText
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 0.8
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Rectangle {
                        id: issues
                        readonly property color tone: card.facts.hasWarnings ? "orange" : "green"
                        implicitWidth: issuesRow.implicitWidth + 16
                        implicitHeight: issuesRow.implicitHeight + 8
                        radius: height / 2
                        color: Qt.rgba(issues.tone.r, issues.tone.g, issues.tone.b, 0.12)
                        Row {
                            id: issuesRow
                            anchors.centerIn: parent
                            spacing: 4
                            TavlinWebsiteGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 11
                                height: 11
                                role: card.facts.hasWarnings ? "alertTriangle" : "checkCircle2"
                                size: 11
                                rendering: "outline"
                                color: issues.tone
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.facts.hasWarnings ? card.facts.warningCount : card.facts.noIssues
                                color: issues.tone
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
                ColumnLayout {
                    visible: (card.facts.sourceRows ?? []).length > 0
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: card.facts.sourcesTitle ?? ""
                        color: Theme.primaryText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: card.facts.sourceRows ?? []
                        delegate: DiagnosticsRow {
                            Layout.fillWidth: true
                        }
                    }
                }
                ColumnLayout {
                    visible: (card.facts.clipRows ?? []).length > 0
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: card.facts.clipsTitle ?? ""
                        color: Theme.primaryText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: card.facts.clipRows ?? []
                        delegate: DiagnosticsRow {
                            Layout.fillWidth: true
                        }
                    }
                }
                ColumnLayout {
                    visible: card.facts.hasWarnings === true
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        text: card.facts.parseWarningsTitle ?? ""
                        color: Theme.primaryText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: card.facts.warningCount ?? ""
                        color: "orange"
                        font.pixelSize: 11
                    }
                }
            }
        }
    }

    MaterialsDiagnosticsButtonControl {
        coordinator: card.presenter.diagnosticsToggle
    }

    Rectangle {
        visible: card.facts.showsMediaSummary === true
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }
    ColumnLayout {
        objectName: "audio-materials-media-facts"
        Accessible.name: objectName
        visible: card.facts.showsMediaSummary === true
        spacing: 4
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            text: card.facts.mediaSummary ?? ""
            color: Theme.primaryText
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            textFormat: Text.PlainText
            text: card.facts.mediaNote ?? ""
            color: Theme.secondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
