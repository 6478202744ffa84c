pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Compose

// The story settings stage: status, what the service heard, the parameters card with its
// counters, the plan and material columns (with jump buttons while narrow) and the fine-tuning
// card. It measures its own width for the presenter and forwards scroll requests to its host.
Item {
    id: stage
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var columnsValue: stage.presenter.columns
    signal scrollRequested(string identity)

    objectName: "audio-studio-loaded"
    Accessible.name: objectName
    Accessible.role: Accessible.Pane
    implicitHeight: column.implicitHeight

    onWidthChanged: {
        if (stage.width > 0)
            stage.presenter.workspaceWidth = stage.width;
    }
    onVisibleChanged: {
        if (stage.visible)
            appearance.restart();
    }
    Component.onCompleted: {
        if (stage.width > 0)
            stage.presenter.workspaceWidth = stage.width;
        appearance.restart();
    }
    // Coming on screen may change the draft, which the host reads while placing the stage.
    Timer {
        id: appearance
        interval: 0
        onTriggered: stage.presenter.appear()
    }

    Connections {
        target: stage.presenter
        function onScrollRequested(identity) {
            stage.scrollRequested(identity);
        }
        function onPickerOpenChanged() {
            stage.syncPicker();
        }
    }
    function syncPicker() {
        if (stage.presenter.pickerOpen && !picker.opened)
            picker.open();
        else if (!stage.presenter.pickerOpen && picker.opened)
            picker.close();
    }

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-field-frame"
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.canvas
    }

    ColumnLayout {
        id: column
        x: 12
        width: stage.width - 24
        spacing: 12

        ScenarioComposeStatusCard {
            Layout.fillWidth: true
            presenter: stage.presenter
        }
        ScenarioComposeRecommendationCard {
            Layout.fillWidth: true
            presenter: stage.presenter
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: parameters.implicitHeight + 20
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-params-card"
            }
            GeneratorCard {
                anchors.fill: parent
            }
            ScenarioComposeParametersCard {
                id: parameters
                x: 10
                y: 10
                width: parent.width - 20
                presenter: stage.presenter
            }
        }
        AudioStudioFlowLayout {
            objectName: "audio-studio-summary-counters"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: stage.presenter.counters
                delegate: GeneratorBorderedButton {
                    id: counter
                    required property var modelData
                    required property int index
                    objectName: "audio-studio-summary-counter-" + counter.index
                    text: counter.modelData.text
                    onClicked: stage.presenter.activateCounter(counter.modelData.target)
                }
            }
        }
        Row {
            visible: stage.columnsValue.showsJumpButtons
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            GeneratorBorderedButton {
                objectName: "generator-jump-plan"
                text: stage.columnsValue.planJumpTitle
                onClicked: stage.presenter.scrollToPlanColumn()
            }
            GeneratorBorderedButton {
                objectName: "generator-jump-material"
                text: stage.columnsValue.materialJumpTitle
                onClicked: stage.presenter.scrollToMaterialColumn()
            }
        }
        GeneratorColumns {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                objectName: "generator-plan"
                spacing: 12
                WebsiteProjectLayoutFrameProbe {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 0
                    identifier: "generator-plan-column"
                }
                Repeater {
                    model: stage.presenter.hasStoryPlan ? 1 : 0
                    delegate: AudioStoryPlanStudioView {
                        Layout.fillWidth: true
                        presenter: stage.presenter.storyPlan
                    }
                }
                Text {
                    visible: !stage.presenter.hasStoryPlan
                    Layout.fillWidth: true
                    text: stage.columnsValue.planUnavailableText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 13
                }
                GeneratorBorderedButton {
                    objectName: "generator-show-selected-moments"
                    visible: stage.columnsValue.showsSelectedMomentsButton
                    text: stage.columnsValue.selectedMomentsTitle
                    onClicked: stage.presenter.showSelectedMoments()
                }
            }
            ColumnLayout {
                objectName: "generator-material"
                spacing: 12
                WebsiteProjectLayoutFrameProbe {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 0
                    identifier: "generator-material-column"
                }
                ScenarioComposeMaterialColumn {
                    Layout.fillWidth: true
                    presenter: stage.presenter
                }
            }
        }
        Item {
            objectName: "audio-studio-fine-tuning"
            Accessible.name: objectName
            Accessible.role: Accessible.Grouping
            Layout.fillWidth: true
            implicitHeight: fineTuning.implicitHeight

            Item {
                objectName: "generator-fine-tuning"
                anchors.fill: parent
            }
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-fine-tuning-frame"
            }
            GeneratorCard {
                anchors.fill: parent
            }
            ScenarioComposeFineTuningSection {
                id: fineTuning
                width: parent.width
                presenter: stage.presenter
            }
        }
    }

    ScenarioSourceQuotePickerSheet {
        id: picker
        presenter: stage.presenter
        onOpenedChanged: stage.syncPicker()
    }
}
