import QtQuick

// An invisible static text laid behind a status line, so that automation reads the whole text
// from one element under a fixed identifier.
Item {
    id: probe
    required property string identifier
    required property string title

    objectName: probe.identifier
    Accessible.role: Accessible.StaticText
    Accessible.name: probe.identifier
    Accessible.description: probe.title
}
