pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The export settings: the editor cards with the settings status, then the frame rate and head
// and tail buffer pickers, which wait until an export can be prepared.
ColumnLayout {
    id: panel
    required property ExportHost presenter
    readonly property audioExportSettingsPanel settings: panel.presenter.settingsPanel

    spacing: 20

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        Text {
            text: panel.settings.selectSoftware
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Repeater {
                model: panel.settings.statusIdentifier.length > 0 ? 1 : 0
                Item {
                    objectName: panel.settings.statusIdentifier
                    Accessible.name: objectName
                    Accessible.description: panel.settings.statusText
                    Layout.preferredWidth: 120
                    implicitHeight: status.implicitHeight

                    AudioExportSelectionRequiredAccessibilityProbe {
                        anchors.fill: parent
                        identifier: panel.settings.statusIdentifier
                        title: panel.settings.statusText
                    }
                    ColumnLayout {
                        id: status
                        width: parent.width
                        spacing: 6
                        BusyIndicator {
                            visible: panel.settings.statusIsLoading
                            running: visible
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                        }
                        AudioExportSymbol {
                            visible: !panel.settings.statusIsLoading
                            symbol: "hand.tap"
                            size: 16
                            tint: Theme.tertiaryText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: panel.settings.statusText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.tertiaryText
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
            Repeater {
                model: panel.settings.targetCards
                AudioExportTargetCard {
                    required property audioExportTargetCard modelData
                    Layout.fillWidth: true
                    card: modelData
                    onChosen: target => panel.presenter.selectExportTarget(target)
                }
            }
        }
    }

    Item {
        objectName: "audio-export-settings"
        Accessible.name: objectName
        Layout.fillWidth: true
        implicitHeight: flow.implicitHeight + 28
        enabled: panel.settings.settingsEnabled
        opacity: enabled ? 1 : 0.5

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-export-settings"
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }
        AudioExportSettingsFlowLayout {
            id: flow
            y: 14
            width: parent.width
            horizontalSpacing: 20
            verticalSpacing: 12

            RowLayout {
                spacing: 8
                Text {
                    text: panel.settings.frameRateLabel
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                }
                ComboBox {
                    objectName: "audio-export-frame-rate"
                    Accessible.name: objectName
                    Accessible.description: panel.settings.frameRateLabel
                    model: panel.settings.frameRateOptions
                    currentIndex: panel.settings.frameRateIndex
                    font.pixelSize: 13
                    onActivated: index => panel.presenter.selectFrameRate(index)
                }
            }
            RowLayout {
                spacing: 8
                Text {
                    text: panel.settings.bufferLabel
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                }
                ComboBox {
                    objectName: "audio-export-buffer"
                    Accessible.name: objectName
                    Accessible.description: panel.settings.bufferLabel
                    model: panel.settings.bufferOptions
                    currentIndex: panel.settings.bufferIndex
                    font.pixelSize: 13
                    onActivated: index => panel.presenter.selectBuffer(index)
                }
            }
            Text {
                text: panel.settings.originText
                textFormat: Text.PlainText
                color: Theme.tertiaryText
                font.pixelSize: 11
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-export-fps-origin"
                    accessibilityLabel: panel.settings.originText
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }
}
