pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The story plan card of the story settings stage: the plan mode, the plan's items in order
// with their inclusion badges, and the search that adds a moment of the transcript. Everything
// shown comes from the presenter; every action is forwarded to it.
Item {
    id: studio
    required property AudioStoryPlanStudioViewPresenter presenter


    objectName: "audio-story-plan-studio"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    implicitWidth: 850
    implicitHeight: card.implicitHeight + 28

    // The card reports its measured width; the rows follow it between the wide and narrow layouts.
    onWidthChanged: studio.presenter.availableWidth = studio.width
    Component.onCompleted: {
        if (studio.width > 0)
            studio.presenter.availableWidth = studio.width;
        studio.presenter.appear();
    }
    Component.onDestruction: {
        if (studio.presenter)
            studio.presenter.disappear();
    }

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-story-plan-studio-frame"
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.strongBorder
    }

    ColumnLayout {
        id: card
        x: 14
        y: 14
        width: studio.width - 28
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Row {
                spacing: 6
                AudioStoryPlanStudioSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checklist"
                    tint: Theme.primaryText
                    size: 15
                    strokeWidth: 1.8
                }
                Text {
                    objectName: "audio-story-plan-title"
                    anchors.verticalCenter: parent.verticalCenter
                    text: studio.presenter.titleText
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            // Holds the mode control in the wide layout.
            Item {
                id: headerModeSlot
                visible: studio.presenter.showsModeControl && !studio.presenter.narrow
                Layout.preferredWidth: modeControl.implicitWidth
                Layout.preferredHeight: modeControl.implicitHeight
            }
            BusyIndicator {
                objectName: "audio-story-plan-progress"
                visible: studio.presenter.busy
                running: studio.presenter.busy
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                padding: 0
            }
            Text {
                objectName: "audio-story-plan-count"
                visible: text.length > 0
                text: studio.presenter.countText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 12
            }
        }

        // Holds the mode control in the narrow layout.
        Item {
            id: narrowModeSlot
            visible: studio.presenter.showsModeControl && studio.presenter.narrow
            Layout.preferredWidth: modeControl.implicitWidth
            Layout.preferredHeight: modeControl.implicitHeight
        }

        Text {
            objectName: "audio-story-plan-manual-only"
            visible: studio.presenter.manualOnly
            Layout.fillWidth: true
            text: studio.presenter.manualOnlyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 14
        }

        RowLayout {
            objectName: "audio-story-plan-failure"
            Accessible.name: objectName
            Accessible.description: studio.presenter.statusText
            visible: studio.presenter.statusKind === "failure"
            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "audio-story-plan-failure-text"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                text: studio.presenter.statusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: studio.presenter.bannerColor
                font.pixelSize: 14
            }
            AudioStoryPlanStudioButton {
                objectName: "audio-story-plan-refresh"
                presenter: studio.presenter
                Layout.alignment: Qt.AlignBaseline
                text: studio.presenter.refreshText
                onClicked: studio.presenter.refreshPlan()
            }
        }

        Text {
            objectName: studio.presenter.statusKind === "building" ? "audio-story-plan-building"
                                                                  : "audio-story-plan-status"
            Accessible.name: objectName
            visible: studio.presenter.statusKind.length > 0 && studio.presenter.statusKind !== "failure"
            Layout.fillWidth: true
            text: studio.presenter.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 14
        }

        Column {
            id: list
            objectName: "audio-story-plan-items"
            visible: !studio.presenter.manualOnly
            Layout.fillWidth: true
            spacing: 5

            Repeater {
                model: studio.presenter.rows
                delegate: AudioStoryPlanStudioRow {
                    presenter: studio.presenter
                    width: list.width
                }
            }
        }

        RowLayout {
            visible: studio.presenter.showsAddRow
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "audio-story-plan-hint"
                Layout.fillWidth: true
                text: studio.presenter.hintText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 12
            }
            AudioStoryPlanStudioButton {
                objectName: "audio-story-plan-add-moment"
                presenter: studio.presenter
                text: studio.presenter.addMomentText
                enabled: studio.presenter.addMomentEnabled
                onClicked: studio.presenter.toggleAdding()
            }
        }

        AudioStoryPlanStudioSearchPanel {
            visible: studio.presenter.showsSearch
            Layout.fillWidth: true
            presenter: studio.presenter
        }
    }

    // One mode control, shown in the header when wide and under it when narrow.
    AudioStoryPlanStudioModeControl {
        id: modeControl
        parent: studio.presenter.narrow ? narrowModeSlot : headerModeSlot
        visible: studio.presenter.showsModeControl
        width: modeControl.implicitWidth
        height: modeControl.implicitHeight
        presenter: studio.presenter
    }
}
