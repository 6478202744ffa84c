import QtQuick

// An invisible item laid behind or over an element so that the element's frame shows in the
// accessibility tree under its own identifier. The element it belongs to is named by
// parentIdentifier (Qt Quick has no accessibility help text to carry it).
Item {
    id: probe
    required property string identifier
    property string accessibilityLabel: ""
    property string parentIdentifier: ""

    objectName: identifier
    Accessible.role: Accessible.Pane
    Accessible.name: identifier
    Accessible.description: accessibilityLabel
}
