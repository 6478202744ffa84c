import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Help

// The support card's text and its two website actions.
ColumnLayout {
    id: support
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"

    spacing: 14
    WebsiteHelpWrappedText {
        Layout.fillWidth: true
        text: support.screen.supportDescription
        textColor: support.screen.supportTextColor
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        WebsiteHelpActionControl {
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            title: support.screen.emailSupportTitle
            identifier: "help-support-handoff"
            theme: support.theme
            onTriggered: support.screen.openSupportPage()
        }
        WebsiteHelpActionControl {
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            title: support.screen.telegramConnectTitle
            identifier: "help-telegram-handoff"
            theme: support.theme
            onTriggered: support.screen.openTelegramSupportPage()
        }
    }
}
