pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The beat editor of edit mode: a hint, the draft's beats with their move and remove controls and
// the removal confirmation, and the toolbar with Undo, Redo, Save changes and Cancel. Escape cancels, after
// asking when the draft's order was changed; the window's Undo and Redo commands act on the draft.
Rectangle {
    id: editor
    required property AudioScriptsStageViewPresenter stage

    readonly property color ink: editor.stage.inkColor
    readonly property color secondary: Theme.secondaryText

    objectName: "audio-story-beat-editor"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    implicitHeight: editor.stage.beatListHeight
    radius: 10
    color: Qt.rgba(editor.ink.r, editor.ink.g, editor.ink.b, 0.04)
    focus: true

    // Wherever the focus is: the Edit button that opened the editor has gone, and a moved beat's buttons
    // are rebuilt. A sheet or the question over the editor takes Escape itself.
    Shortcut {
        sequence: "Escape"
        enabled: editor.visible && !discardPrompt.visible
        // Nothing is lost, or nothing can be left while a save runs: no question.
        onActivated: discardPrompt.ask(editor.stage.hasBeatEdits && !editor.stage.mutationInFlight,
                                       function() { editor.stage.cancelBeatEdit() })
    }

    DiscardChangesPrompt {
        id: discardPrompt
        language: editor.stage.locale
        theme: editor.stage.theme
        subject: "changes"
    }

    // The window's Undo and Redo (and their keys) step through the draft's history.
    EditUndoTarget {
        objectName: "audio-story-edit-history"
        canUndo: editor.stage.canUndo
        canRedo: editor.stage.canRedo
        onUndoRequested: editor.stage.undoBeatEdit()
        onRedoRequested: editor.stage.redoBeatEdit()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: editor.stage.editHint
            textFormat: Text.PlainText
            color: editor.secondary
            font.pixelSize: 12
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        ListView {
            id: cards
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: editor.stage.editorRows
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            delegate: Rectangle {
                id: card
                required property int index
                required property string beatID
                required property int draftIndex
                required property string positionLabel
                required property string speaker
                required property string quote
                required property bool moveUpEnabled
                required property bool moveDownEnabled
                required property bool removeEnabled
                required property bool cancelRemovalEnabled
                required property bool isPendingRemoval
                required property string upIdentifier
                required property string downIdentifier
                required property string removeIdentifier
                required property string confirmIdentifier
                required property string cancelIdentifier

                width: cards.width
                implicitHeight: cardContent.implicitHeight + 20
                radius: 9
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                // The confirmation opens under the card's buttons; it is brought into view, however short
                // the window, so the click that asked for it visibly did something.
                onIsPendingRemovalChanged: {
                    if (card.isPendingRemoval)
                        showConfirmation.restart()
                }
                // The card grows by the confirmation.
                onHeightChanged: {
                    if (card.isPendingRemoval)
                        showConfirmation.restart()
                }
                Timer {
                    id: showConfirmation
                    interval: 0
                    onTriggered: {
                        if (!card.isPendingRemoval)
                            return
                        cards.positionViewAtIndex(card.index, ListView.Contain)
                        ScrollIntoView.show(confirmation)
                    }
                }

                // Positioners and bound widths only: a card knows its height the moment it is made. A card
                // that grew in a later layout pass made the list make and drop cards without end while it
                // was scrolled to its end.
                Column {
                    id: cardContent
                    x: 10
                    y: 10
                    width: card.width - 20
                    spacing: 8
                    Row {
                        width: cardContent.width
                        spacing: 10
                        Text {
                            width: 24
                            horizontalAlignment: Text.AlignHCenter
                            text: card.positionLabel
                            color: Theme.primaryText
                            font.pixelSize: 11
                            font.bold: true
                        }
                        Column {
                            width: cardContent.width - 34
                            spacing: 3
                            Text {
                                visible: card.speaker.length > 0
                                width: parent.width
                                text: card.speaker
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: card.quote
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Flow {
                        width: cardContent.width
                        spacing: 8
                        AudioVersionsPillButton {
                            title: editor.stage.moveUpText
                            identifier: card.upIdentifier
                            symbol: "arrow.up"
                            isEnabled: card.moveUpEnabled
                            inkColor: editor.ink
                            secondaryColor: editor.secondary
                            onActivated: editor.stage.moveBeat(card.draftIndex, -1)
                        }
                        AudioVersionsPillButton {
                            title: editor.stage.moveDownText
                            identifier: card.downIdentifier
                            symbol: "arrow.down"
                            isEnabled: card.moveDownEnabled
                            inkColor: editor.ink
                            secondaryColor: editor.secondary
                            onActivated: editor.stage.moveBeat(card.draftIndex, 1)
                        }
                        AudioVersionsPillButton {
                            title: editor.stage.removeSegmentText
                            identifier: card.removeIdentifier
                            symbol: "trash"
                            isEnabled: card.removeEnabled
                            isDestructive: true
                            inkColor: editor.ink
                            secondaryColor: editor.secondary
                            onActivated: editor.stage.requestBeatRemoval(card.beatID)
                        }
                    }
                    Row {
                        id: confirmation
                        objectName: card.confirmIdentifier + "-row"
                        visible: card.isPendingRemoval
                        leftPadding: 34
                        spacing: 8
                        AudioVersionsPillButton {
                            title: editor.stage.deleteText
                            identifier: card.confirmIdentifier
                            symbol: "trash"
                            isEnabled: card.removeEnabled
                            isDestructive: true
                            inkColor: editor.ink
                            secondaryColor: editor.secondary
                            onActivated: editor.stage.confirmBeatRemoval(card.beatID)
                        }
                        AudioVersionsPillButton {
                            title: editor.stage.cancelText
                            identifier: card.cancelIdentifier
                            symbol: "xmark"
                            isEnabled: card.cancelRemovalEnabled
                            inkColor: editor.ink
                            secondaryColor: editor.secondary
                            onActivated: editor.stage.cancelBeatRemoval()
                        }
                    }
                }
            }
        }
        AudioStudioFlowLayout {
            Layout.fillWidth: true
            spacing: 8
            AudioVersionsPillButton {
                title: editor.stage.undoText
                identifier: "audio-story-edit-undo"
                symbol: "arrow.uturn.backward"
                isEnabled: editor.stage.canUndo
                inkColor: editor.ink
                secondaryColor: editor.secondary
                onActivated: editor.stage.undoBeatEdit()
            }
            AudioVersionsPillButton {
                title: editor.stage.redoText
                identifier: "audio-story-edit-redo"
                symbol: "arrow.uturn.forward"
                isEnabled: editor.stage.canRedo
                inkColor: editor.ink
                secondaryColor: editor.secondary
                onActivated: editor.stage.redoBeatEdit()
            }
            AudioVersionsPillButton {
                title: editor.stage.saveChangesText
                identifier: "audio-story-edit-save"
                symbol: "checkmark"
                isEnabled: editor.stage.canSaveBeatEdit
                inkColor: editor.ink
                secondaryColor: editor.secondary
                onActivated: editor.stage.saveBeatEdit()
            }
            AudioVersionsPillButton {
                title: editor.stage.cancelText
                identifier: "audio-story-edit-cancel"
                symbol: "xmark"
                isEnabled: !editor.stage.mutationInFlight
                inkColor: editor.ink
                secondaryColor: editor.secondary
                onActivated: editor.stage.cancelBeatEdit()
            }
        }
    }
}
