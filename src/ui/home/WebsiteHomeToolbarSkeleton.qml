import QtQuick
import Tavlin.Ui.Home

// The projects toolbar's placeholder: search, sort and layout bars.
Row {
    id: skeleton
    required property color fill
    spacing: 8
    WebsiteHomeSkeletonBar { fill: skeleton.fill; width: 220; height: 28; radius: 6 }
    WebsiteHomeSkeletonBar { fill: skeleton.fill; width: 150; height: 28; radius: 6 }
    WebsiteHomeSkeletonBar { fill: skeleton.fill; width: 80; height: 28; radius: 6 }
}
