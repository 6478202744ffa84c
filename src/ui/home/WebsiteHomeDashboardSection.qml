pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The dashboard below the projects: the workflow counts and the two feeds, their placeholder while the
// summary loads, or the failure view.
Column {
    id: section
    required property WebsiteHomeViewPresenter presenter
    required property homeLayoutMetrics metrics

    spacing: 24

    Repeater {
        model: section.presenter.dashboardSectionState === "skeleton" ? 1 : 0
        WebsiteHomeDashboardSkeleton {
            width: section.width
            fill: Theme.hover
            columnCount: section.metrics.dashboardColumns
        }
    }

    Repeater {
        model: section.presenter.dashboardSectionState === "failed" ? 1 : 0
        WebsiteHomeFailureView {
            width: section.width
            text: section.presenter.dashboardFailureText
            retryTitle: section.presenter.texts.retry
            retryIdentifier: "home-dashboard-retry"
            onRetry: section.presenter.retry()
        }
    }

    Repeater {
        model: section.presenter.showsWorkflow ? 1 : 0
        Column {
            width: section.width
            spacing: 12
            Text {
                textFormat: Text.PlainText
                text: section.presenter.texts.workflowHeading
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: Theme.tertiaryText
            }
            Grid {
                id: tiles
                objectName: "home-workflow"
                width: section.width
                columns: section.metrics.dashboardColumns
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: section.presenter.workflowTiles
                    Rectangle {
                        id: tile
                        required property var modelData
                        objectName: "home-workflow-" + tile.modelData.key
                        width: (tiles.width - (tiles.columns - 1) * tiles.columnSpacing) / tiles.columns
                        height: lines.implicitHeight + 28
                        radius: 8
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.border
                        Column {
                            id: lines
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 8
                            Item {
                                width: parent.width
                                height: count.implicitHeight
                                TavlinWebsiteGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 16
                                    height: 16
                                    role: tile.modelData.icon
                                    size: 16
                                    color: Theme.tertiaryText
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    id: count
                                    anchors.right: parent.right
                                    text: tile.modelData.countText
                                    font.pixelSize: 26
                                    font.weight: Font.DemiBold
                                    color: Theme.primaryText
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: tile.modelData.label
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: Theme.tertiaryText
                            }
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: section.presenter.showsFeedPanels ? 1 : 0
        Grid {
            id: feeds
            width: section.width
            columns: section.metrics.stacksFeedPanels ? 1 : 2
            spacing: 24
            WebsiteHomeFeedPanel {
                objectName: "home-feed-activity"
                width: (feeds.width - (feeds.columns - 1) * feeds.spacing) / feeds.columns
                presenter: section.presenter
                rows: section.presenter.activityRows
                title: section.presenter.texts.recentActivityHeading
                emptyText: section.presenter.texts.noActivity
                emptyIcon: "inbox"
                accent: Theme.successForeground
            }
            WebsiteHomeFeedPanel {
                objectName: "home-feed-attention"
                width: (feeds.width - (feeds.columns - 1) * feeds.spacing) / feeds.columns
                presenter: section.presenter
                rows: section.presenter.attentionRows
                title: section.presenter.texts.attentionHeading
                emptyText: section.presenter.texts.allCaughtUp
                emptyIcon: "checkCircle2"
                accent: Theme.warningForeground
            }
        }
    }
}
