pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// One version in the versions rail: the selection dot, the title, the Shorts badge, the segments
// and duration, and how long ago it was created. The whole card selects the version; while writes
// are allowed the ellipsis at its trailing edge offers Rename and Delete.
Item {
    id: card
    required property AudioStoryVersionsRailPresenter rail
    required property string storyID
    required property string identifier
    required property string actionsIdentifier
    required property string frameIdentifier
    required property string title
    required property string badge
    required property string meta
    required property string date
    required property string summary
    required property bool selected
    property bool isHovered: false

    // The scheme is read first so that the colours follow it.
    readonly property cardVisualRecipe recipe: card.selected ? card.rail.selectedCardRecipe
                                                             : card.isHovered ? card.rail.hoveredCardRecipe
                                                                              : card.rail.idleCardRecipe

    implicitHeight: Math.max(72, content.implicitHeight + 24)

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: card.frameIdentifier
        accessibilityLabel: card.title
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: card.recipe.surface
        border.width: card.selected ? 1.5 : 1
        border.color: card.recipe.border
    }
    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 10
        anchors.rightMargin: card.rail.writeControlsEnabled ? 34 : 10
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            Rectangle {
                implicitWidth: 7
                implicitHeight: 7
                radius: 3.5
                color: card.selected ? card.rail.inkColor : "transparent"
                border.width: card.selected ? 0 : 1
                border.color: Theme.secondaryText
            }
            Text {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                color: card.recipe.primaryText
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Rectangle {
                visible: card.badge.length > 0
                implicitWidth: badgeText.implicitWidth + 10
                implicitHeight: badgeText.implicitHeight + 4
                radius: height / 2
                color: card.rail.accentWashColor
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.badge
                    textFormat: Text.PlainText
                    color: card.rail.accentColor
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    Accessible.ignored: true
                }
            }
        }
        // The date trails the segments and duration, or goes under them where both do not fit beside
        // the actions (a long Russian date).
        GridLayout {
            id: metaRow
            objectName: "audio-story-version-card-meta-row"
            Layout.fillWidth: true
            columns: metaText.implicitWidth + 8 + dateText.implicitWidth <= metaRow.width ? 3 : 1
            columnSpacing: 4
            rowSpacing: 2
            Text {
                id: metaText
                text: card.meta
                textFormat: Text.PlainText
                color: card.recipe.secondaryText
                font.pixelSize: 12
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Item {
                visible: metaRow.columns > 1
                Layout.fillWidth: true
                Layout.minimumWidth: 4
            }
            Text {
                id: dateText
                text: card.date
                textFormat: Text.PlainText
                color: card.recipe.secondaryText
                font.pixelSize: 12
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
    }
    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: card.summary
        identifier: card.identifier
        isSelected: card.selected
        intrinsicSize: Qt.size(0, 72)
        tracksHover: true
        onHoverReported: (hovering) => {
            if (hovering !== card.isHovered)
                card.isHovered = hovering
        }
        onActivated: card.rail.selectStory(card.storyID)
    }
    // The actions menu: a pull-down whose first, blank title item is never offered.
    Item {
        visible: card.rail.writeControlsEnabled
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24

        AudioVersionsSymbol {
            anchors.centerIn: parent
            symbol: "ellipsis"
            tint: Theme.secondaryText
            size: 16
        }
        AudioWorkspaceHitControl {
            anchors.fill: parent
            title: card.rail.actionsTitle
            identifier: card.actionsIdentifier
            isEnabled: card.rail.writeControlsEnabled
            ToolTip.text: card.rail.actionsTitle
            ToolTip.visible: hovered
            ToolTip.delay: 600
            tracksHover: true
            onActivated: menu.popup()
        }
        Menu {
            id: menu
            // Both items draw their titles the same way, so they start at the same edge.
            MenuItem {
                id: renameItem
                objectName: "audio-story-rename"
                text: card.rail.renameTitle
                contentItem: Text {
                    text: renameItem.text
                    textFormat: Text.PlainText
                    color: renameItem.highlighted ? renameItem.palette.highlightedText
                                                  : renameItem.palette.windowText
                    font.pixelSize: 13
                    verticalAlignment: Text.AlignVCenter
                }
                onTriggered: card.rail.performAction(card.storyID, "audio-story-rename")
            }
            MenuSeparator {}
            MenuItem {
                id: deleteItem
                objectName: "audio-story-delete"
                text: card.rail.deleteTitle
                contentItem: Text {
                    text: deleteItem.text
                    textFormat: Text.PlainText
                    color: "#FF3B30"
                    font.pixelSize: 13
                    verticalAlignment: Text.AlignVCenter
                }
                onTriggered: card.rail.performAction(card.storyID, "audio-story-delete")
            }
        }
    }
}
