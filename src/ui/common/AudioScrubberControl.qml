import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// A continuous slider that seeks within a duration; the coordinator holds the latest values.
Slider {
    id: slider
    required property AudioScrubberCoordinator coordinator

    // A slider that has keyboard focus gives it up before it is disabled, and stays enabled
    // when it cannot.
    function applyEnabled() {
        if (slider.coordinator.isEnabled) {
            slider.enabled = true
            return
        }
        if (slider.activeFocus)
            slider.focus = false
        if (!slider.activeFocus)
            slider.enabled = false
    }

    objectName: slider.coordinator.identifier
    Accessible.name: slider.coordinator.identifier
    Accessible.role: Accessible.Slider
    Accessible.description: slider.coordinator.accessibilityLabel
    from: 0
    to: slider.coordinator.maximum
    value: slider.coordinator.shownValue
    stepSize: 0
    snapMode: Slider.NoSnap
    live: true
    focusPolicy: Qt.StrongFocus
    onMoved: slider.coordinator.seek(slider.value, slider.enabled)
    Component.onCompleted: slider.applyEnabled()

    Connections {
        target: slider.coordinator
        function onChanged() { slider.applyEnabled() }
    }
}
