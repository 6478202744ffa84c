pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The summary's primary area: prepare, the preparation in progress, deliver the prepared timeline,
// reconnect the exact timeline, retry, or the recovery of a refusal; otherwise the disabled button.
ColumnLayout {
    id: section
    required property ExportHost presenter
    readonly property audioExportSummary summary: section.presenter.summary
    readonly property bool isAction: section.summary.primaryKind === "action"
    readonly property string actionState: section.isAction ? section.summary.actionState : ""

    spacing: 8

    component PrimaryButton: TavlinClayMetalButton {
        required property string buttonTitle
        required property string buttonIdentifier
        required property bool buttonEnabled
        title: buttonTitle
        identifier: buttonIdentifier
        isEnabled: buttonEnabled
        showsArrow: true
        wrapsTitle: true
        Layout.maximumWidth: section.width
        metricsTextSize: 15
        metricsHorizontalPadding: 24
        metricsHeight: 42
        metricsCornerRadius: 10
    }

    // Prepare, and deliver once prepared.
    Repeater {
        model: section.actionState === "idle" || section.actionState === "ready" ? 1 : 0
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: section.actionState === "ready" ? 1 : 0
                RowLayout {
                    spacing: 6
                    AudioExportSymbol {
                        symbol: "checkmark.circle.fill"
                        size: 15
                        tint: Theme.successForeground
                    }
                    Text {
                        text: section.summary.readyText
                        textFormat: Text.PlainText
                        color: Theme.successForeground
                        font.pixelSize: 13
                    }
                }
            }
            PrimaryButton {
                buttonTitle: section.summary.primaryTitle
                buttonIdentifier: "audio-export-primary"
                buttonEnabled: section.summary.primaryEnabled
                reservedTitle: section.summary.primaryTitleReserve
                onAction: {
                    if (section.actionState === "ready")
                        section.presenter.deliverPreparedExport()
                    else
                        section.presenter.prepareExport()
                }
            }
        }
    }

    Repeater {
        model: section.actionState === "loading" ? 1 : 0
        RowLayout {
            spacing: 8
            BusyIndicator {
                running: true
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
            Text {
                text: section.summary.creatingText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
            }
            Item {
                Layout.fillWidth: true
            }
            AudioExportButton {
                text: section.summary.cancelTitle
                onClicked: section.presenter.cancelPreparation()
            }
        }
    }

    Repeater {
        model: section.actionState === "failed" ? 1 : 0
        RowLayout {
            spacing: 8
            AudioExportSymbol {
                symbol: "exclamationmark.triangle"
                size: 15
                tint: Theme.warningForeground
            }
            Text {
                Layout.fillWidth: true
                text: section.summary.failedText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.warningForeground
                font.pixelSize: 13
            }
            AudioExportButton {
                text: section.summary.retryTitle
                onClicked: section.presenter.prepareExport()
            }
        }
    }

    Repeater {
        model: section.actionState === "recoveryRequired" ? 1 : 0
        ColumnLayout {
            Layout.maximumWidth: 460
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: section.summary.recoveryText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font.pixelSize: 14
            }
            Repeater {
                model: section.summary.recoveryButtonTitle.length > 0 ? 1 : 0
                AudioExportButton {
                    identifier: section.summary.recoveryButtonIdentifier
                    text: section.summary.recoveryButtonTitle
                    font.pixelSize: 14
                    onClicked: section.presenter.retryRecovery()
                }
            }
        }
    }

    // The exact timeline must be reconnected: prominent in the export's own state, plain otherwise.
    Repeater {
        model: section.actionState === "reconnectRequired" || section.summary.primaryKind === "reconnect" ? 1 : 0
        AudioExportButton {
            identifier: "audio-export-reconnect-timeline"
            buttonStyle: section.actionState === "reconnectRequired" ? "borderedProminent" : "default"
            text: section.summary.reconnectTitle
            enabled: section.summary.reconnectEnabled
            onClicked: section.presenter.reconnectTimeline()
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-reconnect-timeline"
                accessibilityLabel: section.summary.reconnectTitle
            }
        }
    }

    Repeater {
        model: section.summary.primaryKind === "unavailable" ? 1 : 0
        PrimaryButton {
            buttonTitle: section.summary.primaryTitle
            buttonIdentifier: "audio-export-primary-unavailable"
            buttonEnabled: false
        }
    }

    // The last delivery's message, below whatever the state shows. Ready to deliver, the slot keeps
    // the lines of the longest message the delivery may leave, so that the message, once it shows,
    // moves nothing below the card.
    Item {
        id: messageSlot
        visible: section.isAction &&
                 (section.summary.showsDeliveryMessage || section.summary.deliveryMessageReserve.length > 0)
        Layout.fillWidth: true
        implicitWidth: Math.max(reservedMessage.implicitWidth, messageColumn.implicitWidth)
        implicitHeight: Math.max(reservedMessage.implicitHeight, messageColumn.implicitHeight)

        Text {
            id: reservedMessage
            visible: false
            width: messageSlot.width
            text: section.summary.deliveryMessageReserve
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
        ColumnLayout {
            id: messageColumn
            width: messageSlot.width
            spacing: 0

            Repeater {
                model: section.isAction && section.summary.showsDeliveryMessage ? 1 : 0
                Text {
                    Layout.fillWidth: true
                    objectName: "audio-export-delivery-message"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: objectName
                    Accessible.description: text
                    text: section.summary.deliveryMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: section.summary.deliverySucceeded ? Theme.successForeground : Theme.warningForeground
                    font.pixelSize: 11
                }
            }
        }
    }
}
