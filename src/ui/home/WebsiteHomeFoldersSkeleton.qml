pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The folders rail's placeholder on the rail's card.
Rectangle {
    id: skeleton
    objectName: "home-folders-skeleton"
    implicitWidth: 220
    implicitHeight: bars.implicitHeight + 32
    radius: 8
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    Accessible.name: "home-folders-skeleton"

    Column {
        id: bars
        x: 16
        y: 16
        spacing: 8
        WebsiteHomeSkeletonBar { fill: Theme.hover; width: 64; height: 11; radius: 4 }
        Repeater {
            model: 5
            WebsiteHomeSkeletonBar { fill: Theme.hover; width: 188; height: 32; radius: 6 }
        }
    }
}
