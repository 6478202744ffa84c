pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The reading column of the open guide. Section tops are reported to the screen, in this viewport's
// coordinates, whenever the layout or the scroll position changes.
Item {
    id: viewport
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(viewport.theme)
    // Taken once: the viewport is made anew for every guide, and the page must not be rebuilt by
    // unrelated changes of the screen.
    property var guidePage: ({})

    Component.onCompleted: viewport.guidePage = viewport.screen.selectedGuidePage

    function targetY(targetID: string) {
        if (targetID === "help-reading-top")
            return 0
        if (targetID === viewport.screen.handoffFailureScrollTarget)
            return failureCards.count > 0 ? failureCards.itemAt(0).mapToItem(flickable.contentItem, 0, 0).y : -1
        const page = pages.itemAt(0) as WebsiteHelpGuidePage
        const section = page ? page.sectionItem(targetID) : null
        return section ? section.mapToItem(flickable.contentItem, 0, 0).y : -1
    }
    function scrollTo(targetID: string, animated: bool) {
        const y = viewport.targetY(targetID)
        if (y < 0)
            return
        const bounded = Math.max(0, Math.min(y, flickable.contentHeight - flickable.height))
        scrollAnimation.stop()
        if (animated) {
            scrollAnimation.to = bounded
            scrollAnimation.start()
        } else {
            flickable.contentY = bounded
        }
    }
    function reportOffsets() {
        const page = pages.itemAt(0) as WebsiteHelpGuidePage
        if (page)
            viewport.screen.updateSelectedSection(page.sectionOffsets(flickable))
    }

    Connections {
        target: viewport.screen
        function onReadingScrollRequested(targetID: string, animated: bool) {
            viewport.scrollTo(targetID, animated)
        }
        function onReadingFailureRevealRequested(targetID: string) {
            viewport.scrollTo(targetID, false)
        }
    }

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        z: -1
        identifier: "help-reading-viewport"
    }

    Flickable {
        id: flickable
        objectName: "help-reading-space"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        onContentYChanged: viewport.reportOffsets()
        onContentHeightChanged: viewport.reportOffsets()

        NumberAnimation {
            id: scrollAnimation
            target: flickable
            property: "contentY"
            duration: 180
            easing.type: Easing.OutCubic
        }

        ColumnLayout {
            id: column
            x: 16
            width: viewport.screen.readingWidth(viewport.width)
            spacing: 28

            Item {
                objectName: "help-reading-top"
                Layout.fillWidth: true
                Layout.preferredHeight: 1
            }

            Repeater {
                id: failureCards
                model: viewport.screen.hasHandoffFailure ? 1 : 0
                WebsiteHelpHandoffFailureCard {
                    Layout.fillWidth: true
                    screen: viewport.screen
                    theme: viewport.theme
                }
            }

            Item {
                id: pageHolder
                Layout.fillWidth: true
                implicitHeight: pages.count > 0 ? pages.itemAt(0).implicitHeight : noResults.implicitHeight
                WebsiteHelpAccessibilityMarker {
                    identifier: "help-guide-library"
                    label: viewport.screen.guidesText
                }
                Repeater {
                    id: pages
                    model: viewport.guidePage.id !== undefined ? 1 : 0
                    WebsiteHelpGuidePage {
                        width: pageHolder.width
                        screen: viewport.screen
                        guide: viewport.guidePage
                        theme: viewport.theme
                    }
                }
                Item {
                    id: noResults
                    visible: pages.count === 0
                    width: parent.width
                    implicitHeight: visible ? noResultsText.implicitHeight + 72 : 0
                    Text {
                        id: noResultsText
                        objectName: "help-no-results-text"
                        anchors.centerIn: parent
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: viewport.screen.noResultsText
                        color: viewport.colors.secondaryText
                        font.pixelSize: 16
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    WebsiteHelpAccessibilityMarker {
                        anchors.centerIn: parent
                        visible: noResults.visible
                        identifier: noResults.visible ? "help-no-results" : ""
                        label: viewport.screen.noResultsText
                    }
                }
            }

            Repeater {
                model: !viewport.screen.isFiltering ? 1 : 0
                WebsiteHelpSupportCard {
                    Layout.fillWidth: true
                    screen: viewport.screen
                    theme: viewport.theme
                }
            }
        }
    }
}
