import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The whole home's placeholder while it loads: chips, rail and projects, then the dashboard.
Column {
    id: skeleton
    required property paletteColors colors
    required property homeLayoutMetrics metrics

    spacing: 32

    WebsiteHomeTypesSkeleton { fill: skeleton.colors.hover }

    Grid {
        id: body
        width: skeleton.width
        columns: skeleton.metrics.stacksRailAbovePanel ? 1 : 2
        columnSpacing: 24
        rowSpacing: 16
        WebsiteHomeFoldersSkeleton {
            width: skeleton.metrics.stacksRailAbovePanel ? body.width : 220
            colors: skeleton.colors
        }
        Column {
            width: skeleton.metrics.stacksRailAbovePanel ? body.width : body.width - 220 - 24
            spacing: skeleton.metrics.stacksRailAbovePanel ? 16 : 12
            WebsiteHomeToolbarSkeleton { fill: skeleton.colors.hover }
            WebsiteHomeCardsSkeleton {
                width: parent.width
                colors: skeleton.colors
                columnCount: skeleton.metrics.projectColumns
            }
        }
    }

    WebsiteHomeDashboardSkeleton {
        width: skeleton.width
        fill: skeleton.colors.hover
        columnCount: skeleton.metrics.dashboardColumns
    }
}
