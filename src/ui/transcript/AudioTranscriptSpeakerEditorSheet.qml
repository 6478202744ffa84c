pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The modal sheet that moves the selected transcript segments to another speaker. The stage
// opens and closes it; Escape asks the stage to close it unless a save runs, after asking the user when
// a new name was typed.
Popup {
    id: popup
    required property AudioTranscriptSpeakerEditorSheetPresenter sheet

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: 560
    padding: 24
    font.pixelSize: 14
    background: Rectangle {
        color: Theme.surface
    }

    function requestEscape() {
        if (popup.sheet.isSaving)
            return
        discardPrompt.ask(popup.sheet.hasTypedName, function() { popup.sheet.escape() })
    }
    DiscardChangesPrompt {
        id: discardPrompt
        language: popup.sheet.locale
        theme: popup.sheet.theme
    }

    contentItem: ColumnLayout {
        spacing: 18
        focus: true
        Keys.onEscapePressed: popup.requestEscape()

        Text {
            Layout.fillWidth: true
            text: popup.sheet.titleText
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: popup.sheet.countText
            color: Theme.secondaryText
            font.pixelSize: 14
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: popup.sheet.previewHeight + 24
            radius: 10
            color: Theme.canvas

            ScrollView {
                anchors.fill: parent
                anchors.margins: 12
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                Column {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: popup.sheet.segmentTexts
                        Text {
                            required property string modelData
                            width: parent.width
                            text: modelData
                            color: Theme.primaryText
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 0
            enabled: !popup.sheet.isSaving
            Accessible.role: Accessible.PageTabList
            Accessible.name: popup.sheet.modeLabel

            Repeater {
                model: popup.sheet.modeTitles
                Button {
                    required property int index
                    required property string modelData
                    text: modelData
                    checked: popup.sheet.useNewName === (index === 1)
                    onClicked: popup.sheet.useNewName = index === 1
                }
            }
        }
        TextField {
            objectName: "audio-transcript-speaker-name"
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: popup.sheet.useNewName
            enabled: !popup.sheet.isSaving
            placeholderText: popup.sheet.namePlaceholder
            text: popup.sheet.targetSpeaker
            font.pixelSize: 15
            onTextEdited: popup.sheet.targetSpeaker = text
        }
        RowLayout {
            Layout.fillWidth: true
            visible: !popup.sheet.useNewName
            spacing: 12
            Text {
                text: popup.sheet.pickerLabel
                color: Theme.primaryText
                font.pixelSize: 14
            }
            ComboBox {
                objectName: "audio-transcript-speaker-choice"
                Accessible.name: objectName
                Accessible.description: popup.sheet.pickerLabel
                Layout.fillWidth: true
                enabled: !popup.sheet.isSaving
                model: popup.sheet.speakerChoices
                currentIndex: popup.sheet.speakerIndex
                font.pixelSize: 15
                onActivated: index => popup.sheet.speakerIndex = index
            }
        }
        Text {
            Layout.fillWidth: true
            text: popup.sheet.noteText
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.nameTooLongText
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
            objectName: "audio-transcript-speaker-error"
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: text.length > 0
            text: popup.sheet.failureText
            color: popup.sheet.problemColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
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
            Item {
                Layout.fillWidth: true
            }
            TextButtonControl {
                Layout.preferredWidth: 100
                Layout.preferredHeight: 36
                control: popup.sheet.cancelControl
                onTriggered: popup.sheet.cancel()
            }
            Item {
                Layout.preferredWidth: 155
                Layout.preferredHeight: 36

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-transcript-speaker-save-frame"
                }
                TextButtonControl {
                    anchors.fill: parent
                    control: popup.sheet.saveControl
                    onTriggered: popup.sheet.reassign()
                }
            }
        }
    }
}
