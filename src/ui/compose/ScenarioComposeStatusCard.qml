pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// Where the story generation stands: previewing, a ready preview with its conflicts, live
// progress, an interruption or a failure, completion, cancellation or unavailability. Nothing at
// all while the composer is idle.
Item {
    id: card
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var status: card.presenter.status
    readonly property color labelColor: card.status.hasColor ? card.status.color : Theme.primaryText

    visible: card.status.content !== "none"
    implicitHeight: card.visible ? frame.implicitHeight : 0

    GeneratorStateCard {
        id: frame
        width: card.width
        background: card.presenter.stateCardBackground
        outline: card.presenter.stateCardOutline

        ColumnLayout {
            width: parent.width
            spacing: card.status.content === "progress" ? 4 : 6

            // The label of every state but the notices; the progress line starts the same way.
            RowLayout {
                visible: card.status.content !== "notice"
                Layout.fillWidth: true
                spacing: 6
                ScenarioComposeSymbol {
                    symbol: card.status.symbol
                    tint: card.labelColor
                    knockout: card.presenter.stateCardBackground
                    size: 14
                }
                Text {
                    objectName: "audio-studio-state-label"
                    Layout.fillWidth: true
                    text: card.status.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: card.status.content === "progress" ? Theme.primaryText : card.labelColor
                    font.pixelSize: 13
                }
            }
            BusyIndicator {
                objectName: "audio-studio-generation-progress"
                visible: card.status.content === "progress" && card.status.showsSpinner
                running: visible
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                padding: 0
                Accessible.name: card.status.text
            }
            Text {
                visible: (card.status.content === "preview" && card.status.previewMetrics !== undefined)
                Layout.fillWidth: true
                text: card.status.previewMetrics ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            Text {
                visible: card.status.content === "preview" && card.status.appliedConstraints !== undefined
                Layout.fillWidth: true
                text: card.status.appliedConstraints ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            Repeater {
                model: card.status.content === "preview" ? card.status.conflictMessages : []
                delegate: RowLayout {
                    id: conflict
                    required property string modelData
                    Layout.fillWidth: true
                    spacing: 5
                    ScenarioComposeSymbol {
                        symbol: "exclamationmark.circle"
                        tint: card.status.conflictColor
                        size: 11
                    }
                    Text {
                        Layout.fillWidth: true
                        text: conflict.modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: card.status.conflictColor
                        font.pixelSize: 11
                    }
                }
            }
            Text {
                visible: card.status.content === "progress" && card.status.thinking !== undefined
                Layout.fillWidth: true
                text: card.status.thinking ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            Text {
                visible: card.status.content === "progress" && card.status.beatCount !== undefined
                Layout.fillWidth: true
                text: card.status.beatCount ?? ""
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            Text {
                visible: card.status.content === "progress" && card.status.retrying !== undefined
                Layout.fillWidth: true
                text: card.status.retrying ?? ""
                textFormat: Text.PlainText
                color: card.presenter.orange
                font.pixelSize: 11
            }
            Repeater {
                model: card.status.content === "notice" ? 1 : 0
                delegate: ScenarioNoticeProductView {
                    Layout.fillWidth: true
                    notice: card.status.notice
                }
            }
        }
    }
}
