import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Shell

// What the scroll view of the compose, scripts and export stages holds: an anchor at the very top, then
// the stage body in a column with the workspace's margins between the stage's two owner markers, and room
// under it for the bars over the canvas.
Item {
    id: content
    required property AudioWorkspaceShellPresenter workspace
    required property string stage
    default property alias body: column.data

    implicitHeight: column.implicitHeight + 20 + content.workspace.bottomInset
    height: content.implicitHeight

    Item {
        objectName: "audio-workspace-scroll-top"
        width: content.width
        height: 0
    }
    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: content.width - 40
        spacing: 16
    }
    WebsiteProjectLayoutFrameProbe {
        x: 20
        y: 20
        width: 1
        height: 1
        identifier: content.workspace.ownerMarkerIdentifier(content.stage, "-start")
    }
    WebsiteProjectLayoutFrameProbe {
        x: 20
        y: 20 + Math.max(0, column.height - 1)
        width: 1
        height: 1
        identifier: content.workspace.ownerMarkerIdentifier(content.stage, "-end")
    }
}
