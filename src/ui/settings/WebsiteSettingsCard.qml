pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// A card of the settings page: an outlined rounded surface with an icon and title above its
// content. With an identifier, a marker carrying the title lies behind the whole card.
Rectangle {
    id: card
    required property string title
    required property string iconRole
    property string identifier: ""
    default property alias content: body.data

    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    implicitHeight: column.implicitHeight + 40

    WebsiteHelpAccessibilityMarker {
        anchors.fill: parent
        visible: card.identifier !== ""
        identifier: card.identifier
        label: card.title
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 18
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            TavlinWebsiteGlyph {
                implicitWidth: 16
                implicitHeight: 16
                role: card.iconRole
                size: 16
                rendering: "outline"
                color: Theme.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: card.title
                color: Theme.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
