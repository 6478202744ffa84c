import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// The scroll view of a stage body: an anchor at the very top, the body with the workspace's margins between
// the stage's two owner markers, and room under it for the bars over the canvas. A body that declares
// `viewportHeight` gets the visible height of the canvas, one that declares `stageScroll` gets this
// container, whose scrollToElement() brings one of its elements to the top.
Item {
    id: container
    required property AudioWorkspaceShellPresenter workspace
    required property string stage
    // The stage body; null leaves the stage empty.
    property Component body: null
    property bool reducesMotion: false
    readonly property real viewportHeight: container.height
    // True while a story generation is interrupted or failed.
    readonly property bool generationProblem: container.workspace.hasGenerationProblem

    objectName: "audio-workspace-stage-scroll-" + container.stage

    // Brings the body's element with that object name to the top; an unknown name moves nothing.
    function scrollToElement(identifier) {
        const target = container.findElement(bodyLoader.item, identifier)
        if (target === null)
            return
        const top = target.mapToItem(column, 0, 0).y
        flick.contentY = Math.max(0, Math.min(top, flick.contentHeight - flick.height))
    }
    function findElement(item, identifier) {
        if (item === null)
            return null
        if (item.objectName === identifier)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = container.findElement(item.children[i], identifier)
            if (found !== null)
                return found
        }
        return null
    }
    function declares(item, name) {
        return item !== null && name in item
    }
    function scrollToTop() {
        scrollAnimation.stop()
        if (container.reducesMotion) {
            flick.contentY = 0
            return
        }
        scrollAnimation.to = 0
        scrollAnimation.start()
    }

    onGenerationProblemChanged: {
        if (container.workspace.scrollsToTopOnGenerationProblem(container.generationProblem))
            container.scrollToTop()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        NumberAnimation {
            id: scrollAnimation
            target: flick
            property: "contentY"
            duration: 180
            easing.type: Easing.OutQuad
        }

        Column {
            id: column
            width: flick.width

            Item {
                objectName: "audio-workspace-scroll-top"
                width: parent.width
                height: 0
            }

            Item {
                width: parent.width
                height: bodyLoader.height + 20 + container.workspace.bottomInset

                Loader {
                    id: bodyLoader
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
                    identifier: container.workspace.ownerMarkerIdentifier(container.stage, "-start")
                }
                WebsiteProjectLayoutFrameProbe {
                    x: 20
                    y: 20 + Math.max(0, bodyLoader.height - 1)
                    width: 1
                    height: 1
                    identifier: container.workspace.ownerMarkerIdentifier(container.stage, "-end")
                }
            }
        }
    }

    Binding {
        target: bodyLoader.item
        property: "viewportHeight"
        value: container.viewportHeight
        when: container.declares(bodyLoader.item, "viewportHeight")
    }
    Binding {
        target: bodyLoader.item
        property: "stageScroll"
        value: container
        when: container.declares(bodyLoader.item, "stageScroll")
    }
}
