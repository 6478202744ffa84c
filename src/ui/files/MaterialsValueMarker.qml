import QtQuick

// A text for assistive technology and automation whose identifier, label and value are given
// directly; without a value it reports its label.
Item {
    id: marker
    required property string identifier
    required property string label
    property string value: ""
    readonly property string accessibilityValue: marker.value.length > 0 ? marker.value : marker.label

    width: 0
    height: 0
    objectName: marker.identifier
    Accessible.role: Accessible.StaticText
    Accessible.name: marker.identifier
    Accessible.description: marker.label + ", " + marker.accessibilityValue
}
