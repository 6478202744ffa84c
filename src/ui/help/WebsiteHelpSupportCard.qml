import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The "still need help" card with its frame probe.
Item {
    id: holder
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        z: -1
        identifier: "help-section-support"
        accessibilityLabel: holder.screen.supportTitle
    }
    WebsiteHelpCard {
        id: card
        width: holder.width
        height: holder.height
        title: holder.screen.supportTitle
        iconRole: "help"
        theme: holder.theme
        WebsiteHelpSupportContent {
            Layout.fillWidth: true
            screen: holder.screen
            theme: holder.theme
        }
    }
}
