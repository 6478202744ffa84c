pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The parameters card's content: film length and amount of speech, the story direction as one
// card per preset, and the collapsible story notes.
ColumnLayout {
    id: card
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: card.presenter.parameters
    readonly property bool hidden: card.presenter.isAccessibilityHidden

    spacing: 0

    GeneratorControlsLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 8

        ColumnLayout {
            spacing: 8
            Text {
                text: card.value.lengthTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            RowLayout {
                objectName: "audio-studio-film-length"
                Accessible.name: objectName
                Accessible.role: Accessible.Grouping
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: card.value.filmLengths
                    delegate: GeneratorChoiceCard {
                        id: length
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop
                        choice: length.modelData
                        isAccessibilityHidden: card.hidden
                        onChosen: card.presenter.selectFilmLength(length.modelData.value)
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 8
            Text {
                text: card.value.densityTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            RowLayout {
                objectName: "audio-studio-dialogue-density"
                Accessible.name: objectName
                Accessible.role: Accessible.Grouping
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: card.value.densities
                    delegate: GeneratorChoiceCard {
                        id: density
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop
                        choice: density.modelData
                        isAccessibilityHidden: card.hidden
                        onChosen: card.presenter.selectDensity(density.modelData.value)
                    }
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 8

        WebsiteProjectLayoutFrameProbe {
            Layout.fillWidth: true
            Layout.preferredHeight: 0
            identifier: "audio-studio-direction-card"
        }
        Text {
            text: card.value.directionTitle
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        AudioWorkspaceEagerAdaptiveGrid {
            Layout.fillWidth: true
            spacing: 8
            minimumColumnWidth: card.value.directionMinimumColumnWidth
            Repeater {
                model: card.value.directions
                delegate: GeneratorChoiceCard {
                    id: direction
                    required property var modelData
                    choice: direction.modelData
                    isAccessibilityHidden: card.hidden
                    onChosen: card.presenter.selectDirection(direction.modelData.value)
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: notesHeader.implicitHeight + 16

        GeneratorCollapsibleSectionHeader {
            id: notesHeader
            x: 18
            y: 8
            width: parent.width - 36
            symbol: "square.and.pencil"
            title: card.value.notesTitle
            subtitle: card.value.notesSubtitle
            isOpen: card.value.notesExpanded
        }
        AudioWorkspaceHitControl {
            anchors.fill: parent
            title: card.value.notesTitle
            identifier: "generator-notes-toggle"
            isSelected: card.value.notesExpanded
            isAccessibilityHidden: card.hidden
            onActivated: card.presenter.toggleNotes()
        }
    }
    Rectangle {
        visible: card.value.notesExpanded
        Layout.fillWidth: true
        Layout.preferredHeight: 85 + 20
        radius: 8
        color: Theme.canvas

        ScrollView {
            anchors.fill: parent
            anchors.margins: 10
            // The notes wrap at the view's width: their width never follows their own text.
            contentWidth: availableWidth
            TextArea {
                id: notes
                objectName: "audio-studio-notes"
                Accessible.name: objectName
                Accessible.description: card.value.wishesPlaceholder
                text: card.value.wishes
                readOnly: !card.value.notesEditable
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: Theme.primaryText
                font.pixelSize: 14
                padding: 0
                background: Item {}
                onTextChanged: {
                    if (notes.activeFocus)
                        card.presenter.setWishes(notes.text);
                }
            }
        }
    }
}
