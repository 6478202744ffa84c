import QtQuick
import Tavlin.Ui.Common

// An empty item that only carries a text for assistive technology and automation.
Item {
    id: marker
    required property MaterialsLocalAudioAccessibilityMarkerCoordinator coordinator
    readonly property string accessibilityValue: marker.coordinator.accessibilityValue

    width: 0
    height: 0
    objectName: marker.coordinator.identifier
    Accessible.role: Accessible.StaticText
    Accessible.name: marker.coordinator.identifier
    Accessible.description: marker.coordinator.label + ", " + marker.accessibilityValue
}
