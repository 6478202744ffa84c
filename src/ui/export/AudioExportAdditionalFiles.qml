pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The side files of the chosen story: five download buttons, the failure or stale-source notice
// and the outcome of the last save.
ColumnLayout {
    id: block
    required property ExportHost presenter
    readonly property audioExportAdditionalFiles files: block.presenter.additionalFiles

    spacing: 14

    Item {
        objectName: "audio-export-additional-files"
        Accessible.name: objectName
        Layout.fillWidth: true
        implicitHeight: list.implicitHeight

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-export-additional-files"
        }
        ColumnLayout {
            id: list
            width: parent.width
            spacing: 10

            Text {
                text: block.files.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            AudioExportSettingsFlowLayout {
                Layout.fillWidth: true
                horizontalSpacing: 20
                verticalSpacing: 12

                Repeater {
                    model: block.files.files
                    AudioExportButton {
                        id: fileButton
                        required property audioExportAdditionalFileButton modelData
                        buttonStyle: "bordered"
                        symbol: fileButton.modelData.isLoading ? "" : "arrow.down.to.line"
                        text: fileButton.modelData.title
                        font.weight: Font.DemiBold
                        helpText: fileButton.modelData.help
                        enabled: fileButton.modelData.isEnabled
                        onClicked: block.presenter.deliverAdditionalFile(fileButton.modelData.kind)
                        BusyIndicator {
                            visible: fileButton.modelData.isLoading
                            running: visible
                            anchors.left: parent.left
                            anchors.leftMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                        }
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: block.files.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 12
            }
        }
    }

    Repeater {
        model: block.files.showsFailure ? 1 : 0
        RowLayout {
            objectName: "audio-export-additional-failed"
            Accessible.name: objectName
            Accessible.description: block.files.failureText
            spacing: 6
            AudioExportSymbol {
                symbol: "exclamationmark.triangle.fill"
                size: 13
                tint: Theme.errorForeground
            }
            Text {
                text: block.files.failureText
                textFormat: Text.PlainText
                color: Theme.errorForeground
                font.pixelSize: 11
            }
        }
    }

    Repeater {
        model: block.files.showsStaleNotice ? 1 : 0
        ColumnLayout {
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: block.files.staleText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font.pixelSize: 14
            }
            AudioExportButton {
                identifier: "audio-export-additional-saved-version"
                text: block.files.staleButtonTitle
                font.pixelSize: 14
                onClicked: block.presenter.exportSavedAdditionalVersion()
            }
        }
    }

    Repeater {
        model: block.files.showsOutcome ? 1 : 0
        RowLayout {
            objectName: block.files.outcomeIdentifier
            Accessible.name: objectName
            Accessible.description: block.files.outcomeText
            spacing: 6
            AudioExportSymbol {
                symbol: block.files.outcomeSucceeded ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                size: 13
                tint: block.files.outcomeSucceeded ? Theme.successForeground : Theme.errorForeground
            }
            Text {
                text: block.files.outcomeText
                textFormat: Text.PlainText
                color: block.files.outcomeSucceeded ? Theme.successForeground : Theme.errorForeground
                font.pixelSize: 11
            }
        }
    }
}
