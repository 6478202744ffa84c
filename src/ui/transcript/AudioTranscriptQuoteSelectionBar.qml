import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The bar of a quote selection for a speaker reassignment: how many quotes are chosen, and select
// visible, cancel and choose speaker, the last one at the trailing edge.
Rectangle {
    id: bar
    required property AudioTranscriptStudioStagePresenter stage

    implicitHeight: flow.implicitHeight + 20
    radius: 10
    color: bar.stage.selectionBarColor

    AudioTranscriptDockLayout {
        id: flow
        x: 10
        y: 10
        width: bar.width - 20
        spacing: 6

        Text {
            objectName: "audio-transcript-selection-count"
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: text
            text: bar.stage.selectionCountText
            color: Theme.primaryText
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        TextButtonControl {
            implicitWidth: 155
            implicitHeight: 36
            control: bar.stage.selectVisibleControl
            onTriggered: bar.stage.selectVisible()
        }
        TextButtonControl {
            implicitWidth: 85
            implicitHeight: 36
            control: bar.stage.selectionCancelControl
            onTriggered: bar.stage.cancelSelection()
        }
        TextButtonControl {
            implicitWidth: 180
            implicitHeight: 36
            control: bar.stage.selectionContinueControl
            onTriggered: bar.stage.chooseSpeaker()
        }
    }
}
