import QtQuick

// An invisible marker that places its identifier in the accessibility tree (as a group labelled with the
// identifier when it is an accessibility element); it draws nothing and never takes clicks.
Item {
    id: marker
    required property string identifier
    property bool isAccessibilityElement: false

    objectName: marker.identifier
    Accessible.role: Accessible.Grouping
    Accessible.name: marker.identifier
    Accessible.ignored: !marker.isAccessibilityElement
}
