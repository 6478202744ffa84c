pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The modal sheet that finds a further quote of the file and puts it into the open story: at
// the end, after a beat or in place of a beat. The scripts stage opens and closes it; Cancel and
// Escape ask the stage to close it (Escape after asking when a search is typed), Return commits
// while the commit button is enabled. In a window too low for it, the sheet keeps inside the
// window and its content scrolls above the buttons. Quotes and transcript texts are shown as
// plain text, never as markup.
Popup {
    id: popup
    required property AudioStoryQuoteDiscoverySheetPresenter sheet
    // The search field's focus; taken when the sheet opens, so typing searches at once.
    property bool searchFocused: false

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    margins: 12
    width: parent ? Math.max(Math.min(700, parent.width - 2 * popup.margins), 0) : 700
    padding: 20
    implicitHeight: Math.max(560, content.implicitHeight + buttons.implicitHeight + column.spacing + topPadding
                             + bottomPadding)
    height: parent ? Math.min(popup.implicitHeight, parent.height - 2 * popup.margins) : popup.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(popup.margins, Math.round((parent.height - height) / 3)) : 0
    background: Rectangle {
        color: Theme.surface
    }
    onOpened: popup.searchFocused = true
    onSearchFocusedChanged: {
        if (popup.searchFocused)
            searchField.forceActiveFocus()
    }

    function commitIfEnabled() {
        if (popup.sheet.commitEnabled)
            popup.sheet.commit()
    }

    function requestCancel() {
        discardPrompt.ask(popup.sheet.hasTypedQuery, function() { popup.sheet.cancel() })
    }

    DiscardChangesPrompt {
        id: discardPrompt
        language: popup.sheet.locale
        theme: Theme.theme
    }

    // The popup's single child: the scrolling content over the button row.
    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 14
        Keys.onEscapePressed: popup.requestCancel()
        Keys.onReturnPressed: popup.commitIfEnabled()
        Keys.onEnterPressed: popup.commitIfEnabled()

        Flickable {
            id: scroller
            objectName: "audio-story-quote-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: content
                width: scroller.width
                // At least the view's height, so that the results take what the sheet has to give.
                height: Math.max(implicitHeight, scroller.height)
                spacing: 14

                Text {
                    Layout.fillWidth: true
                    text: popup.sheet.titleText
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: popup.sheet.destinationLabel
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 13
                    }
                    ComboBox {
                        objectName: "audio-story-quote-destination"
                        Accessible.name: objectName
                        Accessible.description: popup.sheet.destinationLabel
                        Layout.fillWidth: true
                        enabled: popup.sheet.destinationEnabled
                        model: popup.sheet.destinationLabels
                        currentIndex: popup.sheet.destinationIndex
                        onActivated: index => popup.sheet.selectDestination(index)
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: popup.sheet.hintText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                TextField {
                    id: searchField
                    objectName: "audio-story-quote-search"
                    Accessible.name: objectName
                    Layout.fillWidth: true
                    placeholderText: popup.sheet.searchPlaceholder
                    text: popup.sheet.query
                    font.pixelSize: 13
                    onTextEdited: popup.sheet.query = text
                    onActiveFocusChanged: popup.searchFocused = activeFocus
                    Keys.onEscapePressed: popup.requestCancel()
                    Keys.onReturnPressed: popup.commitIfEnabled()
                    Keys.onEnterPressed: popup.commitIfEnabled()
                }

                RowLayout {
                    objectName: "audio-story-quote-loading"
                    Accessible.name: objectName
                    Accessible.description: popup.sheet.loadingText
                    Accessible.role: Accessible.StatusBar
                    visible: popup.sheet.phaseArea === "loading"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 220
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    Item {
                        Layout.fillWidth: true
                    }
                    BusyIndicator {
                        running: parent.visible
                        implicitWidth: 20
                        implicitHeight: 20
                    }
                    Text {
                        text: popup.sheet.loadingText
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 13
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                RowLayout {
                    objectName: "audio-story-quote-state"
                    Accessible.name: objectName
                    Accessible.description: popup.sheet.stateText
                    Accessible.role: Accessible.StaticText
                    visible: popup.sheet.phaseArea === "state"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 220
                    spacing: 6
                    Item {
                        Layout.fillWidth: true
                    }
                    AudioStoryQuoteDiscoverySymbol {
                        symbol: popup.sheet.stateSymbol
                        tint: stateLabel.color
                    }
                    Text {
                        id: stateLabel
                        text: popup.sheet.stateText
                        textFormat: Text.PlainText
                        color: popup.sheet.stateIsWarning ? popup.sheet.warningColor : Theme.secondaryText
                        font.pixelSize: 13
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                RowLayout {
                    visible: popup.sheet.phaseArea === "ready"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 14

                    ListView {
                        id: results
                        objectName: "audio-story-quote-results"
                        Accessible.name: objectName
                        Accessible.role: Accessible.List
                        Layout.minimumWidth: 330
                        Layout.preferredWidth: 330
                        Layout.minimumHeight: 260
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop
                        clip: true
                        model: popup.sheet.rows
                        currentIndex: popup.sheet.selectedRow
                        keyNavigationEnabled: false
                        Keys.onUpPressed: popup.sheet.selectRow(Math.max(0, popup.sheet.selectedRow - 1))
                        Keys.onDownPressed: popup.sheet.selectRow(Math.min(results.count - 1, popup.sheet.selectedRow + 1))
                        Keys.onDeletePressed: popup.sheet.selectRow(-1)
                        delegate: Rectangle {
                            id: row
                            required property var modelData
                            required property int index
                            readonly property bool selected: row.index === popup.sheet.selectedRow

                            objectName: row.modelData.identifier
                            Accessible.name: row.modelData.identifier
                            Accessible.description: row.modelData.speaker + ", " + row.modelData.timeRange + ", "
                                                    + row.modelData.text
                            Accessible.role: Accessible.ListItem
                            width: ListView.view.width
                            implicitHeight: rowColumn.implicitHeight + 8
                            radius: 6
                            color: row.selected ? Qt.rgba(popup.sheet.accentColor.r, popup.sheet.accentColor.g,
                                                          popup.sheet.accentColor.b, 0.16) : "transparent"

                            ColumnLayout {
                                id: rowColumn
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.leftMargin: 6
                                anchors.rightMargin: 6
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text {
                                        text: row.modelData.speaker
                                        textFormat: Text.PlainText
                                        color: Theme.primaryText
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    Text {
                                        text: row.modelData.timeRange
                                        textFormat: Text.PlainText
                                        color: Theme.secondaryText
                                        font.pixelSize: 10
                                    }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.text
                                    textFormat: Text.PlainText
                                    color: Theme.primaryText
                                    font.pixelSize: 13
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                }
                            }
                            TapHandler {
                                onTapped: {
                                    results.forceActiveFocus()
                                    popup.sheet.selectRow(row.index)
                                }
                            }
                        }
                    }

                    Item {
                        Layout.minimumWidth: 220
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: Math.max(260, context.implicitHeight)

                        Text {
                            visible: !popup.sheet.hasContext
                            anchors.left: parent.left
                            anchors.right: parent.right
                            height: Math.max(260, implicitHeight)
                            text: popup.sheet.hintText
                            textFormat: Text.PlainText
                            color: Theme.secondaryText
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }

                        ColumnLayout {
                            id: context
                            objectName: "audio-story-quote-context"
                            Accessible.name: objectName
                            Accessible.role: Accessible.Grouping
                            visible: popup.sheet.hasContext
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            spacing: 10

                            Text {
                                text: popup.sheet.contextHeading
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                            ColumnLayout {
                                objectName: "audio-story-quote-context-before"
                                visible: popup.sheet.hasBefore
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    text: popup.sheet.beforeLabel
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: popup.sheet.beforeText
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: quoteText.implicitHeight + 20
                                radius: 8
                                color: Qt.rgba(popup.sheet.accentColor.r, popup.sheet.accentColor.g,
                                               popup.sheet.accentColor.b, 0.08)
                                Text {
                                    id: quoteText
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    text: popup.sheet.contextQuoteText
                                    textFormat: Text.PlainText
                                    color: Theme.primaryText
                                    font.pixelSize: 13
                                    font.weight: Font.Medium
                                    wrapMode: Text.Wrap
                                }
                            }
                            ColumnLayout {
                                objectName: "audio-story-quote-context-after"
                                visible: popup.sheet.hasAfter
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    text: popup.sheet.afterLabel
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: popup.sheet.afterText
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    objectName: "audio-story-quote-error"
                    Accessible.name: objectName
                    Accessible.description: popup.sheet.feedbackText
                    Accessible.role: Accessible.StaticText
                    visible: popup.sheet.feedbackText.length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    AudioStoryQuoteDiscoverySymbol {
                        Layout.alignment: Qt.AlignTop
                        symbol: "exclamationmark.triangle.fill"
                        tint: popup.sheet.warningColor
                    }
                    Text {
                        Layout.fillWidth: true
                        text: popup.sheet.feedbackText
                        textFormat: Text.PlainText
                        color: popup.sheet.warningColor
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }

                Item {
                    Layout.fillHeight: true
                    visible: popup.sheet.phaseArea !== "ready"
                }
            }
        }

        RowLayout {
            id: buttons
            Layout.fillWidth: true
            AudioStoryAlternativeButton {
                objectName: "audio-story-quote-cancel"
                text: popup.sheet.cancelText
                textColor: Theme.primaryText
                borderColor: Theme.border
                onClicked: popup.sheet.cancel()
            }
            Item {
                Layout.fillWidth: true
            }
            AudioStoryAlternativeButton {
                objectName: "audio-story-quote-acknowledge-conflict"
                visible: popup.sheet.showsAcknowledge
                text: popup.sheet.acknowledgeText
                textColor: Theme.primaryText
                borderColor: Theme.border
                onClicked: popup.sheet.acknowledgeConflict()
            }
            AudioStoryAlternativeButton {
                objectName: "audio-story-quote-commit"
                text: popup.sheet.commitText
                prominent: true
                tint: popup.sheet.accentColor
                enabled: popup.sheet.commitEnabled
                onClicked: popup.sheet.commit()
            }
        }
    }
}
