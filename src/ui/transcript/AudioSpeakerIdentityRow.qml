pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// One speaker of the identity sheet: position and title, the name, role and note fields with
// their review toggles, and the AI suggestion notice while proposals are held. Edits go to the
// sheet, which hands them to its store.
ColumnLayout {
    id: row
    required property AudioSpeakerIdentitySheetPresenter sheet
    required property string speakerId
    required property int position
    required property string numberText
    required property string title
    required property string personIdentifier
    required property string nameIdentifier
    required property string roleIdentifier
    required property string shownName
    required property string note
    required property bool changesSelected
    property bool changesPending: false
    required property var roleTitles
    required property int roleIndex
    required property speakerIdentityReviewToggle nameToggle
    required property speakerIdentityReviewToggle roleToggle
    required property speakerIdentityReviewToggle noteToggle
    required property bool hasSuggestion
    required property bool hasSuggestionContext
    required property string suggestionContext
    required property string noteTitle
    required property bool noteExpanded
    property bool contextExpanded: false

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: row.numberText
            color: Theme.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        Text {
            objectName: row.personIdentifier
            Accessible.role: Accessible.StaticText
            Accessible.name: row.personIdentifier
            Accessible.description: row.title
            Layout.fillWidth: true
            text: row.title
            color: Theme.primaryText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            visible: row.changesSelected && !row.changesPending
            text: row.sheet.changesSelectedText
            color: Theme.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        Text {
            objectName: "audio-speaker-identity-pending-" + row.speakerId
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: text
            visible: row.changesPending
            text: row.sheet.changesPendingText
            color: Theme.warningForeground
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: row.sheet.nameLabel
                    color: Theme.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                AudioSpeakerIdentityReviewToggle {
                    control: row.nameToggle
                    onFlipped: row.sheet.toggle(row.speakerId, 0)
                }
            }
            TextField {
                objectName: row.nameIdentifier
                Accessible.name: row.nameIdentifier
                Accessible.description: row.sheet.nameLabel
                Layout.fillWidth: true
                placeholderText: row.sheet.namePlaceholder
                text: row.shownName
                font.pixelSize: 15
                onTextEdited: row.sheet.setName(row.speakerId, text)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: row.sheet.roleLabel
                    color: Theme.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                AudioSpeakerIdentityReviewToggle {
                    control: row.roleToggle
                    onFlipped: row.sheet.toggle(row.speakerId, 1)
                }
            }
            ComboBox {
                objectName: row.roleIdentifier
                Accessible.name: row.roleIdentifier
                Accessible.description: row.sheet.roleLabel
                Layout.fillWidth: true
                model: row.roleTitles
                currentIndex: row.roleIndex
                font.pixelSize: 15
                // A new list of roles (the placeholder goes once a role is picked) moves the box
                // to its first item: it takes the row's index again.
                onModelChanged: currentIndex = Qt.binding(() => row.roleIndex)
                onActivated: index => row.sheet.setRole(row.speakerId, index)
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: row.hasSuggestion
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AudioSpeakerIdentitySymbol {
                Layout.alignment: Qt.AlignTop
                symbol: "sparkles"
                tint: Theme.secondaryText
                size: 14
            }
            Text {
                Layout.fillWidth: true
                text: row.sheet.aiSuggestionText
                color: Theme.secondaryText
                font.pixelSize: 12
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }
        }
        AbstractButton {
            visible: row.hasSuggestionContext
            Accessible.role: Accessible.Button
            Accessible.name: row.sheet.suggestionContextTitle
            onClicked: row.contextExpanded = !row.contextExpanded
            contentItem: RowLayout {
                spacing: 4
                AudioSpeakerIdentitySymbol {
                    symbol: row.contextExpanded ? "chevron.down" : "chevron.right"
                    tint: Theme.primaryText
                    size: 10
                }
                Text {
                    text: row.sheet.suggestionContextTitle
                    color: Theme.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: row.hasSuggestionContext && row.contextExpanded
            text: row.suggestionContext
            color: Theme.primaryText
            font.pixelSize: 12
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
    }

    AbstractButton {
        objectName: "audio-speaker-identity-note-group-" + row.speakerId
        Accessible.role: Accessible.Button
        Accessible.name: objectName
        Accessible.description: row.noteTitle
        onClicked: row.sheet.setNoteExpanded(row.speakerId, !row.noteExpanded)
        contentItem: RowLayout {
            spacing: 4
            AudioSpeakerIdentitySymbol {
                symbol: row.noteExpanded ? "chevron.down" : "chevron.right"
                tint: Theme.primaryText
                size: 10
            }
            Text {
                text: row.noteTitle
                color: Theme.primaryText
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 6
        visible: row.noteExpanded
        spacing: 8
        TextArea {
            id: noteField
            objectName: "audio-speaker-identity-note-" + row.speakerId
            Accessible.name: objectName
            Accessible.description: row.sheet.notePlaceholder
            readonly property real lineHeight: fontMetrics.lineSpacing
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(contentHeight, 2 * lineHeight), 4 * lineHeight)
                                    + topPadding + bottomPadding
            placeholderText: row.sheet.notePlaceholder
            text: row.note
            wrapMode: TextEdit.Wrap
            font.pixelSize: 15
            background: Rectangle {
                radius: 6
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
            onTextChanged: if (text !== row.note) row.sheet.setNote(row.speakerId, text)

            FontMetrics {
                id: fontMetrics
                font: noteField.font
            }
        }
        AudioSpeakerIdentityReviewToggle {
            control: row.noteToggle
            onFlipped: row.sheet.toggle(row.speakerId, 2)
        }
    }
}
