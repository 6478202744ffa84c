pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Home

// The dashboard's placeholder: a heading bar, four tiles in the dashboard's columns and three rows.
Column {
    id: skeleton
    required property color fill
    required property int columnCount
    objectName: "home-dashboard-skeleton"
    spacing: 12
    Accessible.name: "home-dashboard-skeleton"

    WebsiteHomeSkeletonBar { fill: skeleton.fill; width: 136; height: 11; radius: 4 }
    Grid {
        id: tiles
        width: skeleton.width
        columns: skeleton.columnCount
        columnSpacing: 12
        rowSpacing: 12
        Repeater {
            model: 4
            WebsiteHomeSkeletonBar {
                fill: skeleton.fill
                width: (tiles.width - (tiles.columns - 1) * tiles.columnSpacing) / tiles.columns
                height: 72
                radius: 8
            }
        }
    }
    Repeater {
        model: 3
        WebsiteHomeSkeletonBar { fill: skeleton.fill; width: skeleton.width; height: 44; radius: 6 }
    }
}
