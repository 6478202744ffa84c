import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Files
import Tavlin.Ui.Shell

// The files stage: its body scrolls with the workspace's margins, and the whole stage area takes a
// dropped timeline, tinted while a drag hovers over it. The drop goes to the files stage itself.
Item {
    id: container
    required property AudioWorkspaceShellPresenter workspace
    // The files stage's presenter; null leaves the stage empty.
    property MaterialsStagePresenter presenter: null

    objectName: "audio-workspace-files-stage"

    Rectangle {
        objectName: "audio-workspace-files-drop-tint"
        anchors.fill: parent
        color: container.workspace.isTimelineDropTargeted
               ? Qt.rgba(Theme.knockout.r, Theme.knockout.g, Theme.knockout.b, 0.08)
               : "transparent"
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        FilesStageScrollContent {
            id: content
            objectName: "audio-workspace-files-stage-body"
            width: flick.width
            height: content.implicitHeight
            bottomInset: container.workspace.bottomInset

            Repeater {
                model: container.presenter !== null ? 1 : 0
                delegate: MaterialsStage {
                    presenter: container.presenter // qmllint disable unqualified
                    Layout.fillWidth: true
                }
            }
        }
    }

    DropArea {
        objectName: "audio-workspace-files-drop-area"
        anchors.fill: parent
        onEntered: drag => {
            drag.accepted = container.presenter !== null && container.workspace.offersURLs(drag.formats)
            container.workspace.setTimelineDropTargeted(drag.accepted)
        }
        onExited: container.workspace.setTimelineDropTargeted(false)
        onDropped: drop => {
            container.workspace.setTimelineDropTargeted(false)
            drop.accepted = container.presenter !== null && container.presenter.handleTimelineDrop(drop.urls)
        }
    }
}
