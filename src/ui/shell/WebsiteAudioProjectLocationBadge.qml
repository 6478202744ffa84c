import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// Where the project's materials stand: a cloud (crossed out while the cloud state is offline) and a short
// title in a bordered capsule. One accessibility element carrying the badge's label.
Item {
    id: badge
    required property string title
    required property string accessibilityLabel
    required property string symbol
    property color foreground: "black"
    property color fill: "white"
    property color stroke: "grey"

    readonly property var paths: ({
        "icloud": "M7 19 A5 5 0 0 1 6.3 9.05 A6.5 6.5 0 0 1 18.5 9.6 A4.7 4.7 0 0 1 17.5 19 Z",
        "icloud.slash": "M7 19 A5 5 0 0 1 6.3 9.05 A6.5 6.5 0 0 1 18.5 9.6 A4.7 4.7 0 0 1 17.5 19 Z M3 3 L21 21"
    })

    objectName: "audio-project-location-badge"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 10
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.accessibilityLabel
    Accessible.description: badge.accessibilityLabel

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.fill
        border.width: 1
        border.color: badge.stroke
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-project-location-badge-frame"
        accessibilityLabel: badge.accessibilityLabel
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Item {
            objectName: "audio-project-location-badge-symbol"
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            Accessible.ignored: true

            Item {
                width: 12
                height: 12
                SymbolStroke {
                    anchors.fill: parent
                    strokeColor: badge.foreground
                    strokeWidth: 2.4
                    fillColor: "transparent"
                    path: badge.paths[badge.symbol] ?? ""
                }
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.title
            color: badge.foreground
            font.pixelSize: 11
            font.weight: Font.Medium
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
    // The badge's own marker over its top leading corner.
    WebsiteProjectLayoutFrameProbe {
        objectName: "audio-project-location-badge-marker"
        width: 1
        height: 1
        identifier: "audio-project-location-badge"
        accessibilityLabel: badge.accessibilityLabel
    }
}
