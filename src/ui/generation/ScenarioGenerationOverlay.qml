pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// One story generation, running or settled: the status card and, below it, the live XML timeline
// or the notice that it cannot be drawn here.
Item {
    id: overlay
    required property ScenarioGenerationOverlayPresenter presenter

    objectName: "audio-versions-generation-progress-detail"
    Accessible.role: Accessible.Grouping
    Accessible.name: overlay.objectName
    implicitHeight: stack.implicitHeight

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-versions-generation-progress-detail-frame"
    }

    ColumnLayout {
        id: stack
        width: overlay.width
        spacing: 10

        ScenarioGenerationStatusCard {
            Layout.fillWidth: true
            presenter: overlay.presenter
        }
        Repeater {
            model: overlay.presenter.showsTimelineCard ? 1 : 0
            ScenarioXMLTimelineCard {
                Layout.fillWidth: true
                presenter: overlay.presenter.timelineCard
            }
        }
        Repeater {
            model: overlay.presenter.showsTimelineUnavailable ? 1 : 0
            ScenarioGenerationTimelineUnavailableNotice {
                Layout.fillWidth: true
                presenter: overlay.presenter
            }
        }
    }
}
