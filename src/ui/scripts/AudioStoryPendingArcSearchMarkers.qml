pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Scripts

// Three breathing dots over a slow wave: the service is still looking for story moments.
Item {
    id: markers
    required property AudioStoryPendingArcGraphPresenter presenter
    readonly property string phase: markers.presenter.markerPhase
    readonly property bool reduceMotion: markers.presenter.markersReduceMotion
    readonly property bool animating: markers.presenter.markersAnimate
    // True while the markers are on screen; the timeline pauses otherwise.
    property bool isVisible: false
    property real cycle: 0.25
    readonly property real shownCycle: markers.animating ? markers.cycle : 0.25
    readonly property string accessibilityLabel: markers.presenter.markerLabel
    readonly property var style: markers.presenter.markerStyle(markers.phase, markers.reduceMotion, markers.shownCycle)

    objectName: "audio-story-arc-pending-search-markers"
    Accessible.role: Accessible.StaticText
    Accessible.name: "audio-story-arc-pending-search-markers"
    Accessible.description: markers.accessibilityLabel

    Component.onCompleted: markers.isVisible = markers.visible
    Component.onDestruction: markers.isVisible = false
    onVisibleChanged: markers.isVisible = markers.visible

    Timer {
        id: timeline
        objectName: "audio-story-arc-pending-search-timeline"
        interval: 42
        repeat: true
        triggeredOnStart: true
        running: markers.animating && markers.isVisible
        onTriggered: markers.cycle = markers.presenter.currentCycle()
    }

    AudioStoryPendingArcWaveView {
        objectName: "audio-story-arc-pending-search-wave"
        anchors.fill: parent
        cycle: markers.shownCycle
        animating: markers.animating
        strokeOpacity: markers.presenter.waveOpacity
        Accessible.ignored: true
    }

    Row {
        anchors.centerIn: parent
        spacing: Math.max(markers.width * 0.125, 18)
        Repeater {
            model: 3
            delegate: Rectangle {
                id: dot
                required property int index
                objectName: "audio-story-arc-pending-search-dot-" + dot.index
                width: 7
                height: 7
                radius: 3.5
                color: markers.presenter.accentColor
                opacity: markers.style.opacities[dot.index]
                scale: markers.style.scales[dot.index]
                Accessible.ignored: true
            }
        }
    }
}
