pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The body of the speaker identity sheet: header, notices, the speaker list and the action bar. Escape
// closes it, after asking when names or roles were changed and not saved.
ColumnLayout {
    id: content
    required property AudioSpeakerIdentitySheetPresenter sheet

    spacing: 12
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "audio-speaker-identity-sheet"
    Keys.onEscapePressed: discardPrompt.ask(content.sheet.hasUnsavedChanges, function() { content.sheet.requestClose() })

    DiscardChangesPrompt {
        id: discardPrompt
        language: content.sheet.locale
        theme: Theme.theme
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: content.sheet.headingText
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Button {
            objectName: "audio-speaker-identity-close"
            Accessible.name: objectName
            Accessible.description: content.sheet.closeText
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            enabled: content.sheet.closeEnabled
            hoverEnabled: true
            ToolTip.text: content.sheet.closeText
            ToolTip.visible: hovered
            ToolTip.delay: 600
            background: Item {}
            contentItem: Item {
                AudioSpeakerIdentitySymbol {
                    anchors.centerIn: parent
                    symbol: "xmark"
                    tint: Theme.primaryText
                    size: 14
                }
            }
            onClicked: content.sheet.requestClose()
        }
    }

    Text {
        Layout.fillWidth: true
        text: content.sheet.introText
        color: Theme.secondaryText
        font.pixelSize: 12
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }

    RowLayout {
        visible: content.sheet.isBusy
        spacing: 8
        BusyIndicator {
            running: content.sheet.isBusy
            implicitWidth: 16
            implicitHeight: 16
        }
        Text {
            objectName: "audio-speaker-identity-busy"
            text: content.sheet.busyText
            color: Theme.primaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    Text {
        objectName: "audio-speaker-identity-error"
        Accessible.role: Accessible.StaticText
        Accessible.name: objectName
        Accessible.description: text
        Layout.fillWidth: true
        visible: text.length > 0
        text: content.sheet.failureText
        color: content.sheet.noticeColor
        font.pixelSize: 12
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "audio-speaker-identity-reload"
        Accessible.name: objectName
        Accessible.description: text
        visible: content.sheet.showsReload
        enabled: !content.sheet.isBusy
        text: content.sheet.reloadTitle
        onClicked: content.sheet.reload()
    }

    ScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 12

            Text {
                objectName: "audio-speaker-identity-empty"
                Layout.fillWidth: true
                visible: content.sheet.showsNoSpeakers
                text: content.sheet.noSpeakersText
                color: Theme.primaryText
                wrapMode: Text.Wrap
            }

            ColumnLayout {
                objectName: "audio-speaker-identity-proposal-notes"
                Layout.fillWidth: true
                visible: content.sheet.showsProposalNotes
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: content.sheet.proposalIntro
                    color: Theme.secondaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: content.sheet.proposalEntries
                    ColumnLayout {
                        id: entry
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 2
                        Repeater {
                            model: entry.modelData.lines
                            Text {
                                required property var modelData
                                Layout.fillWidth: true
                                text: modelData.text
                                color: modelData.isNotice ? content.sheet.noticeColor
                                                          : Theme.secondaryText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            Repeater {
                model: content.sheet.rows
                Rectangle {
                    id: frame
                    required property var model
                    required property string rowProbeIdentifier
                    Layout.fillWidth: true
                    implicitHeight: rowContent.implicitHeight + 24
                    radius: 10
                    color: Theme.canvas
                    border.width: 1
                    border.color: Theme.border

                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: frame.rowProbeIdentifier
                    }
                    AudioSpeakerIdentityRow {
                        id: rowContent
                        anchors.fill: parent
                        anchors.margins: 12
                        enabled: content.sheet.canEdit
                        sheet: content.sheet
                        speakerId: frame.model.speakerId
                        position: frame.model.position
                        numberText: frame.model.numberText
                        title: frame.model.title
                        personIdentifier: frame.model.personIdentifier
                        nameIdentifier: frame.model.nameIdentifier
                        roleIdentifier: frame.model.roleIdentifier
                        shownName: frame.model.shownName
                        note: frame.model.note
                        changesSelected: frame.model.changesSelected
                        changesPending: frame.model.changesPending
                        roleTitles: frame.model.roleTitles
                        roleIndex: frame.model.roleIndex
                        nameToggle: frame.model.nameToggle
                        roleToggle: frame.model.roleToggle
                        noteToggle: frame.model.noteToggle
                        hasSuggestion: frame.model.hasSuggestion
                        hasSuggestionContext: frame.model.hasSuggestionContext
                        suggestionContext: frame.model.suggestionContext
                        noteTitle: frame.model.noteTitle
                        noteExpanded: frame.model.noteExpanded
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "audio-speaker-identity-selection-summary"
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: text
            Layout.fillWidth: true
            text: content.sheet.summaryText
            color: Theme.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Button {
            id: identify
            objectName: "audio-speaker-identity-identify"
            Accessible.name: objectName
            Accessible.description: text
            flat: true
            enabled: content.sheet.identifyEnabled
            text: content.sheet.identifyTitle
            font.pixelSize: 13
            font.weight: Font.DemiBold
            hoverEnabled: true
            ToolTip.text: content.sheet.identifyHelp
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: content.sheet.identify()

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                z: -1
                identifier: "audio-speaker-identity-identify-frame"
                accessibilityLabel: content.sheet.identifyEnabled ? "enabled" : "disabled"
            }
        }
        Button {
            objectName: "audio-speaker-identity-discard"
            Accessible.name: objectName
            Accessible.description: text
            flat: true
            visible: content.sheet.hasUnsavedChanges
            enabled: !content.sheet.isBusy
            text: content.sheet.discardTitle
            font.pixelSize: 13
            font.weight: Font.DemiBold
            onClicked: content.sheet.discard()
        }
        Item {
            Layout.fillWidth: true
        }
        Item {
            implicitWidth: save.implicitWidth
            implicitHeight: save.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-speaker-identity-save-frame"
                accessibilityLabel: content.sheet.canSave ? "enabled" : "disabled"
            }
            TavlinClayMetalButton {
                id: save
                anchors.fill: parent
                title: content.sheet.saveTitle
                identifier: "audio-speaker-identity-save"
                showsArrow: false
                isEnabled: content.sheet.canSave
                metricsTextSize: 14
                metricsHorizontalPadding: 20
                metricsHeight: 40
                metricsCornerRadius: 8
                helpText: content.sheet.saveHelp
                onAction: content.sheet.save()
            }
        }
    }
}
