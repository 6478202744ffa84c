pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// Where the project's materials live: the cloud always, and what this computer holds.
Item {
    id: facts
    required property var chips // [{title, symbol, identifier, isConfirmed}]
    required property string label
    required property color elevated

    objectName: "audio-materials-location-facts"
    Accessible.role: Accessible.Grouping
    Accessible.name: facts.objectName
    Accessible.description: facts.label
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(30, row.implicitHeight)

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-location-facts"
        accessibilityLabel: facts.label
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: facts.chips
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property color tone: chip.modelData.isConfirmed ? Theme.primaryText
                                                                         : Theme.secondaryText
                objectName: chip.modelData.identifier
                Accessible.role: Accessible.StaticText
                Accessible.name: chip.modelData.identifier
                Accessible.description: chip.modelData.title
                implicitWidth: chipRow.implicitWidth + 18
                implicitHeight: chipRow.implicitHeight + 12
                radius: height / 2
                color: chip.modelData.isConfirmed ? facts.elevated : Theme.canvas
                border.color: Theme.border
                border.width: 1

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: chip.modelData.identifier
                    accessibilityLabel: chip.modelData.title
                }
                MaterialsValueMarker {
                    identifier: chip.modelData.identifier
                    label: chip.modelData.title
                    value: "fact"
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    SymbolGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: chip.modelData.symbol
                        size: 12
                        tint: chip.tone
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.title
                        color: chip.tone
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }
}
