pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The left column of the scripts stage: the header with the new-script button, the search field,
// the kind filter, the pending item of a running generation and the version cards.
ColumnLayout {
    id: railView
    required property AudioStoryVersionsRailPresenter rail

    objectName: "audio-versions-rail"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: railView.rail.headerText
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Item {
            implicitWidth: 24
            implicitHeight: 24
            AudioVersionsSymbol {
                anchors.centerIn: parent
                symbol: "plus"
                tint: railView.rail.inkColor
                size: 14
            }
            AudioWorkspaceHitControl {
                id: newScript
                anchors.fill: parent
                title: railView.rail.newScriptText
                identifier: "audio-versions-new-script"
                tracksHover: true
                ToolTip.text: railView.rail.newScriptText
                ToolTip.visible: newScript.hovered
                ToolTip.delay: 600
                onActivated: railView.rail.createScript()
            }
        }
    }

    AudioWorkspaceSearchControl {
        Layout.fillWidth: true
        Layout.preferredHeight: 24
        identifier: "audio-versions-search"
        placeholder: railView.rail.searchPlaceholder
        value: railView.rail.query
        onEdited: (value) => railView.rail.writeQuery(value)
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight + 4
        radius: 7
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        RowLayout {
            id: chips
            anchors.fill: parent
            anchors.margins: 2
            spacing: 2
            Repeater {
                model: railView.rail.filters
                delegate: Item {
                    id: chip
                    required property var modelData
                    readonly property bool selected: chip.modelData.selected === true
                    Layout.fillWidth: true
                    implicitWidth: chipRow.implicitWidth + 12
                    implicitHeight: 26

                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        visible: chip.selected
                        color: railView.rail.selectedChipBackground
                    }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        AudioVersionsSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: chip.modelData.symbol
                            tint: chip.selected ? railView.rail.selectedChipText : Theme.secondaryText
                            size: 11
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            color: chip.selected ? railView.rail.selectedChipText : Theme.secondaryText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            Accessible.ignored: true
                        }
                    }
                    AudioWorkspaceHitControl {
                        anchors.fill: parent
                        title: chip.modelData.label
                        identifier: "audio-versions-filter-" + chip.modelData.filter
                        isSelected: chip.selected
                        onActivated: railView.rail.chooseKindFilter(chip.modelData.filter)
                    }
                }
            }
        }
    }

    // The pending item of a running generation.
    Rectangle {
        objectName: "audio-versions-pending-item"
        Accessible.role: Accessible.StaticText
        Accessible.name: objectName
        Accessible.description: railView.rail.pendingTitle + ", " + railView.rail.pendingProgressText
        visible: railView.rail.isGenerating
        Layout.fillWidth: true
        implicitHeight: Math.max(72, pendingRow.implicitHeight + 24)
        radius: 9
        color: railView.rail.accentWashColor
        border.width: 1
        border.color: Qt.rgba(railView.rail.accentColor.r, railView.rail.accentColor.g,
                              railView.rail.accentColor.b, 0.45)

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-versions-pending-item-frame"
            accessibilityLabel: railView.rail.generatingText
        }
        RowLayout {
            id: pendingRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 9
            BusyIndicator {
                running: railView.rail.isGenerating
                implicitWidth: 16
                implicitHeight: 16
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: railView.rail.pendingTitle
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
                Text {
                    objectName: "audio-versions-generation-progress-rail"
                    Layout.fillWidth: true
                    text: railView.rail.pendingProgressText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
    }
    Text {
        objectName: "audio-versions-filter-empty"
        Accessible.name: objectName
        visible: railView.rail.showsEmptyFilter
        Layout.fillWidth: true
        leftPadding: 8
        rightPadding: 8
        topPadding: 14
        bottomPadding: 14
        text: railView.rail.emptyFilterText
        textFormat: Text.PlainText
        color: Theme.tertiaryText
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "audio-versions-rail-list"
        Accessible.name: objectName
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 200
        clip: true
        spacing: 8
        model: railView.rail.cards
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        delegate: AudioStoryVersionCard {
            width: list.width
            rail: railView.rail
        }
    }
}
