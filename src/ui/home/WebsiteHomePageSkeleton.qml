import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The whole home's placeholder while it loads: chips, rail and projects, then the dashboard.
Column {
    id: skeleton
    required property homeLayoutMetrics metrics

    spacing: 32

    WebsiteHomeTypesSkeleton { fill: Theme.hover }

    Grid {
        id: body
        width: skeleton.width
        columns: skeleton.metrics.stacksRailAbovePanel ? 1 : 2
        columnSpacing: 24
        rowSpacing: 16
        WebsiteHomeFoldersSkeleton {
            width: skeleton.metrics.stacksRailAbovePanel ? body.width : 220
        }
        Column {
            width: skeleton.metrics.stacksRailAbovePanel ? body.width : body.width - 220 - 24
            spacing: skeleton.metrics.stacksRailAbovePanel ? 16 : 12
            WebsiteHomeToolbarSkeleton { fill: Theme.hover }
            WebsiteHomeCardsSkeleton {
                width: parent.width
                columnCount: skeleton.metrics.projectColumns
            }
        }
    }

    WebsiteHomeDashboardSkeleton {
        width: skeleton.width
        fill: Theme.hover
        columnCount: skeleton.metrics.dashboardColumns
    }
}
