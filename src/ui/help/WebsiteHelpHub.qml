pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The help screen without an open guide: the guide cards, the matching questions and, when nothing is
// filtered, the support guides and the support card.
Item {
    id: hub
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(hub.theme)

    function revealFailure() {
        const card = failureCards.itemAt(0)
        if (!card)
            return
        const y = card.mapToItem(flickable.contentItem, 0, 0).y
        flickable.contentY = Math.max(0, Math.min(y, flickable.contentHeight - flickable.height))
    }

    Connections {
        target: hub.screen
        function onHubFailureRevealRequested() {
            hub.revealFailure()
        }
    }

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: flickable
        identifier: "help-hub"
        accessibilityLabel: hub.screen.title
    }

    Flickable {
        id: flickable
        objectName: "help-hub-scroll"
        width: Math.min(hub.width, 1040)
        height: hub.height
        anchors.horizontalCenter: parent.horizontalCenter
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        ColumnLayout {
            id: column
            objectName: "help-reading-top"
            x: 16
            width: flickable.width - 32
            spacing: 30

            Repeater {
                id: failureCards
                model: hub.screen.hasHandoffFailure ? 1 : 0
                WebsiteHelpHandoffFailureCard {
                    Layout.fillWidth: true
                    screen: hub.screen
                    theme: hub.theme
                }
            }

            ColumnLayout {
                id: library
                Layout.fillWidth: true
                spacing: 16
                WebsiteHelpAccessibilityMarker {
                    identifier: "help-hub-library"
                    label: hub.screen.guidesText
                }
                Text {
                    Layout.fillWidth: true
                    text: hub.screen.guidesText
                    color: hub.colors.primaryText
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                Repeater {
                    model: hub.screen.showsEmptyState ? 1 : 0
                    Text {
                        Layout.fillWidth: true
                        objectName: "help-no-results-text"
                        text: hub.screen.emptyStateText
                        color: hub.colors.secondaryText
                        font.pixelSize: 16
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        WebsiteHelpAccessibilityMarker {
                            identifier: "help-no-results"
                            label: hub.screen.noResultsText
                        }
                    }
                }
                GridLayout {
                    objectName: "help-guide-grid"
                    Layout.fillWidth: true
                    columns: hub.screen.gridColumns(library.width)
                    columnSpacing: 20
                    rowSpacing: 20
                    Repeater {
                        model: hub.screen.filteredGuides
                        WebsiteHelpGuideCard {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 300
                            Layout.alignment: Qt.AlignCenter
                            guideID: modelData.id
                            guideTitle: modelData.title
                            summary: modelData.summary
                            actionTitle: hub.screen.readGuideText
                            theme: hub.theme
                            onActivated: hub.screen.openGuide(modelData.id)
                        }
                    }
                }
            }

            Repeater {
                model: hub.screen.filteredFAQs.length > 0 ? 1 : 0
                WebsiteHelpQuestions {
                    Layout.fillWidth: true
                    screen: hub.screen
                    theme: hub.theme
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !hub.screen.isFiltering
                spacing: 12
                Repeater {
                    model: hub.screen.supportGuides
                    WebsiteHelpActionControl {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: 38
                        title: modelData.supportTitle
                        identifier: modelData.hubIdentifier
                        navigation: true
                        theme: hub.theme
                        onTriggered: hub.screen.openGuide(modelData.id)
                    }
                }
            }

            Repeater {
                model: !hub.screen.isFiltering ? 1 : 0
                WebsiteHelpSupportCard {
                    Layout.fillWidth: true
                    Layout.maximumWidth: 720
                    screen: hub.screen
                    theme: hub.theme
                }
            }
        }
    }
}
