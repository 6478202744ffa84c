pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The provisional arc of a story being generated: every beat received so far as a dot on a smooth
// curve, with the search markers while too few beats suggest a shape.
Item {
    id: graph
    required property AudioStoryPendingArcGraphPresenter presenter
    // Dots that arrive before the first frame is laid out appear without a transition.
    property bool settled: false

    implicitHeight: graph.presenter.graphHeight
    height: graph.presenter.graphHeight
    objectName: "audio-versions-story-arc-pending"
    Accessible.role: Accessible.Grouping
    Accessible.name: "audio-versions-story-arc-pending"

    Timer {
        interval: 0
        running: true
        onTriggered: graph.settled = true
    }

    Binding {
        target: graph.presenter
        property: "graphWidth"
        value: graph.width
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 10
        clip: true
        color: Qt.rgba(Theme.canvas.r, Theme.canvas.g,
                       Theme.canvas.b, 0.45)

        AudioStoryPendingArcBackdropView {
            objectName: "audio-story-arc-pending-backdrop"
            anchors.fill: parent
            presenter: graph.presenter
            Accessible.ignored: true
        }

        AudioStoryPendingArcSearchMarkers {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 9
            anchors.bottomMargin: 9
            visible: graph.presenter.showsSearchMarkers
            presenter: graph.presenter
        }

        Repeater {
            model: graph.presenter.points
            delegate: Item {
                id: point
                required property int position
                required property string identifier
                required property real centreX
                required property real centreY
                readonly property bool animates: graph.presenter.dotsAnimate
                // Distance still to travel up from the bottom edge while arriving.
                property real arrivalOffset: 0

                x: point.centreX - 4
                y: point.centreY - 4
                width: 8
                height: 8
                transform: Translate { y: point.arrivalOffset }

                Behavior on x {
                    enabled: point.animates
                    NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
                }
                Behavior on y {
                    enabled: point.animates
                    NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
                }

                Component.onCompleted: {
                    if (!point.animates || !graph.settled)
                        return
                    point.arrivalOffset = graph.height - point.centreY + 4
                    point.opacity = 0
                    arrival.start()
                }

                ParallelAnimation {
                    id: arrival
                    NumberAnimation {
                        target: point
                        property: "arrivalOffset"
                        to: 0
                        duration: 240
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                    NumberAnimation {
                        target: point
                        property: "opacity"
                        to: 1
                        duration: 240
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                }

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: point.identifier
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: graph.presenter.accentColor
                    Accessible.ignored: true
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Theme.border
        Accessible.ignored: true
    }
}
