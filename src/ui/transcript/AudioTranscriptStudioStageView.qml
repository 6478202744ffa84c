pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The transcript stage: no transcript, loading, the display model being built, the empty, malformed
// and mismatched transcripts as cards, or the loaded layout; the two editor sheets over it; and,
// while it is shown, the update blockers of an unsaved or saving edit. Everything it shows and does
// is the stage presenter's; the content of a display model is rebuilt when the model's file changes.
Item {
    id: view
    required property AudioTranscriptStudioStagePresenter stage
    // Shown at the trailing end of the player dock.
    property Component trailingDockAction: null
    readonly property string shown: view.stage.content
    // Changes only when another display model's content is due.
    readonly property string phaseKey: view.shown === "empty" || view.shown === "layout"
                                       ? view.stage.modelFileKey : ""

    TavlinUpdateSafetyScopeView {
        environment: view.stage.updateSafety
        blocker: "unsavedEdits"
        active: view.visible
        blocks: view.stage.blocksUnsavedEdits
    }
    TavlinUpdateSafetyScopeView {
        environment: view.stage.updateSafety
        blocker: "operation"
        active: view.visible
        blocks: view.stage.blocksOperation
    }

    AudioTranscriptMessageCard {
        width: view.width
        visible: view.shown === "idle" || view.shown === "unavailable" || view.shown === "malformed"
                 || view.shown === "identityMismatch"
        stage: view.stage
        text: view.stage.messageText
        symbol: view.stage.messageSymbol
    }
    AudioTranscriptProgressRow {
        objectName: "audio-transcript-loading"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: view.shown === "loading"
        text: view.stage.loadingText
        tint: Theme.secondaryText
    }
    AudioTranscriptProgressRow {
        objectName: "audio-transcript-model-loading"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: view.shown === "modelLoading"
        text: view.stage.buildingText
        tint: Theme.secondaryText
    }

    // One delegate per display model file, so another file's model starts from fresh view state.
    Repeater {
        model: view.phaseKey.length > 0 ? [view.phaseKey] : []
        delegate: Item {
            id: phase
            required property string modelData
            width: view.width
            height: Math.max(view.stage.viewportHeight, 1)

            Repeater {
                model: view.shown === "empty" ? 1 : 0
                delegate: Column {
                    width: phase.width
                    spacing: 16

                    AudioTranscriptSummaryHeader {
                        width: parent.width
                        stage: view.stage
                    }
                    AudioTranscriptApprovalPanel {
                        width: parent.width
                        stage: view.stage
                    }
                    AudioTranscriptMessageCard {
                        width: parent.width
                        stage: view.stage
                        text: view.stage.messageText
                        symbol: view.stage.messageSymbol
                    }
                }
            }
            Repeater {
                model: view.shown === "layout" ? 1 : 0
                delegate: Item {
                    id: measured
                    width: phase.width
                    height: phase.height

                    Binding {
                        target: view.stage
                        property: "stageWidth"
                        value: measured.width
                    }
                    AudioTranscriptLoadedLayout {
                        anchors.fill: parent
                        stage: view.stage
                        trailingDockAction: view.trailingDockAction
                    }
                }
            }
        }
    }

    // Each presentation of an editor gets a sheet of its own, taken down with the presentation.
    Repeater {
        model: view.stage.textEditorSheet ? [view.stage.textEditorSheet] : []
        delegate: Item {
            id: textHolder
            required property AudioTranscriptTextEditorSheetPresenter modelData

            AudioTranscriptTextEditorSheet {
                parent: view
                x: Math.round((view.width - width) / 2)
                y: 24
                sheet: textHolder.modelData
                Component.onCompleted: open()
            }
        }
    }
    Repeater {
        model: view.stage.speakerEditorSheet ? [view.stage.speakerEditorSheet] : []
        delegate: Item {
            id: speakerHolder
            required property AudioTranscriptSpeakerEditorSheetPresenter modelData

            AudioTranscriptSpeakerEditorSheet {
                parent: view
                x: Math.round((view.width - width) / 2)
                y: 24
                sheet: speakerHolder.modelData
                Component.onCompleted: open()
            }
        }
    }
}
