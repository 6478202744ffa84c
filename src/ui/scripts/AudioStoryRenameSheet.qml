import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The rename dialog of a version: the title field, focused with its text selected when the dialog opens,
// Cancel and Save changes (Return, only while the new title may be saved). Escape cancels, after asking
// when the title was edited. Dismissed by any means, the draft is emptied.
Popup {
    id: popup
    required property AudioScriptsStageViewPresenter stage

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 20
    width: Math.max(420, implicitContentWidth + leftPadding + rightPadding)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 3) : 0
    readonly property bool presented: popup.stage.isRenamePresented
    onPresentedChanged: popup.presented ? popup.open() : popup.close()
    Component.onCompleted: if (popup.presented) popup.open()
    // Dismissed by any means.
    onClosed: if (popup.presented) popup.stage.cancelStoryRename()
    onOpened: focusTitle.restart()

    // The field takes the keyboard once the opening has given the popup its focus.
    Timer {
        id: focusTitle
        interval: 0
        onTriggered: {
            titleField.forceActiveFocus(Qt.OtherFocusReason)
            titleField.selectAll()
        }
    }

    function requestCancel() {
        discardPrompt.ask(popup.stage.hasStoryTitleEdits, function() { popup.stage.cancelStoryRename() })
    }

    DiscardChangesPrompt {
        id: discardPrompt
        language: popup.stage.locale
        theme: popup.stage.theme
    }
    background: Rectangle {
        color: Theme.surface
        radius: 10
    }

    // The popup sizes itself to its single child.
    ColumnLayout {
        anchors.fill: parent
        objectName: "audio-story-rename-sheet"
        Accessible.role: Accessible.Dialog
        Accessible.name: objectName
        spacing: 16
        Keys.onEscapePressed: popup.requestCancel()

        Text {
            text: popup.stage.renameTitle
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        AudioWorkspaceTextFieldControl {
            id: titleField
            Layout.fillWidth: true
            Layout.minimumHeight: 24
            identifier: "audio-story-title-field"
            placeholder: popup.stage.titlePlaceholder
            value: popup.stage.storyTitleDraft
            onEdited: (value) => popup.stage.storyTitleDraft = value
        }
        RowLayout {
            Layout.fillWidth: true
            AudioVersionsPillButton {
                title: popup.stage.cancelText
                identifier: "audio-story-rename-cancel"
                symbol: "xmark"
                inkColor: popup.stage.inkColor
                secondaryColor: Theme.secondaryText
                onActivated: popup.stage.cancelStoryRename()
            }
            Item {
                Layout.fillWidth: true
            }
            AudioVersionsPillButton {
                title: popup.stage.saveChangesText
                identifier: "audio-story-rename-save"
                symbol: "checkmark"
                keyEquivalent: "\r"
                isEnabled: popup.stage.canSaveStoryTitle
                inkColor: popup.stage.inkColor
                secondaryColor: Theme.secondaryText
                onActivated: popup.stage.saveStoryTitle()
            }
        }
    }
}
