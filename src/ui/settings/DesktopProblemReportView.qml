pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Settings

// The problem report sheet: the support channel, what the report holds and its size, and the
// actions of the chosen channel. The host shows it while the runtime's report flag is up.
Rectangle {
    id: sheet
    required property DesktopSettingsRuntime runtime
    required property TavlinPresentationSettings settings
    // Closes the sheet.
    property var dismiss: null
    readonly property alias presenter: reportPresenter

    objectName: "settings-report-sheet"
    Accessible.name: objectName
    implicitWidth: 620
    implicitHeight: column.implicitHeight + 48
    color: Theme.surface

    DesktopProblemReportPresenter {
        id: reportPresenter
        runtime: sheet.runtime
        settings: sheet.settings
        onDismissRequested: {
            if (typeof sheet.dismiss === "function")
                sheet.dismiss.call(null)
        }
    }

    component IncludedLine: RowLayout {
        id: line
        property string text
        spacing: 6
        TavlinWebsiteGlyph {
            implicitWidth: 14
            implicitHeight: 14
            role: "check"
            size: 14
            rendering: "outline"
            color: Theme.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: line.text
            color: Theme.primaryText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }

    component ChannelSegment: Button {
        id: segment
        property bool selected: false
        focusPolicy: Qt.StrongFocus
        Accessible.name: segment.text
        Accessible.checkable: true
        Accessible.checked: segment.selected
        contentItem: Text {
            text: segment.text
            color: segment.selected ? Theme.knockoutText : Theme.secondaryText
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 96
            implicitHeight: 24
            radius: 6
            color: segment.selected ? Theme.knockout : Theme.canvas
            border.width: 1
            border.color: segment.selected ? Theme.knockout : Theme.border
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: reportPresenter.title
            color: Theme.primaryText
            font.pixelSize: 24
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }

        RowLayout {
            objectName: "settings-report-channel"
            Accessible.role: Accessible.PageTabList
            Accessible.name: objectName
            spacing: 8
            Text {
                text: reportPresenter.channelLabel
                color: Theme.primaryText
                font.pixelSize: 13
            }
            ChannelSegment {
                objectName: "settings-report-channel-email"
                text: reportPresenter.emailChannelTitle
                selected: !reportPresenter.usesTelegram
                onClicked: reportPresenter.usesTelegram = false
            }
            ChannelSegment {
                objectName: "settings-report-channel-telegram"
                text: reportPresenter.telegramChannelTitle
                selected: reportPresenter.usesTelegram
                onClicked: reportPresenter.usesTelegram = true
            }
        }

        Text {
            objectName: "settings-report-explanation"
            Layout.fillWidth: true
            text: reportPresenter.explanation
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            radius: 9
            color: Theme.canvas
            border.width: 1
            border.color: Theme.border

            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: descriptionEditor
                    objectName: "settings-report-description"
                    Accessible.name: objectName
                    text: sheet.runtime.reportDescription
                    onTextChanged: {
                        if (descriptionEditor.text !== sheet.runtime.reportDescription)
                            sheet.runtime.reportDescription = descriptionEditor.text
                    }
                    color: Theme.primaryText
                    font.pixelSize: 13
                    padding: 7
                    wrapMode: TextEdit.Wrap
                    background: null
                }
            }
            Text {
                objectName: "settings-report-description-placeholder"
                x: 13
                y: 15
                visible: reportPresenter.showsPlaceholder
                text: reportPresenter.descriptionPlaceholder
                color: Theme.tertiaryText
                font.pixelSize: 13
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: reportPresenter.disclosureHeading
                color: Theme.primaryText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
            }
            IncludedLine {
                Layout.fillWidth: true
                text: reportPresenter.includesApp
            }
            IncludedLine {
                Layout.fillWidth: true
                text: reportPresenter.includesConnectors
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: audioLine.implicitHeight
                visible: reportPresenter.showsAudioLoop
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "settings-report-includes-audio-loop"
                    accessibilityLabel: reportPresenter.includesAudioLoop
                }
                IncludedLine {
                    id: audioLine
                    width: parent.width
                    text: reportPresenter.includesAudioLoop
                }
            }
            CheckBox {
                id: timelineToggle
                objectName: "settings-report-include-timeline"
                Accessible.name: objectName
                visible: reportPresenter.showsTimelineToggle
                text: reportPresenter.includesTimelineTitle
                // The runtime holds the state; a click only asks it to change.
                checked: sheet.runtime.includesTimeline
                nextCheckState: function () { return timelineToggle.checkState }
                onClicked: sheet.runtime.includesTimeline = !sheet.runtime.includesTimeline
                font.pixelSize: 12
                contentItem: Text {
                    leftPadding: timelineToggle.indicator.width + timelineToggle.spacing
                    text: timelineToggle.text
                    color: Theme.primaryText
                    font.pixelSize: 12
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: reportPresenter.privacyNote
            color: Theme.tertiaryText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }

        RowLayout {
            objectName: "settings-report-telegram-row"
            Layout.fillWidth: true
            visible: reportPresenter.showsTelegramRow
            DesktopSettingsNativeButton {
                visible: reportPresenter.showsShowFile
                coordinator: reportPresenter.showFileButton
            }
            Item { Layout.fillWidth: true }
            DesktopSettingsNativeButton {
                coordinator: reportPresenter.linkTelegramButton
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "settings-report-byte-count"
                Accessible.name: objectName
                text: reportPresenter.sizeLine
                color: Theme.tertiaryText
                font.pixelSize: 11
            }
            Item { Layout.fillWidth: true }
            DesktopSettingsNativeButton {
                coordinator: reportPresenter.cancelButton
            }
            DesktopSettingsNativeButton {
                coordinator: reportPresenter.sendButton
            }
        }

        Text {
            objectName: "settings-report-send-unavailable"
            Layout.fillWidth: true
            visible: reportPresenter.statusKind === "email"
            text: reportPresenter.statusLine
            horizontalAlignment: Text.AlignRight
            color: Theme.tertiaryText
            font.pixelSize: 11
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "settings-report-telegram-failure"
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: reportPresenter.statusKind === "telegram"
            text: reportPresenter.statusLine
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }
}
