pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Compose

// The compose action bar as the workspace places it along the bottom edge of the compose stage:
// at its own height, right above the workspace next-step bar, reporting that height.
Item {
    id: section
    required property ComposeHost composeHost

    objectName: "audio-studio-action-bar-section"
    implicitHeight: (bar.count > 0 ? (bar.itemAt(0)?.implicitHeight ?? 0) : 0) + section.composeHost.nextStepBarHeight

    Repeater {
        id: bar
        model: section.composeHost.actionBar ? 1 : 0
        delegate: ScenarioComposeActionBar {
            id: actionBar
            width: section.width
            y: section.height - section.composeHost.nextStepBarHeight - actionBar.implicitHeight
            presenter: section.composeHost.actionBar
            // Reported on the next turn: the host re-reads its bar when the height changes, and the
            // delegate is made while the repeater's model is being read.
            Timer {
                id: heightReport
                interval: 0
                onTriggered: section.composeHost.actionBarHeight = actionBar.implicitHeight
            }
            onImplicitHeightChanged: heightReport.restart()
            Component.onCompleted: heightReport.restart()
            Component.onDestruction: section.composeHost.actionBarHeight = 0
        }
    }
}
