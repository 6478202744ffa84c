import QtQuick
import Tavlin.Ui.Common

// The transparent seek surface laid over the waveform: a press or drag seeks, and so do the
// accessibility increment and decrement.
MaterialsAudioWaveformSeekView {
    id: control
    property string accessibilityLabel: ""

    objectName: "audio-materials-waveform"
    Accessible.role: Accessible.Slider
    Accessible.name: control.objectName
    Accessible.description: control.accessibilityLabel.length > 0
                            ? control.accessibilityLabel + ", " + control.accessibilityValueDescription
                            : control.accessibilityValueDescription
    Accessible.onIncreaseAction: control.accessibilityIncrement()
    Accessible.onDecreaseAction: control.accessibilityDecrement()
}
