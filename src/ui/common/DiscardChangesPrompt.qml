import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavlin.Ui.Common

// Asks before a dialog is dismissed with typed input in it (by Escape or a click beside it). `ask(dismiss)`
// runs `dismiss` at once when there is nothing to lose, and otherwise shows the question: "Discard" runs it,
// "Keep Editing", Escape or a click beside the question leave the dialog as it was. Keep Editing holds the
// focus, so Return alone never throws the text away.
Popup {
    id: prompt
    // The interface language's raw value.
    property string language: "en"
    property string theme: "light"
    property var pendingDismiss: null
    readonly property alias texts: copy

    // `hasTypedInput` decides whether to ask; `dismiss` is the dialog's own way of closing.
    function ask(hasTypedInput, dismiss) {
        if (!hasTypedInput) {
            dismiss()
            return
        }
        prompt.pendingDismiss = dismiss
        prompt.open()
    }

    objectName: "discard-changes-prompt"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(420, parent ? parent.width - 48 : 420)
    padding: 20
    onOpened: keepButton.forceActiveFocus(Qt.OtherFocusReason)
    onClosed: prompt.pendingDismiss = null

    DiscardChangesPromptTexts {
        id: copy
        locale: prompt.language
        theme: prompt.theme
    }

    background: Rectangle {
        radius: 12
        color: copy.colors.surface
        border.width: 1
        border.color: copy.colors.border
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "discard-changes-prompt"
        Accessible.description: copy.title

        Text {
            Layout.fillWidth: true
            text: copy.title
            textFormat: Text.PlainText
            color: copy.colors.primaryText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: copy.message
            textFormat: Text.PlainText
            color: copy.colors.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "discard-changes-discard"
                text: copy.discard
                Accessible.name: objectName
                Accessible.description: copy.discard
                palette.button: copy.colors.hover
                palette.buttonText: copy.colors.errorForeground
                onClicked: {
                    const dismiss = prompt.pendingDismiss
                    prompt.close()
                    if (typeof dismiss === "function")
                        dismiss()
                }
            }
            Button {
                id: keepButton
                objectName: "discard-changes-keep-editing"
                text: copy.keepEditing
                Accessible.name: objectName
                Accessible.description: copy.keepEditing
                palette.button: copy.colors.knockout
                palette.buttonText: copy.colors.knockoutText
                onClicked: prompt.close()
            }
        }
    }
}
