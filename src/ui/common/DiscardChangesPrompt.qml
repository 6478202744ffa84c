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
    // What would be lost: "typedText", "changes" where nothing was typed (an order, a choice), or
    // "generation", a running generation's work.
    property string subject: "typedText"
    property var pendingDismiss: null
    readonly property discardChangesCopy copy: DiscardChangesPromptTexts.copy(prompt.language, prompt.theme,
                                                                              prompt.subject)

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

    background: Rectangle {
        radius: 12
        color: prompt.copy.colors.surface
        border.width: 1
        border.color: prompt.copy.colors.border
    }

    // The popup sizes itself to its single child.
    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "discard-changes-prompt"
        Accessible.description: prompt.copy.title

        Text {
            Layout.fillWidth: true
            text: prompt.copy.title
            textFormat: Text.PlainText
            color: prompt.copy.colors.primaryText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: prompt.copy.message
            textFormat: Text.PlainText
            color: prompt.copy.colors.secondaryText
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
                text: prompt.copy.discard
                Accessible.name: objectName
                Accessible.description: prompt.copy.discard
                palette.button: prompt.copy.colors.hover
                palette.buttonText: prompt.copy.colors.errorForeground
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
                text: prompt.copy.keepEditing
                Accessible.name: objectName
                Accessible.description: prompt.copy.keepEditing
                palette.button: prompt.copy.colors.knockout
                palette.buttonText: prompt.copy.colors.knockoutText
                onClicked: prompt.close()
            }
        }
    }
}
