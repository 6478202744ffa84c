pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The project-type chips: all types and the six types, each with its count; choosing one filters
// the projects panel, and choosing it again keeps it chosen.
Column {
    id: section
    required property WebsiteHomeViewPresenter presenter

    spacing: 10

    Repeater {
        model: section.presenter.chipsState === "chips" ? 1 : 0
        Column {
            width: section.width
            spacing: 10
            Text {
                textFormat: Text.PlainText
                text: section.presenter.texts.allProjectsHeading
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.tertiaryText
            }
            Flow {
                width: section.width
                spacing: 8
                Repeater {
                    model: section.presenter.chips
                    WebsiteHomeActionButton {
                        id: chip
                        required property var modelData
                        title: chip.modelData.title
                        identifier: "home-type-" + chip.modelData.key
                        onActivated: section.presenter.chooseType(chip.modelData.key)
                        Rectangle {
                            anchors.fill: parent
                            implicitWidth: label.implicitWidth + 24
                            implicitHeight: 30
                            radius: 6
                            color: chip.modelData.selected ? Theme.knockout
                                                           : chip.isHovered ? Theme.hover : Theme.surface
                            border.width: chip.modelData.selected ? 0 : 1
                            border.color: chip.isHovered ? Theme.strongBorder : Theme.border
                            Row {
                                id: label
                                anchors.centerIn: parent
                                spacing: 6
                                TavlinWebsiteGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 14
                                    height: 14
                                    role: chip.modelData.icon
                                    size: 14
                                    color: chip.modelData.selected ? Theme.knockoutText : chip.modelData.color
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.title
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: chip.modelData.selected ? Theme.knockoutText
                                                                   : Theme.secondaryText
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "home-type-count-" + chip.modelData.key
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.countText
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    color: chip.modelData.selected ? Theme.knockoutText : Theme.tertiaryText
                                    opacity: chip.modelData.selected ? 0.7 : 1
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Repeater {
        model: section.presenter.chipsState === "skeleton" ? 1 : 0
        WebsiteHomeTypesSkeleton { fill: Theme.hover }
    }
}
