pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The modal sheet that finds another quote for one beat and replaces the beat with it. The
// scripts stage opens and closes it; Close and Escape ask the stage to close it, Escape after
// asking when a hint is typed. Quotes and explanations come from the service, so every text is
// shown as plain text, never as markup.
Popup {
    id: popup
    required property AudioStoryAlternativeSheetPresenter sheet

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    // Inside the window whatever it holds: as tall as its content, scrolling beyond the window's
    // height less the margins.
    margins: 24
    width: parent ? Math.max(Math.min(640, parent.width - 2 * popup.margins), 0) : 640
    padding: 24
    implicitHeight: Math.max(360, column.implicitHeight + topPadding + bottomPadding)
    height: parent ? Math.min(popup.implicitHeight, parent.height - 2 * popup.margins) : popup.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(popup.margins, Math.round((parent.height - height) / 3)) : 0
    background: Rectangle {
        color: Theme.surface
    }
    onOpened: hintField.forceActiveFocus()

    function requestClose() {
        discardPrompt.ask(popup.sheet.hasTypedHint, function() { popup.sheet.close() })
    }

    DiscardChangesPrompt {
        id: discardPrompt
        language: popup.sheet.locale
        theme: Theme.theme
    }

    // The popup's single child: the sheet's column, scrolling when the window is too low for it.
    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        Keys.onEscapePressed: popup.requestClose()
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            // The popup's width from the start, so that no text is first laid out in no width at all.
            width: popup.availableWidth
            // At least the sheet's height, so that Close stays at its bottom.
            height: Math.max(implicitHeight, scroller.height)
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AudioStoryAlternativeSymbol {
                    tint: Theme.primaryText
                    size: 20
                }
                Text {
                    Layout.fillWidth: true
                    text: popup.sheet.titleText
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
            Text {
                Layout.fillWidth: true
                visible: text.length > 0
                text: popup.sheet.beatText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: popup.sheet.descriptionText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            TextField {
                id: hintField
                objectName: "audio-story-alternative-hint"
                Accessible.name: objectName
                Layout.fillWidth: true
                enabled: popup.sheet.hintEditable
                placeholderText: popup.sheet.hintPlaceholder
                text: popup.sheet.hint
                font.pixelSize: 15
                onTextEdited: popup.sheet.hint = text
                Keys.onEscapePressed: popup.requestClose()
            }
            AudioStoryAlternativeButton {
                objectName: "audio-story-alternative-search"
                text: popup.sheet.findText
                prominent: true
                tint: popup.sheet.accentColor
                enabled: popup.sheet.findEnabled
                onClicked: popup.sheet.find()
            }
            RowLayout {
                objectName: "audio-story-alternative-searching"
                Accessible.name: objectName
                Accessible.role: Accessible.StatusBar
                visible: popup.sheet.isSearching
                spacing: 8
                BusyIndicator {
                    running: popup.sheet.isSearching
                    implicitWidth: 16
                    implicitHeight: 16
                }
                Text {
                    text: popup.sheet.searchingText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                }
            }
            Rectangle {
                objectName: "audio-story-alternative-result"
                Accessible.name: objectName
                Accessible.role: Accessible.Grouping
                Layout.fillWidth: true
                visible: popup.sheet.hasCandidate
                implicitHeight: card.implicitHeight + 28
                radius: 10
                color: Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g,
                               Theme.secondaryText.b, 0.06)

                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: popup.sheet.speakerText
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Text {
                            text: popup.sheet.timeRangeText
                            textFormat: Text.PlainText
                            color: Theme.secondaryText
                            font.pixelSize: 13
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: popup.sheet.candidateText
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: popup.sheet.explanationText
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                    AudioStoryAlternativeButton {
                        objectName: "audio-story-alternative-apply"
                        text: popup.sheet.replaceText
                        prominent: true
                        tint: popup.sheet.accentColor
                        enabled: popup.sheet.replaceEnabled
                        onClicked: popup.sheet.replace()
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                visible: text.length > 0
                text: popup.sheet.staleText
                textFormat: Text.PlainText
                color: Theme.warningForeground
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "audio-story-alternative-error"
                Accessible.name: objectName
                Layout.fillWidth: true
                visible: text.length > 0
                text: popup.sheet.failureText
                textFormat: Text.PlainText
                color: Theme.warningForeground
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Item {
                Layout.fillHeight: true
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                AudioStoryAlternativeButton {
                    objectName: "audio-story-alternative-close"
                    text: popup.sheet.closeText
                    textColor: Theme.primaryText
                    borderColor: Theme.border
                    onClicked: popup.sheet.close()
                }
            }
        }
    }
}
