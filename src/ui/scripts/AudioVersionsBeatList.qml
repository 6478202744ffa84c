pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Scripts

// The beats of the shown version as cards (10 apart) or timeline rows, in a list as high as the
// viewport allows; it scrolls to the beat selected on the arc chart.
ListView {
    id: list
    required property AudioScriptsStageViewPresenter stage

    objectName: "audio-versions-beats"
    Accessible.role: Accessible.List
    Accessible.name: objectName
    implicitHeight: list.stage.beatListHeight
    clip: true
    spacing: list.stage.viewMode === "cards" ? 10 : 0
    model: list.stage.beatRows
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }
    Component.onCompleted: list.stage.beatListAppeared()

    Connections {
        target: list.stage
        function onScrollToBeatRequested(row: int) {
            list.positionViewAtIndex(row, ListView.Center)
        }
    }

    delegate: AudioVersionsBeatRow {
        width: list.width
        stage: list.stage
    }
}
