pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// The search for, and the choice of, audio already uploaded to the project, by recovery state.
ColumnLayout {
    id: section
    required property MaterialsStagePresenter presenter
    readonly property var recovery: section.presenter.recovery
    readonly property var copy: section.recovery.copy
    readonly property var chooseButtons: section.presenter.recoveryChooseButtons
    readonly property string kind: section.recovery.kind ?? "unavailable"

    objectName: "audio-materials-existing-audio-recovery"
    Accessible.name: objectName
    Layout.fillWidth: true
    spacing: 10

    // Loading and validating: a spinner row with Cancel.
    RowLayout {
        visible: section.kind === "loading" || section.kind === "validating"
        spacing: 10
        Layout.fillWidth: true
        BusyIndicator {
            running: parent.visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Text {
            textFormat: Text.PlainText
            text: section.kind === "validating" ? section.copy.validating : section.copy.loading
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Button {
            objectName: "existing-audio-recovery-cancel"
            Accessible.name: objectName
            text: section.copy.cancel
            flat: true
            onClicked: section.presenter.cancelExistingAudioRecovery()
        }
    }

    // The candidates.
    ColumnLayout {
        visible: section.kind === "candidates"
        spacing: 10
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            text: section.copy.explanation
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(280, rows.implicitHeight)
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            contentWidth: availableWidth
            Column {
                id: rows
                width: parent.width
                spacing: 8
                Repeater {
                    model: section.recovery.candidates ?? []
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "existing-audio-recovery-candidate"
                        Accessible.role: Accessible.Grouping
                        Accessible.name: objectName
                        Accessible.description: row.modelData.title
                        width: rows.width
                        implicitHeight: rowContent.implicitHeight + 24
                        radius: 10
                        color: Theme.hover

                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: "existing-audio-recovery-candidate"
                            accessibilityLabel: row.modelData.title
                        }
                        RowLayout {
                            id: rowContent
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            ColumnLayout {
                                spacing: 4
                                Layout.fillWidth: true
                                Text {
                                    textFormat: Text.PlainText
                                    text: row.modelData.title
                                    color: Theme.primaryText
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: row.modelData.metadata
                                    color: Theme.tertiaryText
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                            }
                            ExistingAudioRecoveryButton {
                                coordinator: section.chooseButtons[row.index]
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                text: section.copy.retry
                flat: true
                onClicked: section.presenter.retryExistingAudioRecovery()
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                text: section.copy.cancel
                flat: true
                onClicked: section.presenter.cancelExistingAudioRecovery()
            }
        }
    }

    // Empty and failed: a message with refresh and Cancel.
    ColumnLayout {
        visible: section.kind === "empty" || section.kind === "failed"
        spacing: 8
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            visible: section.kind === "empty"
            text: section.copy.emptyTitle
            color: Theme.primaryText
            font.pixelSize: 14
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            textFormat: Text.PlainText
            text: section.kind === "empty" ? section.copy.emptyBody : (section.recovery.failureMessage ?? "")
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            ExistingAudioRecoveryButton {
                coordinator: section.presenter.recoveryRetry
            }
            Button {
                objectName: "existing-audio-recovery-cancel"
                Accessible.name: objectName
                text: section.copy.cancel
                flat: true
                onClicked: section.presenter.cancelExistingAudioRecovery()
            }
        }
    }
}
