pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// The upper card of the generation overlay: the state glyph, badge and stage, the activity list with
// the pool warning, the model notes, the stop message and support detail of a settled generation,
// and the beat count with retry. A running generation's cancel stands at the status heading.
Item {
    id: card
    required property ScenarioGenerationOverlayPresenter presenter
    readonly property generationColors colors: card.presenter.colors

    implicitHeight: stack.implicitHeight + 36

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: card.colors.cardOutline
        Accessible.ignored: true
    }

    ScenarioGenerationCardBackground {
        anchors.fill: parent
        colors: card.colors
        shadowOpacity: card.colors.dark ? 0.36 : 0.14
        shadowRadius: 24
        shadowOffset: 12
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-status-frame"
    }

    ColumnLayout {
        id: stack
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: card.presenter.badgeIdentifier
                accessibilityLabel: card.presenter.badgeText
            }
            RowLayout {
                id: header
                anchors.fill: parent
                spacing: 10

                ScenarioGenerationSymbol {
                    visible: card.presenter.isSettled
                    symbol: "exclamationmark.triangle"
                    tint: card.colors.accent
                    size: 15
                }
                ScenarioGenerationPulseGlyph {
                    visible: !card.presenter.isSettled
                    frame: card.presenter.pulseFrame
                    colors: card.colors
                }
                Text {
                    objectName: card.presenter.badgeIdentifier
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.presenter.badgeIdentifier
                    Accessible.description: card.presenter.badgeText
                    // The badge is short and keeps its whole width; the stage beside it gives way.
                    Layout.minimumWidth: Math.ceil(implicitWidth)
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: card.presenter.badgeText
                    color: card.colors.primaryText
                    font.family: "monospace"
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1.25
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ScenarioGenerationSymbol {
                    visible: !card.presenter.isSettled
                    symbol: "chevron.right"
                    tint: card.colors.accent
                    size: 10
                    lineWidth: 2.6
                }
                ScenarioGenerationStageLabel {
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.fillWidth: true
                    title: card.presenter.stageText
                    colors: card.colors
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                }
                ScenarioGenerationSymbol {
                    visible: card.presenter.isSettled
                    symbol: "stop.circle"
                    tint: card.colors.secondaryText
                    size: 15
                }
                BusyIndicator {
                    objectName: "audio-studio-generation-progress-indicator"
                    visible: !card.presenter.isSettled && card.presenter.animatesChanges
                    running: visible
                    Accessible.ignored: true
                    implicitWidth: 16
                    implicitHeight: 16
                    palette.dark: card.colors.accent
                }
                ScenarioGenerationSymbol {
                    objectName: "audio-studio-generation-progress-ellipsis"
                    visible: !card.presenter.isSettled && !card.presenter.animatesChanges
                    symbol: "ellipsis"
                    tint: card.colors.accent
                    size: 15
                    lineWidth: 2.6
                }
            }
        }

        Divider {}

        ColumnLayout {
            id: statusBlock
            Layout.fillWidth: true
            spacing: 0

            Item {
                objectName: "audio-studio-generation-status"
                Accessible.role: Accessible.StaticText
                Accessible.name: "audio-studio-generation-status"
                Accessible.description: card.presenter.activityAccessibilityLabel
                Layout.fillWidth: true
                implicitHeight: activity.implicitHeight

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-status-body-frame"
                }
                Column {
                    id: activity
                    width: parent.width
                    spacing: 7

                    Text {
                        id: activityHeading
                        width: activity.width - (cancelButton.visible ? cancelButton.width + 10 : 0)
                        text: card.presenter.activityHeading
                        color: card.colors.secondaryText
                        font.family: "monospace"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.8
                        Accessible.ignored: true
                    }
                    ScenarioGenerationRowList {
                        objectName: "audio-studio-generation-status-rows"
                        width: activity.width
                        rows: card.presenter.activityRows
                        colors: card.colors
                        animates: card.presenter.animatesChanges
                        dimsOthers: true
                        maximumLineCount: 1
                    }
                }
            }
            Item {
                visible: card.presenter.showsPoolWarning
                Layout.fillWidth: true
                implicitHeight: 22

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-pool-warning-frame"
                }
                ScenarioGenerationInlineWarning {
                    anchors.fill: parent
                    text: card.presenter.poolWarningText
                    identifier: "audio-studio-generation-pool-warning"
                    colors: card.colors
                }
            }
        }

        Divider {
            visible: card.presenter.showsModelNotes
        }
        Repeater {
            model: card.presenter.showsModelNotes ? 1 : 0
            ScenarioGenerationThoughtQueue {
                Layout.fillWidth: true
                presenter: card.presenter.thoughts
            }
        }

        Divider {
            visible: card.presenter.showsStopMessage
        }
        Item {
            objectName: "audio-versions-generation-failure-message"
            Accessible.role: Accessible.StaticText
            Accessible.name: "audio-versions-generation-failure-message"
            Accessible.description: card.presenter.stopMessage
            visible: card.presenter.showsStopMessage
            Layout.fillWidth: true
            implicitHeight: message.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-generation-terminal-message-frame"
            }
            RowLayout {
                id: message
                anchors.fill: parent
                spacing: 8

                ScenarioGenerationSymbol {
                    Layout.alignment: Qt.AlignTop
                    symbol: "exclamationmark.triangle"
                    tint: card.colors.primaryText
                    size: 15
                }
                Text {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: card.presenter.stopMessage
                    textFormat: Text.PlainText
                    color: card.colors.primaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    wrapMode: Text.WordWrap
                    Accessible.ignored: true
                }
            }
        }

        Divider {
            visible: card.presenter.showsSupportDetail
        }
        Item {
            visible: card.presenter.showsSupportDetail
            Layout.fillWidth: true
            implicitHeight: supportDetail.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-generation-failure-support-detail-frame"
            }
            ScenarioGenerationSupportDetailProductView {
                id: supportDetail
                anchors.fill: parent
                text: card.presenter.supportDetail
                colors: card.colors
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Text {
                visible: card.presenter.showsBeatCount
                text: card.presenter.beatCountText
                color: card.colors.secondaryText
                font.pixelSize: 11
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-beats-received"
                    accessibilityLabel: card.presenter.beatCountText
                }
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: 1
            }
            Button {
                id: retryButton
                objectName: "audio-versions-generation-retry-button"
                visible: card.presenter.actionKind === "retry"
                enabled: card.presenter.retryEnabled
                text: card.presenter.retryTitle
                focusPolicy: Qt.StrongFocus
                font.pixelSize: 12
                font.weight: Font.DemiBold
                horizontalPadding: 12
                opacity: retryButton.enabled ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: retryButton.objectName
                Accessible.description: retryButton.text
                contentItem: Text {
                    text: retryButton.text
                    font: retryButton.font
                    color: card.colors.accentText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 26
                    radius: 6
                    color: card.colors.accent
                    border.width: retryButton.visualFocus ? 2 : 0
                    border.color: card.colors.primaryText
                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: "audio-versions-generation-retry-button-frame"
                    }
                }
                onClicked: card.presenter.retry()
            }
        }
    }

    // Cancel stands at the end of the status heading, whose place the header alone decides: the card
    // grows below it and never moves it.
    ScenarioGenerationCancelButton {
        id: cancelButton
        x: stack.x + stack.width - width
        y: stack.y + statusBlock.y + (activityHeading.height - height) / 2
        visible: card.presenter.actionKind === "cancel"
        title: card.presenter.cancelTitle
        colors: card.colors
        onInvoked: card.presenter.cancel()

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-studio-generation-cancel-frame"
        }
    }

    // Escape stops a running generation too, once the user says so: the work so far is lost.
    Shortcut {
        sequence: "Escape"
        enabled: card.visible && card.presenter.actionKind === "cancel" && !stopPrompt.visible
        onActivated: stopPrompt.ask(true, function() { card.presenter.cancel() })
    }
    DiscardChangesPrompt {
        id: stopPrompt
        objectName: "audio-studio-generation-stop-prompt"
        language: card.presenter.locale
        theme: card.presenter.theme
        subject: "generation"
    }
}
