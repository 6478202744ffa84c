pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The reading view's navigation: back to the hub, then the guides with the open guide's sections.
ColumnLayout {
    id: contentsList
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(contentsList.theme)

    spacing: 12

    WebsiteHelpActionControl {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.preferredHeight: 28
        title: contentsList.screen.backTitle
        identifier: "help-back-to-hub"
        navigation: true
        theme: contentsList.theme
        onTriggered: contentsList.screen.returnToHub()
    }

    ColumnLayout {
        objectName: "help-sticky-nav"
        Accessible.role: Accessible.Grouping
        Accessible.name: "help-sticky-nav"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.bottomMargin: 16
        spacing: 2

        WebsiteHelpAccessibilityMarker {
            identifier: "help-sticky-nav"
            label: contentsList.screen.title
        }
        Text {
            Layout.bottomMargin: 6
            text: contentsList.screen.contentsHeading
            color: contentsList.colors.tertiaryText
            font.pixelSize: 11
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        Repeater {
            model: contentsList.screen.contentsEntries
            ColumnLayout {
                id: entry
                required property var modelData
                readonly property bool selected: contentsList.screen.selectedGuideID === entry.modelData.id
                Layout.fillWidth: true
                spacing: 2

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    WebsiteHelpActionControl {
                        x: 8
                        width: parent.width - 8
                        height: 30
                        title: entry.modelData.title
                        identifier: entry.modelData.identifier
                        selected: entry.selected
                        navigation: true
                        theme: contentsList.theme
                        onTriggered: contentsList.screen.openGuide(entry.modelData.id)
                    }
                    Rectangle {
                        visible: entry.selected
                        width: 2
                        height: parent.height
                        color: contentsList.colors.accent
                    }
                }

                Item {
                    visible: entry.selected
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.bottomMargin: 6
                    implicitHeight: links.implicitHeight
                    objectName: entry.selected ? entry.modelData.sectionsIdentifier : ""
                    Accessible.role: Accessible.List
                    Accessible.name: entry.modelData.sectionsIdentifier

                    Rectangle {
                        width: 1
                        height: parent.height
                        color: contentsList.colors.border
                    }
                    ColumnLayout {
                        id: links
                        x: 12
                        width: parent.width - 12
                        spacing: 2
                        Repeater {
                            model: entry.selected ? entry.modelData.sections : []
                            WebsiteHelpActionControl {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.minimumHeight: 26
                                title: modelData.title
                                identifier: modelData.identifier
                                selected: contentsList.screen.selectedSectionID === modelData.id
                                navigation: true
                                subsection: true
                                theme: contentsList.theme
                                onTriggered: contentsList.screen.selectGuideSection(entry.modelData.id, modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
