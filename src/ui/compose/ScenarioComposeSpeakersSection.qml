pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// Who the script may quote: one chip per speaker of the transcript, and the switch that gives
// every included speaker at least one segment.
ColumnLayout {
    id: section
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: section.presenter.speakers

    spacing: 10

    GeneratorSectionTitleRow {
        symbol: "person.2"
        title: section.value.title
        subtitle: section.value.hint
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 24
        GeneratorCard {
            anchors.fill: parent
        }
        ColumnLayout {
            id: content
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: section.value.help
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            ColumnLayout {
                visible: section.value.chips.length > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: section.value.chips
                    delegate: Button {
                        id: chip
                        required property var modelData
                        objectName: chip.modelData.identifier
                        Accessible.name: objectName
                        Accessible.description: chip.modelData.name + ", " + chip.modelData.status
                        Layout.fillWidth: true
                        enabled: chip.modelData.isEnabled
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 8
                        bottomPadding: 8
                        ToolTip.text: chip.modelData.name
                        ToolTip.visible: chip.hovered
                        ToolTip.delay: 600
                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: chip.modelData.identifier + "-frame"
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Rectangle {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 5
                                implicitWidth: 8
                                implicitHeight: 8
                                radius: 4
                                color: chip.modelData.dot
                            }
                            Text {
                                Layout.fillWidth: true
                                text: chip.modelData.name
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: chip.modelData.nameColor
                                font.pixelSize: 14
                                font.weight: Font.Medium
                            }
                            Text {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 2
                                text: chip.modelData.status
                                textFormat: Text.PlainText
                                color: chip.modelData.statusColor
                                font.pixelSize: 11
                                font.weight: Font.Medium
                            }
                        }
                        background: Rectangle {
                            radius: 8
                            color: chip.modelData.fill
                            border.width: 1
                            border.color: chip.modelData.outline
                        }
                        onClicked: section.presenter.toggleSpeaker(chip.modelData.name)
                    }
                }
            }
            GeneratorSettingToggleRow {
                objectName: "audio-studio-guarantee-speakers"
                isOn: section.value.guaranteeSpeakers
                rowTitle: section.value.guaranteeTitle
                rowSubtitle: section.value.guaranteeSubtitle
                enabled: section.value.guaranteeEnabled
                onClicked: section.presenter.toggleGuaranteeSpeakers()
            }
        }
    }
}
