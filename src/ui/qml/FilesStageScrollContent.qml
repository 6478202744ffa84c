import QtQuick
import QtQuick.Layouts
import Tavlin.Ui

// What the files stage's scroll view holds: the stage body in a column with 20 points between its
// parts, marked at its top and bottom leading corners, inset by 20 points on the sides and top and
// by the workspace's bottom inset below.
Item {
    id: content
    // The workspace's bottom inset: the bars' heights under the page plus 20.
    property real bottomInset: 20
    default property alias body: column.data

    implicitHeight: column.implicitHeight + 20 + content.bottomInset

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: content.width - 40
        spacing: 20
    }
    WebsiteProjectLayoutFrameProbe {
        x: 20
        y: 20
        width: 1
        height: 1
        identifier: "audio-workspace-owner-files-start"
    }
    WebsiteProjectLayoutFrameProbe {
        x: 20
        y: 20 + Math.max(0, column.height - 1)
        width: 1
        height: 1
        identifier: "audio-workspace-owner-files-end"
    }
}
