pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The plan section of a story version: the stage's own controls, a header that opens the list of
// the plan's items with the count the story covers, the button to the journal of excluded quotes,
// and the status of the section's writes. The stage builds one per version.
ColumnLayout {
    id: view
    required property AudioStoryPlanVersionViewPresenter presenter
    // The stage's controls for the version, shown before the plan header.
    property Component leadingActions: null

    readonly property color secondaryText: Theme.secondaryText
    readonly property bool headerFits: !leading.item
                                       || leading.implicitWidth + 12 + headerRow.implicitWidth <= view.width

    spacing: 8
    Component.onCompleted: view.presenter.appear()
    Component.onDestruction: if (view.presenter) view.presenter.disappear()

    GridLayout {
        Layout.fillWidth: true
        columns: view.headerFits ? 2 : 1
        columnSpacing: 12
        rowSpacing: 8

        Loader {
            id: leading
            visible: leading.item !== null
            sourceComponent: view.leadingActions
        }
        RowLayout {
            id: headerRow
            Layout.fillWidth: true
            spacing: 12

            Item {
                id: toggle
                Layout.fillWidth: true
                implicitWidth: toggleContent.implicitWidth + 16
                implicitHeight: 32

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: Qt.rgba(view.secondaryText.r, view.secondaryText.g, view.secondaryText.b, 0.045)
                }
                RowLayout {
                    id: toggleContent
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 6

                    AudioStoryPlanPendingSymbol {
                        symbol: view.presenter.planExpanded ? "chevron.down" : "chevron.right"
                        tint: view.secondaryText
                        size: 11
                        strokeWidth: 2.6
                    }
                    Text {
                        text: view.presenter.titleText
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "audio-story-plan-version-count"
                        visible: text.length > 0
                        text: view.presenter.coverageText
                        textFormat: Text.PlainText
                        color: view.secondaryText
                        font.pixelSize: 12
                        Accessible.ignored: true
                    }
                    BusyIndicator {
                        visible: view.presenter.store.isLoading
                        running: view.presenter.store.isLoading
                        implicitWidth: 14
                        implicitHeight: 14
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                AudioWorkspaceHitControl {
                    anchors.fill: parent
                    title: view.presenter.titleText
                    identifier: "audio-story-plan-version"
                    isSelected: view.presenter.planExpanded
                    accessibilityValueDescription: view.presenter.toggleValueText
                    onActivated: view.presenter.togglePlanExpanded()
                }
            }
            AudioStoryPlanVersionDrawnButton {
                text: view.presenter.exclusionsButtonText
                identifier: "audio-story-exclusions"
                textColor: Theme.primaryText
                fillColor: view.secondaryText
                onActivated: view.presenter.exclusionsPresented = true
            }
        }
    }

    // The list's notices sit above and below its rows inside the fixed-height area.
    ColumnLayout {
        objectName: "audio-story-plan-content"
        Accessible.name: objectName
        Accessible.role: Accessible.Grouping
        Layout.fillWidth: true
        Layout.preferredHeight: 244
        visible: view.presenter.planExpanded
        spacing: 4

        Text {
            Layout.fillWidth: true
            Layout.rightMargin: 6
            visible: text.length > 0
            text: view.presenter.loadFailureText
            textFormat: Text.PlainText
            color: view.presenter.problemColor
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
        Button {
            objectName: "audio-story-plan-refresh"
            Accessible.name: objectName
            Accessible.description: text
            visible: view.presenter.loadFailureText.length > 0
            text: view.presenter.refreshPlanText
            font.pixelSize: 12
            onClicked: view.presenter.refreshPlan()
        }
        Text {
            Layout.fillWidth: true
            Layout.rightMargin: 6
            visible: text.length > 0
            text: view.presenter.unavailableText
            textFormat: Text.PlainText
            color: view.secondaryText
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
        ListView {
            id: itemList
            objectName: "audio-story-plan-detail-viewport"
            Accessible.name: objectName
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            // The closed list builds no rows.
            model: view.presenter.planExpanded ? view.presenter.rows : null
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }
            delegate: AudioStoryPlanVersionItemRow {
                presenter: view.presenter
                width: itemList.width - 6
            }
        }
        Text {
            objectName: "audio-story-plan-empty"
            Layout.fillWidth: true
            Layout.rightMargin: 6
            visible: text.length > 0
            text: view.presenter.noPlanText
            textFormat: Text.PlainText
            color: view.secondaryText
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
    }

    AudioStoryPlanVersionStatusLine {
        Layout.fillWidth: true
        presenter: view.presenter
        identifier: "audio-story-plan-status"
    }

    AudioStoryPlanExclusionsJournal {
        parent: view.Window.contentItem ?? view
        presenter: view.presenter
    }
}
