pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// The project's materials in their cloud-continuity form: the facts and the cloud line, the audio
// and timeline cards, the current step, the replacement question, the existing-audio recovery, the
// local player and the cloud's own action.
Rectangle {
    id: content
    required property MaterialsStagePresenter presenter
    readonly property var tints: content.presenter.tints
    readonly property var replacement: content.presenter.replacement
    readonly property var recovery: content.presenter.recovery
    // Where things stood when the user last acted: the row of cards keeps that height while its
    // width stays, and the current step keeps its room while a timeline operation holds it back, so
    // that a button that goes or a line that shortens above does not pull the next button away
    // from under the pointer.
    property real heldCardsWidth: -1
    property real heldCardsHeight: 0
    property real heldStepHeight: 0

    objectName: "audio-materials-cloud-continuity"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    Layout.fillWidth: true
    implicitHeight: stack.implicitHeight + 32
    radius: 12
    color: Theme.surface
    border.color: Theme.border
    border.width: 1

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-cloud-workflow-card"
    }

    Connections {
        target: content.presenter
        function onActionTaken() {
            const step = currentStep.count > 0 ? currentStep.itemAt(0) : null
            content.heldStepHeight = step ? step.height : (heldStepRoom.visible ? heldStepRoom.height : 0)
            content.heldCardsWidth = cards.width
            content.heldCardsHeight = cards.height
        }
    }

    ColumnLayout {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        Item {
            Layout.fillWidth: true
            implicitHeight: statusHeader.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-materials-status-header"
            }
            MaterialsAdaptiveRow {
                id: statusHeader
                width: parent.width
                spacing: 16
                trailingWidth: 320
                alignsTrailing: true

                MaterialsLocationFacts {
                    chips: content.presenter.locationFacts
                    label: content.presenter.locationFactsLabel
                    elevated: content.tints.elevated
                }
                MaterialsCloudOverviewCard {
                    summary: content.presenter.syncSummary
                    accent: content.tints.accent
                }
            }
        }

        Repeater {
            model: content.presenter.showsSelectionRow ? 1 : 0
            delegate: MaterialsLocalXMLOperationCard {
                operation: content.presenter.selectionCard
            }
        }

        EqualHeightMaterialsCardsRow {
            id: cards
            objectName: "audio-materials-peer-cards"
            Accessible.name: objectName
            Layout.fillWidth: true
            Layout.minimumHeight: cards.width === content.heldCardsWidth ? content.heldCardsHeight : 0
            spacing: 12

            MaterialsPeerCardView {
                peer: content.presenter.peerCards[0] ?? ({})
                tints: content.tints
                primaryButton: content.presenter.audioCardAction
                secondaryButton: content.presenter.audioCardAction
            }
            MaterialsPeerCardView {
                peer: content.presenter.peerCards[1] ?? ({})
                tints: content.tints
                primaryButton: content.presenter.xmlCardAction
                secondaryButton: content.presenter.xmlCardSecondaryAction
            }
        }

        Repeater {
            id: currentStep
            model: content.presenter.showsCurrentStep ? 1 : 0
            delegate: MaterialsCurrentStepPanel {
                presenter: content.presenter
            }
        }
        Item {
            id: heldStepRoom
            visible: content.presenter.holdsCurrentStepRoom && content.heldStepHeight > 0
            Layout.fillWidth: true
            Layout.preferredHeight: content.heldStepHeight
        }

        Repeater {
            model: content.replacement.shows ? 1 : 0
            delegate: MaterialsProjectXMLReplacementCard {
                presenter: content.presenter
            }
        }

        Repeater {
            model: content.recovery.shows ? 1 : 0
            delegate: ExistingAudioRecoverySection {
                presenter: content.presenter
            }
        }

        Repeater {
            model: content.presenter.showsCloudPlayer ? 1 : 0
            delegate: ColumnLayout {
                objectName: "audio-materials-cloud-local-audio"
                Accessible.role: Accessible.Grouping
                Accessible.name: objectName
                Layout.fillWidth: true
                spacing: 10

                WebsiteProjectLayoutFrameProbe {
                    Layout.preferredWidth: 0
                    Layout.preferredHeight: 0
                    identifier: "audio-materials-cloud-player-card"
                }
                MaterialsAudioWaveform {
                    coordinator: content.presenter.cloudWaveform
                    Layout.fillWidth: true
                    Layout.preferredHeight: 104
                    clip: true

                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: "audio-materials-cloud-waveform-frame"
                    }
                }
                MaterialsAudioPlayer {
                    presenter: content.presenter
                }
            }
        }

        RowLayout {
            visible: content.presenter.showsCloudAction
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            MaterialsPrimaryActionButton {
                coordinator: content.presenter.cloudPrimaryAction
            }
        }
    }
}
