import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// A generation that ended in failure: the overlay in its settled form, with the failure message,
// the support detail and retry.
Item {
    id: inspection
    required property ScenarioGenerationOverlayPresenter presenter

    objectName: "audio-studio-generation-failure-inspection"
    Accessible.role: Accessible.Grouping
    Accessible.name: inspection.objectName
    implicitHeight: overlay.implicitHeight

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-failure-inspection-frame"
    }
    ScenarioGenerationOverlay {
        id: overlay
        width: inspection.width
        presenter: inspection.presenter
    }
}
