import QtQuick
import Tavlin.Ui.Transcript

// The transcript stage in the space the workspace's stage container offers: the host's stage over all
// of it, its viewport as tall as that space, and the stage's next-step button at the end of its dock.
Item {
    id: root
    required property TranscriptHost host
    // The desktop's reduce-motion choice.
    property bool reduceMotion: false

    Binding {
        target: root.host
        property: "viewportHeight"
        value: root.height
    }
    Binding {
        target: root.host.stage
        property: "reduceMotion"
        value: root.reduceMotion
    }
    AudioTranscriptStudioStageView {
        anchors.fill: parent
        stage: root.host.stage
        trailingDockAction: nextStep
    }
    Component {
        id: nextStep
        AudioTranscriptStageNextStepButton {
            host: root.host // qmllint disable unqualified
        }
    }
}
