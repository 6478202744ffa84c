import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Help

// The hub's and the support section's card: an outlined rounded surface with an icon and title above its
// content.
Rectangle {
    id: card
    required property string title
    required property string iconRole
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(card.theme)
    default property alias content: body.data

    radius: 16
    color: card.colors.surface
    border.width: 1
    border.color: card.colors.border
    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 18
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            TavlinWebsiteGlyph {
                role: card.iconRole
                size: 16
                rendering: "outline"
                color: card.colors.primaryText
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                Layout.fillWidth: true
                text: card.title
                color: card.colors.primaryText
                font.pixelSize: 16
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
