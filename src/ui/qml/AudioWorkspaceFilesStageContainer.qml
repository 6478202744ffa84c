import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// The files stage: its body scrolls with the workspace's margins between the stage's owner markers, and the
// whole stage area takes a dropped timeline, tinted while a drag hovers over it. A body that declares
// `stageDescription` gets the short description for under its title.
Item {
    id: container
    required property AudioWorkspaceShellPresenter workspace
    required property paletteColors colors
    // The files stage body; null leaves the stage empty.
    property Component body: null

    objectName: "audio-workspace-files-stage"

    Rectangle {
        objectName: "audio-workspace-files-drop-tint"
        anchors.fill: parent
        color: container.workspace.isTimelineDropTargeted
               ? Qt.rgba(container.colors.knockout.r, container.colors.knockout.g, container.colors.knockout.b, 0.08)
               : "transparent"
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Item {
            id: content
            width: flick.width
            height: bodyLoader.height + 20 + container.workspace.bottomInset

            Loader {
                id: bodyLoader
                objectName: "audio-workspace-files-stage-body"
                x: 20
                y: 20
                width: parent.width - 40
                sourceComponent: container.body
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
                y: 20 + Math.max(0, bodyLoader.height - 1)
                width: 1
                height: 1
                identifier: "audio-workspace-owner-files-end"
            }
        }
    }

    DropArea {
        objectName: "audio-workspace-files-drop-area"
        anchors.fill: parent
        onEntered: drag => {
            drag.accepted = container.workspace.offersURLs(drag.formats)
            container.workspace.setTimelineDropTargeted(drag.accepted)
        }
        onExited: container.workspace.setTimelineDropTargeted(false)
        onDropped: drop => {
            container.workspace.setTimelineDropTargeted(false)
            drop.accepted = container.workspace.handleTimelineDrop(drop.urls)
        }
    }

    Binding {
        target: bodyLoader.item
        property: "stageDescription"
        value: container.workspace.filesDescription
        when: bodyLoader.item !== null && "stageDescription" in bodyLoader.item
    }
}
