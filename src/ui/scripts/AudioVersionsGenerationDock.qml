import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The generation dock of the scripts stage's detail column: the provisional arc, the streamed plan,
// the received quotes and the dock proper. The dock proper is the generation overlay while running
// and its failure inspection once stopped, when the host gives those views; otherwise, and without
// the studio texts, the simple progress card with Cancel.
ColumnLayout {
    id: dockView
    required property AudioVersionsGenerationDockPresenter dock
    // The generation overlay and the failure inspection, given by the host; they read the dock's
    // presenter (the stage's `dock`) themselves.
    property Component generationOverlay: null
    property Component failureInspection: null

    readonly property Component dockProper: !dockView.dock.usesOverlay ? null
                                            : (dockView.dock.isRunning ? dockView.generationOverlay
                                                                       : dockView.failureInspection)

    objectName: "audio-versions-pending-detail"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    spacing: 14

    WebsiteProjectLayoutFrameProbe {
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0
        identifier: "audio-versions-pending-detail-frame"
        accessibilityLabel: dockView.dock.frameLabel
    }

    // The pending arc card.
    Rectangle {
        objectName: "audio-versions-pending-arc"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        Layout.fillWidth: true
        implicitHeight: arcCard.implicitHeight + 32
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-versions-pending-arc-frame"
            accessibilityLabel: dockView.dock.arcTitle
        }
        ColumnLayout {
            id: arcCard
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                WebsiteProjectLayoutFrameProbe {
                    Layout.preferredWidth: 0
                    identifier: "audio-versions-pending-arc-header-frame"
                }
                Text {
                    text: dockView.dock.arcTitle
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    text: dockView.dock.arcStatusText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            AudioStoryPendingArcGraph {
                Layout.fillWidth: true
                presenter: dockView.dock.arcGraph
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-versions-pending-arc-plot-frame"
                }
            }
        }
    }

    // While the generation runs, the plan's header and the quotes' list hold their places before they
    // come, so that nothing streamed moves the dock proper, and its Cancel, down the column.
    Item {
        Layout.fillWidth: true
        visible: planView.visible || dockView.dock.isRunning
        implicitHeight: dockView.dock.isRunning ? Math.max(planView.implicitHeight, planView.collapsedHeight)
                                                : planView.implicitHeight
        AudioStoryPlanPendingView {
            id: planView
            width: parent.width
            presenter: dockView.dock.plan
        }
    }

    ScenarioReceivedFragmentsSurface {
        Layout.fillWidth: true
        presenter: dockView.dock.fragments
        holdsListPlace: dockView.dock.isRunning
    }

    // The dock proper.
    Item {
        Layout.fillWidth: true
        implicitHeight: dockView.dockProper !== null ? proper.implicitHeight : fallback.implicitHeight

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-versions-generation-surface-frame"
        }
        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-versions-generation-dock-frame"
        }
        Loader {
            id: proper
            width: parent.width
            active: dockView.dockProper !== null
            sourceComponent: dockView.dockProper
        }
        Rectangle {
            id: fallback
            visible: dockView.dockProper === null
            width: parent.width
            implicitHeight: fallbackContent.implicitHeight + 36
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            ColumnLayout {
                id: fallbackContent
                anchors.fill: parent
                anchors.margins: 18
                spacing: 12
                RowLayout {
                    spacing: 8
                    BusyIndicator {
                        running: fallback.visible
                        implicitWidth: 18
                        implicitHeight: 18
                    }
                    Text {
                        objectName: "audio-versions-generation-progress"
                        Accessible.name: objectName
                        text: dockView.dock.progressText
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                Button {
                    text: dockView.dock.cancelText
                    onClicked: dockView.dock.cancel()
                }
            }
        }
    }
}
