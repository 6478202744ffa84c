import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The capsule on a project card while an operation on the project runs: a spinner, or with reduced
// motion the static loader glyph, and the operation's text.
Rectangle {
    id: capsule
    required property string projectKey
    required property string text
    // "home-project-opening", "home-project-updating" or "home-project-deleting".
    required property string identifierPrefix
    property bool reducesMotion: false

    objectName: capsule.identifierPrefix + "-" + capsule.projectKey
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 24
    radius: 12
    color: Theme.surface
    Accessible.role: Accessible.StaticText
    Accessible.name: capsule.objectName
    Accessible.description: capsule.text

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Item {
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            WebsiteHomeLayoutMarker {
                identifier: "home-project-loading-motion-" + (capsule.reducesMotion ? "static" : "animated") + "-"
                            + capsule.projectKey
            }
            TavlinWebsiteGlyph {
                anchors.fill: parent
                visible: capsule.reducesMotion
                role: "loader2"
                size: 12
                color: Theme.secondaryText
            }
            BusyIndicator {
                anchors.fill: parent
                visible: !capsule.reducesMotion
                running: !capsule.reducesMotion && capsule.visible
                padding: 0
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.text
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.secondaryText
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
