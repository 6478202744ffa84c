pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The fine-tuning card's content: the header that opens it and, while open, the story focus, the
// muted topics and the Hook clips rows, at most one of them open.
ColumnLayout {
    id: section
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: section.presenter.fineTuning

    spacing: 0

    Item {
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight + 28
        GeneratorCollapsibleSectionHeader {
            id: header
            x: 18
            y: 14
            width: parent.width - 36
            symbol: "gearshape.2"
            title: section.value.title
            subtitle: section.value.subtitle
            isOpen: section.value.isExpanded
        }
        AudioWorkspaceHitControl {
            anchors.fill: parent
            title: section.value.title
            identifier: "audio-studio-fine-tuning-toggle"
            isSelected: section.value.isExpanded
            isAccessibilityHidden: section.presenter.isAccessibilityHidden
            onActivated: section.presenter.toggleFineTuning()
        }
    }
    Rectangle {
        visible: section.value.isExpanded
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }
    ColumnLayout {
        visible: section.value.isExpanded
        Layout.fillWidth: true
        Layout.margins: 18
        spacing: 8

        Repeater {
            model: section.value.isExpanded ? section.value.rows : []
            delegate: Rectangle {
                id: advanced
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: rowContent.implicitHeight
                radius: 8
                color: Theme.canvas
                border.width: 1
                border.color: advanced.modelData.isOpen ? Theme.knockout : Theme.border

                ColumnLayout {
                    id: rowContent
                    width: parent.width
                    spacing: 0
                    Button {
                        id: rowButton
                        objectName: advanced.modelData.identifier
                        Accessible.name: objectName
                        Accessible.description: advanced.modelData.title + ", " + advanced.modelData.summary
                        Layout.fillWidth: true
                        enabled: advanced.modelData.isEnabled
                        flat: true
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 10
                        bottomPadding: 10
                        background: Item {}
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    text: advanced.modelData.title
                                    textFormat: Text.PlainText
                                    color: Theme.primaryText
                                    font.pixelSize: 13
                                    font.bold: true
                                    font.letterSpacing: 0.5
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: advanced.modelData.summary
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    color: Theme.tertiaryText
                                    font.pixelSize: 12
                                }
                            }
                            Item {
                                Layout.minimumWidth: 8
                            }
                            Text {
                                visible: advanced.modelData.actionTitle.length > 0
                                text: advanced.modelData.actionTitle
                                textFormat: Text.PlainText
                                color: Theme.knockout
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                font.letterSpacing: 0.6
                            }
                        }
                        onClicked: section.presenter.toggleAdvancedRow(advanced.modelData.row)
                    }
                    Rectangle {
                        visible: advanced.modelData.isOpen
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.border
                    }
                    Repeater {
                        model: advanced.modelData.isOpen && advanced.modelData.row === "focus" ? 1 : 0
                        delegate: ScenarioComposeFocusContent {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            presenter: section.presenter
                        }
                    }
                    Repeater {
                        model: advanced.modelData.isOpen && advanced.modelData.row === "muted" ? 1 : 0
                        delegate: AudioStudioFlowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            spacing: 8
                            Repeater {
                                model: section.value.exclusions
                                delegate: GeneratorCheckboxChip {
                                    id: exclusion
                                    required property var modelData
                                    objectName: exclusion.modelData.identifier
                                    chipTitle: exclusion.modelData.title
                                    isSelected: exclusion.modelData.isSelected
                                    enabled: exclusion.modelData.isEnabled
                                    onClicked: section.presenter.toggleExclusion(exclusion.modelData.value)
                                }
                            }
                        }
                    }
                    Repeater {
                        model: advanced.modelData.isOpen && advanced.modelData.row === "shorts" ? 1 : 0
                        delegate: ScenarioComposeHookClipsContent {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            presenter: section.presenter
                        }
                    }
                }
            }
        }
    }
}
