pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// "Audio mixed locally": a disclosure row and, open, the mix's waveform, its player and the sample
// rate and channels of the timeline's audio.
ColumnLayout {
    id: section
    required property MaterialsStagePresenter presenter
    readonly property var panel: section.presenter.stepsPanel

    spacing: 0

    MaterialsDisclosureButtonControl {
        coordinator: section.presenter.audioPreviewDisclosure
        textColor: Theme.primaryText
        Layout.fillWidth: true
        Layout.minimumHeight: 30
    }

    Repeater {
        model: section.panel.isAudioPreviewExpanded ? 1 : 0
        delegate: ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 12

            WebsiteProjectLayoutFrameProbe {
                Layout.preferredWidth: 0
                Layout.preferredHeight: 0
                identifier: "audio-materials-audio-card-frame"
            }
            MaterialsAudioWaveform {
                coordinator: section.presenter.previewWaveform
                Layout.fillWidth: true
                Layout.preferredHeight: 104
                clip: true
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-materials-waveform-frame"
                }
            }
            MaterialsAudioPlayer {
                presenter: section.presenter
            }
            Row {
                spacing: 8
                Repeater {
                    model: section.panel.audioFacts ?? []
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        objectName: "audio-materials-audio-fact"
                        Accessible.name: chip.modelData
                        implicitWidth: chipText.implicitWidth + 16
                        implicitHeight: chipText.implicitHeight + 8
                        radius: height / 2
                        color: Qt.rgba(Theme.tertiaryText.r, Theme.tertiaryText.g,
                                       Theme.tertiaryText.b, 0.12)
                        Text {
                            textFormat: Text.PlainText
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            color: Theme.tertiaryText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
