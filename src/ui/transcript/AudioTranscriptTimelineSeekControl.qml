import QtQuick
import Tavlin.Ui.Common

// The invisible seek surface over the transcript waveform: a click or drag anywhere seeks to that
// fraction of the recording, and it is a horizontal slider to assistive technology that steps by a
// tenth.
MaterialsAudioWaveformSeekView {
    id: control
    required property string identifier
    property string accessibilityLabel: ""
    property string valueDescription: ""

    objectName: control.identifier
    Accessible.role: Accessible.Slider
    Accessible.name: control.identifier
    Accessible.description: control.accessibilityLabel + ", " + control.valueDescription
    Accessible.onIncreaseAction: control.accessibilityIncrement()
    Accessible.onDecreaseAction: control.accessibilityDecrement()
}
