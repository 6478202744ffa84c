pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The modal sheet that edits the text of one transcript segment. The stage opens and closes it;
// Cancel and Escape ask the stage to close it, also while a save runs; Escape asks the user first when
// the text was edited.
Popup {
    id: popup
    required property AudioTranscriptTextEditorSheetPresenter sheet

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: 640
    padding: 24
    font.pixelSize: 14
    background: Rectangle {
        implicitWidth: 520
        implicitHeight: 320
        color: Theme.surface
    }
    onOpened: editor.forceActiveFocus()

    function requestCancel() {
        discardPrompt.ask(popup.sheet.hasTextEdits, function() { popup.sheet.cancel() })
    }
    DiscardChangesPrompt {
        id: discardPrompt
        language: popup.sheet.locale
        theme: popup.sheet.theme
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: popup.opened && popup.sheet.saveEnabled
        onActivated: popup.sheet.save()
    }

    // The popup sizes itself to its single child.
    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        Keys.onEscapePressed: popup.requestCancel()

        Text {
            Layout.fillWidth: true
            text: popup.sheet.titleText
            color: Theme.primaryText
            font.pixelSize: 22
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.speakerText
            color: Theme.secondaryText
            font.pixelSize: 14
            elide: Text.ElideRight
        }
        ScrollView {
            Layout.fillWidth: true
            contentWidth: availableWidth
            Layout.fillHeight: true
            Layout.minimumHeight: 180
            Layout.preferredHeight: 180

            TextArea {
                id: editor
                objectName: "audio-transcript-edit-text"
                Accessible.name: objectName
                enabled: popup.sheet.editorEnabled
                text: popup.sheet.text
                color: Theme.primaryText
                font.pixelSize: 15
                wrapMode: TextEdit.Wrap
                padding: 6
                Keys.onEscapePressed: popup.requestCancel()
                onTextChanged: if (text !== popup.sheet.text) popup.sheet.text = text
                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: popup.sheet.editorBorderColor
                }
            }
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.invalidText
            color: popup.sheet.problemColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.staleText
            color: popup.sheet.problemColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "audio-transcript-edit-error"
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.failureText
            color: popup.sheet.problemColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            BusyIndicator {
                visible: popup.sheet.isSaving
                running: popup.sheet.isSaving
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                visible: popup.sheet.isSaving
                text: popup.sheet.savingText
                color: Theme.secondaryText
                font.pixelSize: 13
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: cancelButton
                objectName: "audio-transcript-edit-cancel"
                Accessible.name: objectName
                Accessible.description: text
                text: popup.sheet.cancelText
                focusPolicy: Qt.StrongFocus
                onClicked: popup.sheet.cancel()
                contentItem: Text {
                    text: cancelButton.text
                    color: Theme.primaryText
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 90
                    implicitHeight: 32
                    radius: 8
                    color: cancelButton.down ? Theme.hover : Theme.surface
                    border.width: 1
                    border.color: Theme.border
                }
            }
            Button {
                id: saveButton
                objectName: "audio-transcript-edit-save"
                Accessible.name: objectName
                Accessible.description: text
                text: popup.sheet.saveText
                enabled: popup.sheet.saveEnabled
                focusPolicy: Qt.StrongFocus
                onClicked: popup.sheet.save()
                contentItem: Text {
                    text: saveButton.text
                    color: popup.sheet.saveTitleColor
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 90
                    implicitHeight: 32
                    radius: 8
                    color: popup.sheet.saveTint
                    opacity: saveButton.enabled ? (saveButton.down ? 0.85 : 1) : 0.4
                }
            }
        }
    }
}
