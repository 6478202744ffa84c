pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The help screen with a guide open: the contents beside the reading column when there is room,
// otherwise in a collapsible panel above it.
Item {
    id: reading
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(reading.theme)
    readonly property bool wide: reading.screen.isReadingWide(reading.width)
    readonly property string guideKey: reading.screen.selectedGuideID

    // A new guide gets a new reading column, scrolled to its top.
    onGuideKeyChanged: {
        viewports.model = 0
        viewports.model = 1
    }

    GridLayout {
        anchors.fill: parent
        columns: reading.wide ? 2 : 1
        columnSpacing: reading.screen.readingSpacing(reading.width)
        rowSpacing: 12

        Repeater {
            model: reading.wide ? 1 : 0
            Item {
                objectName: "help-contents-column"
                Layout.preferredWidth: reading.screen.contentsColumnWidth(reading.width)
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    z: -1
                    identifier: "help-navigation-viewport"
                }
                Flickable {
                    id: contentsFlickable
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: wideContents.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                    }
                    WebsiteHelpContentsList {
                        id: wideContents
                        width: contentsFlickable.width
                        screen: reading.screen
                        theme: reading.theme
                    }
                }
            }
        }

        Repeater {
            model: !reading.wide ? 1 : 0
            Rectangle {
                id: panel
                objectName: "help-contents-panel"
                Layout.fillWidth: true
                radius: 12
                color: reading.colors.surface
                implicitHeight: panelColumn.implicitHeight + 24
                ColumnLayout {
                    id: panelColumn
                    x: 12
                    y: 12
                    width: panel.width - 24
                    spacing: 8
                    AbstractButton {
                        id: toggle
                        objectName: "help-contents-toggle"
                        Accessible.name: "help-contents-toggle"
                        Accessible.description: reading.screen.contentsLabel
                        Layout.fillWidth: true
                        implicitHeight: toggle.implicitContentHeight + toggle.topPadding + toggle.bottomPadding
                        onClicked: reading.screen.contentsExpanded = !reading.screen.contentsExpanded
                        contentItem: RowLayout {
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: reading.screen.contentsLabel
                                color: reading.colors.primaryText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                textFormat: Text.PlainText
                            }
                            TavlinWebsiteGlyph {
                                implicitWidth: 12
                                implicitHeight: 12
                                role: reading.screen.contentsExpanded ? "chevronUp" : "chevronDown"
                                size: 12
                                rendering: "outline"
                                color: reading.colors.primaryText
                            }
                        }
                    }
                    Repeater {
                        model: reading.screen.contentsExpanded ? 1 : 0
                        Flickable {
                            id: narrowFlickable
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.min(260, narrowFlickable.contentHeight)
                            contentWidth: width
                            contentHeight: narrowContents.implicitHeight
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            ScrollBar.vertical: ScrollBar {
                                policy: ScrollBar.AlwaysOn
                            }
                            WebsiteProjectLayoutFrameProbe {
                                width: narrowFlickable.width
                                height: narrowFlickable.height
                                identifier: "help-navigation-viewport"
                            }
                            WebsiteHelpContentsList {
                                id: narrowContents
                                width: narrowFlickable.width
                                screen: reading.screen
                                theme: reading.theme
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: viewportHolder
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                id: viewports
                model: 1
                WebsiteHelpReadingViewport {
                    width: viewportHolder.width
                    height: viewportHolder.height
                    screen: reading.screen
                    theme: reading.theme
                }
            }
        }
    }
}
