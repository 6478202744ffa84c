import QtQuick
import QtQuick.Controls.Basic

// An indeterminate progress indicator and a text, centred in a row.
Row {
    id: row
    property string text
    property color tint: "black"
    property real pixelSize: 13
    property real indicatorSize: 16

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: row.objectName
    Accessible.description: row.text

    BusyIndicator {
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: row.indicatorSize
        implicitHeight: row.indicatorSize
        running: row.visible
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        color: row.tint
        font.pixelSize: row.pixelSize
    }
}
