pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace
import Tavlin.Ui.Files

// The files stage of an open project: its header, the one main section the project's state asks
// for, and the overview of the timeline known on this computer. The host places it in its scroll
// area and hands drops to the presenter.
ColumnLayout {
    id: stage
    required property MaterialsStagePresenter presenter
    readonly property string section: stage.presenter.section
    readonly property var importContent: stage.presenter.importContent

    objectName: "audio-materials-stage"
    Accessible.name: objectName
    spacing: 20

    WebsiteProjectLayoutFrameProbe {
        parent: stage
        x: 0
        y: 0
        width: 1
        height: 1
        identifier: "audio-workspace-owner-files-start"
    }
    WebsiteProjectLayoutFrameProbe {
        parent: stage
        x: 0
        y: stage.height - 1
        width: 1
        height: 1
        identifier: "audio-workspace-owner-files-end"
    }

    // Header.
    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            text: stage.presenter.title
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            textFormat: Text.PlainText
            text: stage.presenter.stageDescription
            color: Theme.tertiaryText
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-materials-screen-description"
                accessibilityLabel: stage.presenter.stageDescription
            }
        }
    }

    // The materials workflow.
    Repeater {
        model: stage.section === "workflow" ? 1 : 0
        delegate: MaterialsContinuityContent {
            presenter: stage.presenter
        }
    }

    // A local XML operation before the project has materials.
    Repeater {
        model: stage.section === "localOperation" ? 1 : 0
        delegate: MaterialsLocalXMLOperationCard {
            operation: stage.presenter.localOperation
        }
    }

    // Nothing chosen yet.
    Repeater {
        model: stage.section === "empty" ? 1 : 0
        delegate: Item {
            id: empty
            objectName: "audio-materials-empty"
            Accessible.name: objectName
            Layout.fillWidth: true
            implicitHeight: Math.max(220, emptyContent.implicitHeight + 48)

            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Theme.surface
            }
            DashedOutline {
                anchors.fill: parent
                color: Theme.strongBorder
                lineWidth: 1
                radius: 16
                dashPattern: [6, 6]
            }
            ColumnLayout {
                id: emptyContent
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                spacing: 12
                TavlinWebsiteGlyph {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    role: "fileCode"
                    size: 32
                    rendering: "outline"
                    color: Theme.secondaryText
                }
                Text {
                    textFormat: Text.PlainText
                    text: stage.importContent.title ?? ""
                    color: Theme.primaryText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    text: stage.importContent.formats ?? ""
                    color: Theme.tertiaryText
                    font.pixelSize: 11
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                TimelineImportButton {
                    Layout.alignment: Qt.AlignHCenter
                    control: stage.presenter.chooseTimelineButton
                    settings: stage.presenter.settings
                    enabled: stage.presenter.canStartTimelineImport
                    onTriggered: stage.presenter.retryTimelineImport()
                }
            }
        }
    }

    // A timeline being read.
    Repeater {
        model: stage.section === "loading" ? 1 : 0
        delegate: Rectangle {
            objectName: "audio-materials-loading"
            Accessible.name: objectName
            Layout.fillWidth: true
            implicitHeight: Math.max(180, loadingContent.implicitHeight + 48)
            radius: 16
            color: Theme.surface
            border.color: Theme.border
            border.width: 1

            ColumnLayout {
                id: loadingContent
                anchors.centerIn: parent
                spacing: 12
                RowLayout {
                    spacing: 12
                    Layout.alignment: Qt.AlignHCenter
                    BusyIndicator {
                        running: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: stage.importContent.phaseText ?? ""
                        color: Theme.primaryText
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                }
                TimelineImportButton {
                    Layout.alignment: Qt.AlignHCenter
                    control: stage.presenter.cancelImportButton
                    settings: stage.presenter.settings
                    onTriggered: stage.presenter.cancelTimelineImport()
                }
            }
        }
    }

    // A loaded timeline without materials yet.
    Repeater {
        model: stage.section === "loaded" ? 1 : 0
        delegate: ColumnLayout {
            objectName: "audio-materials-loaded"
            Accessible.name: objectName
            Layout.fillWidth: true
            spacing: 16
            WebsiteProjectLayoutFrameProbe {
                Layout.preferredWidth: 0
                Layout.preferredHeight: 0
                identifier: "audio-materials-content-frame"
            }
            MaterialsStepsPanel {
                presenter: stage.presenter
            }
        }
    }

    // A timeline that could not be read.
    Repeater {
        model: stage.section === "error" ? 1 : 0
        delegate: ColumnLayout {
            objectName: "timeline-import-error"
            Accessible.name: objectName
            Layout.fillWidth: true
            spacing: 6
            Row {
                spacing: 6
                SymbolGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "exclamationmark.triangle"
                    size: 16
                    tint: Theme.primaryText
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: stage.importContent.errorTitle ?? ""
                    color: Theme.primaryText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
            }
            Text {
                textFormat: Text.PlainText
                text: stage.importContent.errorMessage ?? ""
                color: Theme.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            TimelineImportButton {
                control: stage.presenter.errorRetryButton
                settings: stage.presenter.settings
                enabled: stage.presenter.canStartTimelineImport
                onTriggered: stage.presenter.retryTimelineImport()
            }
        }
    }

    // The overview of the timeline known on this computer.
    Repeater {
        model: stage.presenter.showsOverview ? 1 : 0
        delegate: MaterialsLocalTimelineOverview {
            Layout.fillWidth: true
            presenter: stage.presenter.overview
        }
    }
}
