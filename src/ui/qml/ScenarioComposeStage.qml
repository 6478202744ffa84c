pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui

// The compose stage as the workspace shows it: the local-approval or availability panel, or the
// story settings in a vertical scroll view that scrolls on the stage's requests. The workspace
// lays the action bar section over the bottom edge; the scroll content leaves room for it.
Item {
    id: compose
    required property ScenarioComposeStageHost composeHost

    objectName: "audio-studio-compose-stage"

    Repeater {
        model: compose.composeHost.content !== "stage" ? 1 : 0
        delegate: ScenarioComposeAvailabilityPanel {
            width: compose.width
            composeHost: compose.composeHost
        }
    }
    Repeater {
        model: compose.composeHost.content === "stage" && compose.composeHost.stage ? 1 : 0
        delegate: Flickable {
            id: scroll
            width: compose.width
            height: compose.height
            clip: true
            contentWidth: scroll.width
            contentHeight: stageView.implicitHeight + compose.composeHost.actionBarHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            GeneratorScrollAction {
                id: scroller
                flickable: scroll
            }
            ScenarioComposeStageView {
                id: stageView
                width: scroll.width
                presenter: compose.composeHost.stage
                onScrollRequested: (identity) => scroller.scrollTo(identity)
            }
            // After the stage is in place: binding the plan store changes what the host shows.
            Timer {
                interval: 0
                running: true
                onTriggered: compose.composeHost.stageDidAppear()
            }
        }
    }
}
