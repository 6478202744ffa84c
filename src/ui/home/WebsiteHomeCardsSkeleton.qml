pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// Six project card placeholders in the projects grid's columns.
Grid {
    id: skeleton
    required property int columnCount
    objectName: "home-projects-skeleton"
    columns: skeleton.columnCount
    columnSpacing: 12
    rowSpacing: 12
    Accessible.name: "home-projects-skeleton"

    Repeater {
        model: 6
        Rectangle {
            width: (skeleton.width - (skeleton.columns - 1) * skeleton.columnSpacing) / skeleton.columns
            height: Math.max(132, bars.implicitHeight + 28)
            radius: 8
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            Column {
                id: bars
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: 88; height: 12; radius: 4 }
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: parent.width; height: 16; radius: 4 }
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: parent.width; height: 12; radius: 4 }
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: 104; height: 12; radius: 4 }
            }
        }
    }
}
