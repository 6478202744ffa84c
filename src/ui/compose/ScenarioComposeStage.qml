pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Compose

// The compose stage as the workspace shows it: the local-approval or availability panel, or the
// story settings, at their own height inside the workspace's scroll view, which the stage's scroll
// requests move. The workspace lays the action bar section over the bottom edge and keeps room for it.
Item {
    id: compose
    required property ComposeHost composeHost
    // The workspace's scroll view; without one the scroll requests move nothing.
    property Flickable scrollView: null

    objectName: "audio-studio-compose-stage"
    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: compose.width

        Repeater {
            model: compose.composeHost.content !== "stage" ? 1 : 0
            delegate: ScenarioComposeAvailabilityPanel {
                width: compose.width
                composeHost: compose.composeHost
            }
        }
        Repeater {
            model: compose.composeHost.content === "stage" && compose.composeHost.stage ? 1 : 0
            delegate: Item {
                width: compose.width
                implicitHeight: stageView.implicitHeight
                height: stageView.implicitHeight

                GeneratorScrollAction {
                    id: scroller
                    flickable: compose.scrollView
                }
                ScenarioComposeStageView {
                    id: stageView
                    width: compose.width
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
}
