import QtQuick
import QtQuick.Layouts
import Tavlin.Ui

// An open project: its header, and under it the stage strip and the canvas with the selected stage's body
// and the bars pinned to the canvas's bottom edge. Each stage body comes from its own view through the
// slots below; a slot left empty shows an empty stage.
Item {
    id: shell
    required property ContentView rootView
    readonly property AudioWorkspaceShellPresenter workspace: shell.rootView.workspaceShell
    readonly property paletteColors colors: shell.rootView.colors

    // The stage bodies. The files body may declare `stageDescription`; the compose, scripts and export bodies
    // `viewportHeight` and `stageScroll` (see AudioWorkspaceStageScrollContainer).
    property Component filesStageBody: null
    property Component transcriptStageBody: null
    property Component composeStageBody: null
    // Laid at its own height over the canvas's bottom edge while the compose stage can run a generation.
    property Component composeActionBar: null
    property Component scriptsStageBody: null
    property Component exportStageBody: null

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
                    color: shell.colors.border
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
                        colors: shell.colors // qmllint disable unqualified
                        body: shell.filesStageBody // qmllint disable unqualified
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
                                    color: shell.colors.secondaryText // qmllint disable unqualified
                                    Layout.fillWidth: true
                                }
                            }
                            Loader {
                                objectName: "audio-workspace-transcript-stage-body"
                                sourceComponent: shell.transcriptStageBody // qmllint disable unqualified
                                Layout.fillWidth: true
                                Layout.fillHeight: true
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
                    delegate: AudioWorkspaceStageScrollContainer {
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                        stage: "compose"
                        body: shell.composeStageBody // qmllint disable unqualified
                    }
                }
                Repeater {
                    model: shell.workspace.selectedStage === "scripts" ? 1 : 0
                    delegate: AudioWorkspaceStageScrollContainer {
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                        stage: "scripts"
                        body: shell.scriptsStageBody // qmllint disable unqualified
                    }
                }
                Repeater {
                    model: shell.workspace.selectedStage === "export" ? 1 : 0
                    delegate: AudioWorkspaceStageScrollContainer {
                        width: canvas.width // qmllint disable unqualified
                        height: canvas.height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                        stage: "export"
                        body: shell.exportStageBody // qmllint disable unqualified
                    }
                }

                // The compose action bar sits on top of the next-step bar, which never shows with it.
                Loader {
                    id: composeActionBarSlot
                    objectName: "audio-workspace-compose-action-bar"
                    active: shell.workspace.showsComposeActionBar && shell.composeActionBar !== null
                    sourceComponent: shell.composeActionBar
                    width: canvas.width
                    anchors.bottom: canvas.bottom
                    anchors.bottomMargin: shell.workspace.nextStepBarHeight
                    onHeightChanged: shell.workspace.acceptComposeActionBarHeight(composeActionBarSlot.height)
                    onLoaded: shell.workspace.acceptComposeActionBarHeight(composeActionBarSlot.height)
                }

                Repeater {
                    model: shell.workspace.showsNextStepBar ? 1 : 0
                    delegate: AudioWorkspaceNextStepBar {
                        width: canvas.width // qmllint disable unqualified
                        y: canvas.height - height // qmllint disable unqualified
                        workspace: shell.workspace // qmllint disable unqualified
                        colors: shell.colors // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
