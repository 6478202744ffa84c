import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// The local audio of the files stage as rounded bars with a playhead; the whole area seeks.
Item {
    id: view
    required property MaterialsAudioWaveformCoordinator coordinator

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: view.coordinator.canvas
        border.color: view.coordinator.frameColor
        border.width: 1
    }
    TavlinWebsiteGlyph {
        anchors.fill: parent
        visible: !view.coordinator.hasBars
        role: "fileAudio"
        size: 22
        rendering: "outline"
        color: view.coordinator.placeholderColor
    }
    MaterialsAudioWaveformBars {
        anchors.fill: parent
        visible: view.coordinator.hasBars
        waveform: view.coordinator
    }
    Item {
        id: playheadLayer
        readonly property rect frame: view.coordinator.playheadFrame(view.coordinator.progress,
                                                                     playheadLayer.width,
                                                                     playheadLayer.height)
        anchors.fill: parent

        WebsiteProjectLayoutFrameProbe {
            identifier: "audio-materials-waveform-progress-overlay"
            x: playheadLayer.frame.x
            y: playheadLayer.frame.y
            width: playheadLayer.frame.width
            height: playheadLayer.frame.height
        }
        Rectangle {
            x: playheadLayer.frame.x
            y: playheadLayer.frame.y
            width: playheadLayer.frame.width
            height: playheadLayer.frame.height
            color: view.coordinator.playheadColor
            Accessible.ignored: true
        }
        MaterialsAudioWaveformSeekControl {
            anchors.fill: parent
            value: view.coordinator.progress
            isSeekEnabled: view.coordinator.isEnabled
            accessibilityLabel: view.coordinator.accessibilityLabel
            onSeek: fraction => view.coordinator.seek(fraction)
        }
    }
}
