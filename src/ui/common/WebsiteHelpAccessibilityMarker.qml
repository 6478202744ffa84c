import QtQuick

// A 1 by 1 point accessibility element that names the element it sits behind.
Item {
    id: marker
    required property string identifier
    property string label: ""

    objectName: marker.identifier
    width: 1
    height: 1
    Accessible.role: Accessible.Grouping
    Accessible.name: marker.identifier
    Accessible.description: marker.label
}
