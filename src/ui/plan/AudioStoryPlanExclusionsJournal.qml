pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The journal of quotes the service dropped before writing a story version: one chip per reason
// with its count, the quotes of the chosen reason, and for each quote the control that brings it
// into the next generation or takes it out again. Shown while the presenter's
// exclusionsPresented holds; Close and Escape hide it. Give it the window's content item as parent
// to centre it in the window. Quotes and labels come from the service
// and are shown as plain text.
Popup {
    id: sheet
    required property AudioStoryPlanVersionViewPresenter presenter

    readonly property bool presented: sheet.presenter.exclusionsPresented
    readonly property color secondaryText: Theme.secondaryText

    x: sheet.parent ? Math.round((sheet.parent.width - sheet.width) / 2) : 0
    y: sheet.parent ? Math.round((sheet.parent.height - sheet.height) / 2) : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    width: Math.max(640, Math.min(780, sheet.parent ? sheet.parent.width : 780))
    height: Math.max(480, Math.min(620, sheet.parent ? sheet.parent.height : 620))
    background: Rectangle {
        color: Theme.surface
    }
    onPresentedChanged: sheet.presented ? sheet.open() : sheet.close()
    Component.onCompleted: if (sheet.presented) sheet.open()
    onClosed: sheet.presenter.exclusionsPresented = false

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: sheet.presenter.journalTitleText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "audio-story-exclusions-count"
                visible: text.length > 0
                text: sheet.presenter.journalCountText
                textFormat: Text.PlainText
                color: sheet.secondaryText
                font.pixelSize: 20
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            AudioStoryPlanVersionDrawnButton {
                text: sheet.presenter.closeText
                identifier: "audio-story-exclusions-close"
                textColor: Theme.primaryText
                fillColor: sheet.secondaryText
                onActivated: sheet.presenter.exclusionsPresented = false
            }
        }

        Text {
            Layout.fillWidth: true
            text: sheet.presenter.journalHintText
            textFormat: Text.PlainText
            color: sheet.secondaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            objectName: "audio-story-exclusions-content"
            Accessible.name: objectName
            Accessible.role: Accessible.Grouping
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            BusyIndicator {
                visible: sheet.presenter.store.dropsLoading
                running: sheet.presenter.store.dropsLoading
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                objectName: "audio-story-exclusions-scope"
                Accessible.name: objectName
                Accessible.description: text
                Layout.fillWidth: true
                visible: text.length > 0
                text: sheet.presenter.scopeNoteText
                textFormat: Text.PlainText
                color: sheet.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            AudioStoryExclusionReasonLayout {
                objectName: "audio-story-exclusions-reasons"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: sheet.presenter.chips.count > 0

                Repeater {
                    model: sheet.presenter.chips
                    delegate: Item {
                        id: chip
                        required property string key
                        required property string identifier
                        required property string title
                        required property bool selected

                        implicitWidth: chipText.implicitWidth + 18
                        implicitHeight: Math.max(30, chipText.implicitHeight + 12)

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: Qt.rgba(sheet.secondaryText.r, sheet.secondaryText.g, sheet.secondaryText.b,
                                           chip.selected ? 0.12 : 0.04)
                        }
                        Text {
                            id: chipText
                            x: 9
                            anchors.verticalCenter: parent.verticalCenter
                            width: chip.width - 18
                            text: chip.title
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font.pixelSize: 13
                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Accessible.ignored: true
                        }
                        AudioWorkspaceHitControl {
                            anchors.fill: parent
                            title: chip.title
                            identifier: chip.identifier
                            isSelected: chip.selected
                            onActivated: sheet.presenter.selectDropReason(chip.key)
                        }
                    }
                }
            }

            // The detail area: its notices above and below the scrolling quotes of the chosen reason.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 300
                spacing: 4

                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: 6
                    visible: text.length > 0
                    text: sheet.presenter.dropsFailureText
                    textFormat: Text.PlainText
                    color: sheet.presenter.problemColor
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "audio-story-exclusions-retry"
                    Accessible.name: objectName
                    Accessible.description: text
                    visible: sheet.presenter.dropsFailureText.length > 0
                    text: sheet.presenter.retryText
                    font.pixelSize: 12
                    onClicked: sheet.presenter.retryDrops()
                }
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: 6
                    visible: text.length > 0
                    text: sheet.presenter.dropsUnavailableText
                    textFormat: Text.PlainText
                    color: sheet.secondaryText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
                ListView {
                    id: detail
                    objectName: "audio-story-exclusions-detail-viewport"
                    Accessible.name: objectName
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 4
                    boundsBehavior: Flickable.StopAtBounds
                    model: sheet.presenter.records
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                    }
                    // Another reason's quotes start at the top.
                    readonly property string shownReason: sheet.presenter.selectedDropKey
                    onShownReasonChanged: detail.positionViewAtBeginning()

                    delegate: Item {
                        id: record
                        required property string identifier
                        required property string text
                        required property string speaker
                        required property bool hasSpeaker
                        required property bool hasControl
                        required property string controlText
                        required property string segmentID
                        required property string reasonKey
                        required property bool overrideActive

                        objectName: record.identifier
                        Accessible.name: record.identifier
                        Accessible.role: Accessible.ListItem
                        Accessible.description: record.text
                        width: detail.width - 6
                        implicitHeight: recordColumn.implicitHeight + 16

                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            color: Qt.rgba(sheet.secondaryText.r, sheet.secondaryText.g, sheet.secondaryText.b,
                                           0.035)
                        }
                        ColumnLayout {
                            id: recordColumn
                            x: 8
                            y: 8
                            width: record.width - 16
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: record.text
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: record.hasSpeaker
                                text: record.speaker
                                textFormat: Text.PlainText
                                color: sheet.secondaryText
                                font.pixelSize: 13
                                elide: Text.ElideRight
                            }
                            Button {
                                id: override
                                objectName: record.identifier + "-override"
                                Accessible.name: objectName
                                Accessible.description: record.controlText
                                visible: record.hasControl
                                enabled: sheet.presenter.canWrite
                                text: record.controlText
                                font.pixelSize: 12
                                ToolTip.visible: override.hovered
                                ToolTip.text: record.controlText
                                ToolTip.delay: 600
                                onClicked: sheet.presenter.toggleRecordOverride(record.segmentID, record.reasonKey,
                                                                                record.overrideActive)
                            }
                        }
                    }
                }
                Text {
                    objectName: "audio-story-exclusions-empty"
                    Layout.fillWidth: true
                    Layout.rightMargin: 6
                    visible: text.length > 0
                    text: sheet.presenter.emptyJournalText
                    textFormat: Text.PlainText
                    color: sheet.secondaryText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "audio-story-exclusions-truncated"
                    Layout.fillWidth: true
                    Layout.rightMargin: 6
                    visible: text.length > 0
                    text: sheet.presenter.truncatedText
                    textFormat: Text.PlainText
                    color: sheet.secondaryText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                }
            }
        }

        AudioStoryPlanVersionStatusLine {
            Layout.fillWidth: true
            presenter: sheet.presenter
            identifier: "audio-story-exclusions-status"
        }
    }
}
