pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The projects panel: the toolbar to search, sort and choose grid or list, and below it the projects,
// their placeholders, the warning above projects a refresh failed to renew, or the failure view.
Column {
    id: panel
    required property WebsiteHomeViewPresenter presenter
    required property homeLayoutMetrics metrics
    property bool reducesMotion: false

    spacing: 12

    // Toolbar.
    Grid {
        id: toolbar
        width: panel.width
        columns: panel.metrics.stacksToolbar ? 1 : 3
        spacing: 8
        WebsiteHomeToolbarHoverModifier {
            width: panel.metrics.stacksToolbar ? panel.width : panel.width - 150 - 80 - 16
            height: 28
            identifier: "home-search-hover"
            WebsiteHomeSearchFieldControl {
                anchors.fill: parent
                identifier: "home-search"
                placeholder: panel.presenter.texts.searchPlaceholder
                accessibilityLabel: panel.presenter.texts.searchPlaceholder
                color: Theme.primaryText
                placeholderTextColor: Theme.placeholderText
                font.pixelSize: 13
                topPadding: 0
                bottomPadding: 0
                value: panel.presenter.query
                onEdited: text => panel.presenter.query = text
            }
        }
        Row {
            spacing: 8
            WebsiteHomeToolbarHoverModifier {
                width: 150
                height: 28
                identifier: "home-sort-hover"
                WebsiteHomeSortControl {
                    anchors.fill: parent
                    selection: panel.presenter.sort
                    createdTitle: panel.presenter.texts.sortCreated
                    nameTitle: panel.presenter.texts.sortName
                    textColor: Theme.secondaryText
                    onChosen: selection => panel.presenter.sort = selection
                }
            }
            WebsiteHomeToolbarHoverModifier {
                width: 80
                height: 28
                identifier: "home-layout-hover"
                WebsiteHomeLayoutControl {
                    anchors.fill: parent
                    selection: panel.presenter.layout
                    gridTitle: panel.presenter.texts.grid
                    listTitle: panel.presenter.texts.list
                    onChosen: selection => panel.presenter.layout = selection
                }
            }
        }
    }

    // The stale banner.
    Repeater {
        model: panel.presenter.panelState === "stale" ? 1 : 0
        Rectangle {
            objectName: panel.presenter.staleIdentifier
            width: panel.width
            height: Math.max(banner.implicitHeight, 30) + 20
            radius: 8
            color: panel.presenter.warningBackground
            border.width: 1
            border.color: Theme.warningForeground
            Accessible.role: Accessible.Grouping
            Accessible.name: panel.presenter.staleIdentifier
            Row {
                id: banner
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                spacing: 10
                TavlinWebsiteGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    role: "alertTriangle"
                    size: 16
                    color: Theme.warningForeground
                    Accessible.ignored: true
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: banner.width - 26 - retryButton.width - 18
                    text: panel.presenter.texts.projectsRefreshStale
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.primaryText
                    wrapMode: Text.WordWrap
                }
                WebsiteHomeActionButton {
                    id: retryButton
                    anchors.verticalCenter: parent.verticalCenter
                    title: panel.presenter.texts.projectsRefreshRetry
                    identifier: "home-projects-retry"
                    onActivated: panel.presenter.retry()
                    Rectangle {
                        anchors.fill: parent
                        implicitWidth: retryLabel.implicitWidth + 20
                        implicitHeight: 30
                        radius: 6
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.strongBorder
                        Text {
                            textFormat: Text.PlainText
                            id: retryLabel
                            anchors.centerIn: parent
                            text: panel.presenter.texts.projectsRefreshRetry
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: panel.presenter.panelState === "failed" ? 1 : 0
        WebsiteHomeFailureView {
            width: panel.width
            height: Math.max(220, implicitHeight)
            text: panel.presenter.panelFailureText
            retryTitle: panel.presenter.texts.retry
            retryIdentifier: "home-projects-retry"
            onRetry: panel.presenter.retry()
        }
    }

    Repeater {
        model: panel.presenter.panelState === "skeleton" ? 1 : 0
        WebsiteHomeCardsSkeleton {
            width: panel.width
            columnCount: panel.metrics.projectColumns
        }
    }

    // The projects.
    Repeater {
        model: panel.presenter.showsEmptyMessage && (panel.presenter.panelState === "content"
                                                     || panel.presenter.panelState === "stale") ? 1 : 0
        WebsiteHomeEmptyMessage {
            objectName: "home-projects-empty"
            width: panel.width
            title: panel.presenter.emptyTitle
            subtitle: panel.presenter.emptySubtitle
        }
    }
    Grid {
        id: grid
        objectName: "home-projects"
        width: panel.width
        visible: panel.presenter.panelState === "content" || panel.presenter.panelState === "stale"
        columns: panel.presenter.layout === "list" ? 1 : panel.metrics.projectColumns
        columnSpacing: 12
        rowSpacing: panel.presenter.layout === "list" ? 8 : 12
        Repeater {
            model: grid.visible ? panel.presenter.projects : null
            WebsiteHomeProjectCard {
                width: (grid.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns
                presenter: panel.presenter
                listStyle: panel.presenter.layout === "list"
                reducesMotion: panel.reducesMotion
            }
        }
    }
}
