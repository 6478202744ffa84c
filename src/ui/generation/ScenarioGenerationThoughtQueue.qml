import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// The model's notes of a running generation as a short list of thoughts under a small heading; the
// newest live thought carries the "◆" marker.
Item {
    id: queue
    required property ScenarioGenerationThoughtQueuePresenter presenter

    objectName: "audio-studio-generation-model-notes"
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: queue.objectName
    Accessible.description: queue.presenter.accessibilityLabel

    Component.onCompleted: queue.presenter.appear()
    Component.onDestruction: queue.presenter.disappear()

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-model-notes-frame"
    }

    Column {
        id: column
        width: queue.width
        spacing: 7

        Text {
            objectName: "audio-studio-generation-model-notes-heading"
            width: column.width
            text: queue.presenter.heading
            color: queue.presenter.colors.secondaryText
            font.family: "monospace"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        ScenarioGenerationRowList {
            objectName: "audio-studio-generation-model-notes-rows"
            width: column.width
            rows: queue.presenter.rows
            colors: queue.presenter.colors
            animates: !queue.presenter.reduceMotion
        }
    }
}
