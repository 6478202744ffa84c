import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace
import Tavlin.Ui.Generation
import Tavlin.Ui.Transcript
import Tavlin.Ui.Compose
import Tavlin.Ui.Scripts
import Tavlin.Ui.Export
import Tavlin.Ui.Shell

// An open project: its header, and under it the stage strip and the canvas with the selected stage's body
// and the bars pinned to the canvas's bottom edge. The stage bodies come from the root view's hosts; without
// them (a window with no model) the canvas shows an empty stage.
Item {
    id: shell
    required property ContentView rootView
    readonly property AudioWorkspaceShellPresenter workspace: shell.rootView.workspaceShell
    readonly property ContentViewHosts hosts: shell.rootView.hosts

    objectName: "audio-workspace"
    Accessible.name: shell.objectName

    ColumnLayout {
        anchors.fill: parent
        spacing: 24

        // Keyed by the project: another project starts a new header.
        Repeater {
            model: shell.workspace.header !== null ? [shell.workspace.projectID] : []
            delegate: WebsiteAudioProjectHeader {
                header: shell.workspace.header // qmllint disable unqualified
                updateSafety: shell.rootView.updateSafety // qmllint disable unqualified
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            objectName: "audio-workspace-stage-area"
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: strip
                Layout.fillWidth: true
                Layout.preferredHeight: 40

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-workspace-stage-strip-frame"
                }
                AudioWorkspaceStagePickerControl {
                    anchors.fill: parent
                    presenter: shell.workspace.stagePicker
                }
                Binding {
                    target: shell.workspace.stagePicker
                    property: "availableWidth"
                    value: strip.width
                }
                Rectangle {
                    objectName: "audio-workspace-stage-strip-rule"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
            }

            Item {
                id: canvas
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-workspace-stage-canvas-frame"
                }

                Repeater {
                    model: shell.workspace.selectedStage === "files" ? 1 : 0
                    delegate: AudioWorkspaceFilesStageContainer {
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                        presenter: shell.hosts !== null && shell.hosts.materials !== null ? shell.hosts.materials.presenter : null // qmllint disable unqualified
                    }
                }

                // The transcript stage scrolls inside itself.
                Repeater {
                    model: shell.workspace.selectedStage === "transcript" ? 1 : 0
                    delegate: Item {
                        objectName: "audio-workspace-transcript-stage"
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified

                        ColumnLayout {
                            id: transcriptColumn
                            anchors.fill: parent
                            anchors.margins: 20
                            spacing: 16

                            Repeater {
                                model: shell.workspace.hasTranscriptHint ? 1 : 0 // qmllint disable unqualified
                                delegate: AudioWorkspaceStageHint {
                                    text: shell.workspace.transcriptHint // qmllint disable unqualified
                                    color: Theme.secondaryText // qmllint disable unqualified
                                    Layout.fillWidth: true
                                }
                            }
                            Item {
                                objectName: "audio-workspace-transcript-stage-body"
                                Layout.fillWidth: true
                                Layout.fillHeight: true

                                // Each stage's host exists while the stage is shown.
                                Repeater {
                                    model: shell.hosts !== null && shell.hosts.transcript !== null ? 1 : 0 // qmllint disable unqualified
                                    delegate: AudioTranscriptStageHost {
                                        width: parent ? parent.width : 0
                                        height: parent ? parent.height : 0
                                        host: shell.hosts.transcript // qmllint disable unqualified
                                        reduceMotion: shell.workspace.reducesMotion // qmllint disable unqualified
                                    }
                                }
                            }
                        }
                        WebsiteProjectLayoutFrameProbe {
                            x: 20
                            y: 20
                            width: 1
                            height: 1
                            identifier: "audio-workspace-owner-transcript-start"
                        }
                        WebsiteProjectLayoutFrameProbe {
                            x: 20
                            y: parent.height - 21
                            width: 1
                            height: 1
                            identifier: "audio-workspace-owner-transcript-end"
                        }
                    }
                }

                Repeater {
                    model: shell.workspace.selectedStage === "compose" ? 1 : 0
                    delegate: WorkspaceStageScrollContainer {
                        id: composeContainer
                        objectName: "audio-workspace-stage-scroll-compose"
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        selectedStage: shell.workspace.selectedStage // qmllint disable unqualified
                        isComposerInterruptedOrFailed: shell.workspace.hasGenerationProblem // qmllint disable unqualified
                        reducesMotion: shell.workspace.reducesMotion // qmllint disable unqualified

                        AudioWorkspaceStageScrollContent {
                            width: composeContainer.width
                            workspace: shell.workspace // qmllint disable unqualified
                            stage: "compose"

                            Repeater {
                                model: shell.hosts !== null && shell.hosts.compose !== null ? 1 : 0 // qmllint disable unqualified
                                delegate: ScenarioComposeStage {
                                    composeHost: shell.hosts.compose // qmllint disable unqualified
                                    scrollView: composeContainer.flickable // qmllint disable unqualified
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: shell.workspace.selectedStage === "scripts" ? 1 : 0
                    delegate: WorkspaceStageScrollContainer {
                        id: scriptsContainer
                        objectName: "audio-workspace-stage-scroll-scripts"
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        shownContent: shell.hosts !== null && shell.hosts.scripts !== null ? shell.hosts.scripts.shownStoryID : "" // qmllint disable unqualified
                        selectedStage: shell.workspace.selectedStage // qmllint disable unqualified
                        isComposerInterruptedOrFailed: shell.workspace.hasGenerationProblem // qmllint disable unqualified
                        reducesMotion: shell.workspace.reducesMotion // qmllint disable unqualified

                        AudioWorkspaceStageScrollContent {
                            width: scriptsContainer.width
                            workspace: shell.workspace // qmllint disable unqualified
                            stage: "scripts"

                            Repeater {
                                model: shell.hosts !== null && shell.hosts.scripts !== null ? 1 : 0 // qmllint disable unqualified
                                delegate: ScriptsHostView {
                                    host: shell.hosts.scripts // qmllint disable unqualified
                                    theme: shell.rootView.colorScheme // qmllint disable unqualified
                                    reduceMotion: shell.workspace.reducesMotion // qmllint disable unqualified
                                    viewportHeight: scriptsContainer.height // qmllint disable unqualified
                                    generationOverlay: runningGeneration // qmllint disable unqualified
                                    failureInspection: stoppedGeneration // qmllint disable unqualified
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: shell.workspace.selectedStage === "export" ? 1 : 0
                    delegate: WorkspaceStageScrollContainer {
                        id: exportContainer
                        objectName: "audio-workspace-stage-scroll-export"
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        selectedStage: shell.workspace.selectedStage // qmllint disable unqualified
                        isComposerInterruptedOrFailed: shell.workspace.hasGenerationProblem // qmllint disable unqualified
                        reducesMotion: shell.workspace.reducesMotion // qmllint disable unqualified

                        AudioWorkspaceStageScrollContent {
                            width: exportContainer.width
                            workspace: shell.workspace // qmllint disable unqualified
                            stage: "export"

                            Repeater {
                                model: shell.hosts !== null && shell.hosts.exportStage !== null ? 1 : 0 // qmllint disable unqualified
                                delegate: AudioExportStage {
                                    presenter: shell.hosts.exportStage // qmllint disable unqualified
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }

                // The compose action bar lays itself over the canvas's bottom edge, right above the next-step
                // bar's room, and reports its own height.
                Repeater {
                    model: shell.workspace.showsComposeActionBar && shell.hosts !== null && shell.hosts.compose !== null ? 1 : 0
                    delegate: ScenarioComposeActionBarSection {
                        objectName: "audio-workspace-compose-action-bar"
                        // A control scrolled into view is brought above the bar.
                        readonly property bool keyboardFocusObscures: true
                        width: canvas.width // qmllint disable unqualified
                        y: canvas.height - height // qmllint disable unqualified
                        composeHost: shell.hosts.compose // qmllint disable unqualified
                    }
                }

                Repeater {
                    model: shell.workspace.showsNextStepBar ? 1 : 0
                    delegate: AudioWorkspaceNextStepBar {
                        readonly property bool keyboardFocusObscures: true
                        width: canvas.width // qmllint disable unqualified
                        y: canvas.height - height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                    }
                }
            }
        }
    }

    // The scripts stage's generation dock: the overlay while a generation runs, its failure inspection
    // once it stopped. Both follow the stage's dock.
    Component {
        id: runningGeneration
        ScenarioGenerationOverlay {
            presenter: runningSource.presenter
            AudioVersionsGenerationDockOverlay {
                id: runningSource
                dock: shell.hosts !== null && shell.hosts.scripts !== null && shell.hosts.scripts.stage !== null ? shell.hosts.scripts.stage.dock : null // qmllint disable unqualified
                reduceMotion: shell.workspace.reducesMotion // qmllint disable unqualified
            }
        }
    }
    Component {
        id: stoppedGeneration
        ScenarioGenerationFailureInspection {
            presenter: stoppedSource.presenter
            AudioVersionsGenerationDockOverlay {
                id: stoppedSource
                inspectsFailure: true
                dock: shell.hosts !== null && shell.hosts.scripts !== null && shell.hosts.scripts.stage !== null ? shell.hosts.scripts.stage.dock : null // qmllint disable unqualified
                reduceMotion: shell.workspace.reducesMotion // qmllint disable unqualified
            }
        }
    }
}
