import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The 24-point "more" button of a card or folder, opening its menu.
Item {
    id: menuButton
    required property string title
    required property string identifier
    property bool isEnabled: true
    property bool defersEnabledUpdates: false
    property var items: []
    property color glyphColor: Theme.tertiaryText
    signal chosen(string id)

    implicitWidth: 24
    implicitHeight: 24

    WebsiteHomeMenuControl {
        anchors.fill: parent
        title: menuButton.title
        identifier: menuButton.identifier
        isEnabled: menuButton.isEnabled
        defersEnabledUpdates: menuButton.defersEnabledUpdates
        items: menuButton.items
        onChosen: id => menuButton.chosen(id)
    }
    TavlinWebsiteGlyph {
        anchors.centerIn: parent
        width: 24
        height: 24
        enabled: false
        role: "moreVertical"
        size: 16
        color: menuButton.glyphColor
        opacity: menuButton.isEnabled ? 1 : 0.5
    }
}
