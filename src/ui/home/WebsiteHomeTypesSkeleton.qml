pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Home

// The type chips' placeholder: a heading bar and six chip bars.
Column {
    id: skeleton
    required property color fill
    objectName: "home-types-skeleton"
    spacing: 10
    Accessible.name: "home-types-skeleton"

    WebsiteHomeSkeletonBar { fill: skeleton.fill; width: 92; height: 11; radius: 4 }
    Row {
        spacing: 8
        Repeater {
            model: 6
            WebsiteHomeSkeletonBar {
                required property int index
                fill: skeleton.fill
                width: index === 0 ? 78 : 96
                height: 30
                radius: 6
            }
        }
    }
}
