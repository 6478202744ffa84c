pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The export summary: the editor and format, the delivery method with its description, what is
// still missing, and the primary action that follows the narrative export of the chosen story.
Rectangle {
    id: card
    required property ExportHost presenter
    readonly property audioExportSummary summary: card.presenter.summary

    objectName: "audio-export-summary"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    implicitHeight: column.implicitHeight + 40
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 14

        Repeater {
            model: card.summary.showsTargetTitle ? 1 : 0
            Text {
                objectName: card.summary.targetIdentifier
                Accessible.name: objectName
                Accessible.description: text
                text: card.summary.targetTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }

        AudioExportSummaryLayout {
            Layout.fillWidth: true
            minimumChoiceWidth: 380
            horizontalSpacing: 24
            verticalSpacing: 16

            ColumnLayout {
                spacing: 8
                AudioExportSegmentedControl {
                    Layout.maximumWidth: 440
                    Layout.fillWidth: true
                    identifier: "audio-export-delivery-method"
                    label: card.summary.deliveryMethodLabel
                    enabled: card.summary.deliveryMethodEnabled
                    items: [
                        {"value": "file", "title": card.summary.saveFileTitle, "symbol": ""},
                        {"value": "editor", "title": card.summary.toEditorTitle, "symbol": ""}
                    ]
                    selected: card.summary.sendsExportToConnector ? "editor" : "file"
                    onChosen: value => card.presenter.setSendsExportToConnector(value === "editor")
                }
                Text {
                    objectName: "audio-export-delivery-description"
                    Accessible.name: objectName
                    Accessible.description: text
                    Layout.fillWidth: true
                    Layout.maximumWidth: 440
                    text: card.summary.deliveryDescription
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 12
                }
                Text {
                    objectName: "audio-export-music-bed-notice"
                    Accessible.name: objectName
                    Accessible.description: text
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.maximumWidth: 440
                    text: card.presenter.musicBedNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 12
                }
                Text {
                    objectName: "audio-export-silent-fragments-notice"
                    Accessible.name: objectName
                    Accessible.description: text
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.maximumWidth: 440
                    text: card.presenter.silentFragmentsNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 12
                }
            }

            AudioExportPrimarySection {
                presenter: card.presenter
            }
        }

        Repeater {
            model: card.summary.showsPrerequisite ? 1 : 0
            Text {
                Layout.fillWidth: true
                text: card.summary.prerequisiteText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 13
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-export-prerequisite"
                    accessibilityLabel: card.summary.prerequisiteText
                }
            }
        }
    }
}
