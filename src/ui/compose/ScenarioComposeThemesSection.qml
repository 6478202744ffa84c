pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The themes the service found: choose them, make one primary and tune each one's emphasis.
ColumnLayout {
    id: section
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: section.presenter.themes

    objectName: "audio-studio-themes"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    spacing: 10

    GeneratorSectionTitleRow {
        symbol: "paintpalette"
        title: section.value.title
        subtitle: section.value.hint
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 32
        GeneratorCard {
            anchors.fill: parent
        }
        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Text {
                visible: section.value.rows.length === 0
                Layout.fillWidth: true
                text: section.value.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.tertiaryText
                font.pixelSize: 11
            }
            Text {
                visible: section.value.rows.length > 0
                Layout.fillWidth: true
                text: section.value.help
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            Row {
                visible: section.value.rows.length > 0
                spacing: 5
                Text {
                    text: section.value.foundCount
                    color: Theme.primaryText
                    font.pixelSize: 11
                    font.bold: true
                }
                Text {
                    text: section.value.selectedCount
                    textFormat: Text.PlainText
                    color: Theme.tertiaryText
                    font.pixelSize: 11
                }
                Text {
                    objectName: "audio-studio-primary-theme"
                    visible: section.value.hasPrimary
                    text: section.value.primaryLine
                    textFormat: Text.PlainText
                    color: Theme.warningForeground
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            Repeater {
                model: section.value.rows
                delegate: Rectangle {
                    id: theme
                    required property var modelData
                    objectName: theme.modelData.identifier
                    Accessible.name: objectName
                    Accessible.role: Accessible.Grouping
                    Layout.fillWidth: true
                    implicitHeight: rowContent.implicitHeight
                    radius: 9
                    color: theme.modelData.fill
                    border.width: 1
                    border.color: theme.modelData.outline

                    ColumnLayout {
                        id: rowContent
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 10
                            spacing: 8
                            Button {
                                id: select
                                objectName: theme.modelData.identifier + "-toggle"
                                Accessible.name: objectName
                                Accessible.description: theme.modelData.label
                                Accessible.checkable: true
                                Accessible.checked: theme.modelData.isSelected
                                Layout.fillWidth: true
                                enabled: section.value.controlsEnabled
                                flat: true
                                padding: 0
                                background: Item {}
                                contentItem: RowLayout {
                                    spacing: 8
                                    ScenarioComposeSymbol {
                                        Layout.alignment: Qt.AlignTop
                                        symbol: theme.modelData.isSelected ? "checkmark.circle.fill" : "circle"
                                        tint: Theme.primaryText
                                        knockout: theme.modelData.fill
                                        size: 14
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 1
                                        Text {
                                            Layout.fillWidth: true
                                            text: theme.modelData.label
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            color: Theme.primaryText
                                            font.pixelSize: 13
                                            font.weight: theme.modelData.isPrimary ? Font.DemiBold : Font.Medium
                                        }
                                        Text {
                                            visible: !theme.modelData.isExpanded && theme.modelData.hasNote
                                            Layout.fillWidth: true
                                            text: theme.modelData.note
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            color: Theme.secondaryText
                                            font.pixelSize: 10
                                        }
                                    }
                                }
                                onClicked: section.presenter.toggleTheme(theme.modelData.label)
                            }
                            GeneratorBorderedButton {
                                objectName: theme.modelData.identifier + "-primary"
                                tint: theme.modelData.primaryTint
                                text: theme.modelData.primaryTitle
                                onClicked: section.presenter.togglePrimaryTheme(theme.modelData.label)
                            }
                            Button {
                                id: expand
                                objectName: theme.modelData.identifier + "-expand"
                                Accessible.name: objectName
                                flat: true
                                padding: 2
                                background: Item {}
                                contentItem: ScenarioComposeSymbol {
                                    symbol: "chevron.down"
                                    tint: Theme.secondaryText
                                    size: 11
                                    strokeWidth: 2.4
                                    rotation: theme.modelData.isExpanded ? 180 : 0
                                }
                                onClicked: section.presenter.toggleExpandedTheme(theme.modelData.label)
                            }
                        }
                        Rectangle {
                            visible: theme.modelData.isExpanded
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.border
                        }
                        Text {
                            visible: theme.modelData.isExpanded && theme.modelData.hasNote
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Layout.leftMargin: 10
                            Layout.rightMargin: 10
                            text: theme.modelData.note
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.secondaryText
                            font.pixelSize: 11
                        }
                        RowLayout {
                            visible: theme.modelData.isExpanded
                            Layout.fillWidth: true
                            Layout.leftMargin: 10
                            Layout.rightMargin: 10
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            spacing: 8
                            Text {
                                text: section.value.emphasisLabel
                                textFormat: Text.PlainText
                                color: Theme.secondaryText
                                font.pixelSize: 11
                            }
                            ScenarioComposeSegmentedPicker {
                                objectName: theme.modelData.identifier + "-emphasis"
                                titles: section.value.emphasisTitles
                                selectedIndex: theme.modelData.emphasisIndex
                                enabled: theme.modelData.emphasisEnabled
                                onPicked: (index) => section.presenter.setThemeEmphasis(theme.modelData.label, index)
                            }
                        }
                    }
                }
            }
        }
    }
}
