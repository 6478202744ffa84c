pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui

// The compose action bar as the workspace places it along the bottom edge of the compose stage:
// at its own height, right above the workspace next-step bar, reporting that height.
Item {
    id: section
    required property ScenarioComposeStageHost composeHost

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
            onImplicitHeightChanged: section.composeHost.actionBarHeight = actionBar.implicitHeight
            Component.onCompleted: section.composeHost.actionBarHeight = actionBar.implicitHeight
            Component.onDestruction: section.composeHost.actionBarHeight = 0
        }
    }
}
