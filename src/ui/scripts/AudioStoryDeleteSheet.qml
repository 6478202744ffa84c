import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The delete dialog of a version: the question naming it, Cancel (Escape, not while a write runs)
// and Delete.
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
    readonly property bool presented: popup.stage.isDeletePresented
    onPresentedChanged: popup.presented ? popup.open() : popup.close()
    Component.onCompleted: if (popup.presented) popup.open()
    // Dismissed by any means.
    onClosed: if (popup.presented) popup.stage.cancelStoryDelete()
    background: Rectangle {
        color: Theme.surface
        radius: 10
    }

    contentItem: ColumnLayout {
        objectName: "audio-story-delete-sheet"
        Accessible.role: Accessible.Dialog
        Accessible.name: objectName
        spacing: 16

        Text {
            text: popup.stage.deleteTitle
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "audio-story-delete-message"
            Accessible.name: objectName
            Accessible.description: text
            Layout.fillWidth: true
            text: popup.stage.deleteMessage
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            AudioVersionsPillButton {
                title: popup.stage.cancelText
                identifier: "audio-story-delete-cancel"
                symbol: "xmark"
                keyEquivalent: "\x1b"
                isEnabled: popup.stage.deleteCancelEnabled
                inkColor: popup.stage.inkColor
                secondaryColor: Theme.secondaryText
                onActivated: popup.stage.cancelStoryDelete()
            }
            Item {
                Layout.fillWidth: true
            }
            AudioVersionsPillButton {
                title: popup.stage.deleteText
                identifier: "audio-story-delete-confirm"
                symbol: "trash"
                isDestructive: true
                isEnabled: popup.stage.canMutateStory
                inkColor: popup.stage.inkColor
                secondaryColor: Theme.secondaryText
                onActivated: popup.stage.confirmStoryDelete()
            }
        }
    }
}
