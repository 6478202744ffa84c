pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// One editor card of the target picker: icon, name, format and availability, a badge when it is
// the chosen editor. The transparent control over the card makes the choice.
Item {
    id: row
    required property audioExportTargetCard card
    signal chosen(string target)

    Accessible.name: row.card.rowLabel
    implicitWidth: 150
    implicitHeight: Math.max(72, content.implicitHeight + 24)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.card.isSelected ? Theme.hover : Theme.surface
        border.width: row.card.isSelected ? 2 : 1
        border.color: row.card.isSelected ? Theme.knockout : Theme.border
    }
    RowLayout {
        id: content
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        ConnectorEditorIcon {
            art: row.card.icon
            size: 32
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: row.card.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                text: row.card.formatBadge
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 11
                font.family: "monospace"
            }
            Repeater {
                model: row.card.isAvailable ? 0 : 1
                Text {
                    objectName: row.card.unavailableIdentifier
                    Accessible.name: objectName
                    Accessible.description: text
                    text: row.card.unavailableText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold

                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: row.card.unavailableIdentifier
                        accessibilityLabel: row.card.unavailableText
                    }
                }
            }
        }
        Item {
            Layout.minimumWidth: 12
        }
    }
    Repeater {
        model: row.card.isSelected ? 1 : 0
        // Placed on the card itself: a repeated item has no parent yet while its bindings first run.
        Rectangle {
            x: row.width - width - 6
            y: 6
            width: 20
            height: 20
            radius: 10
            color: Theme.knockout
            AudioExportSymbol {
                anchors.centerIn: parent
                symbol: "checkmark"
                size: 12
                tint: Theme.knockoutText
            }
        }
    }
    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: row.card.title
        identifier: row.card.identifier
        isSelected: row.card.isSelected
        onActivated: row.chosen(row.card.target)
    }
}
