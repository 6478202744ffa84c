import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The notice of a website page that did not open, with a retry of the same address.
Rectangle {
    id: card
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(card.theme)

    objectName: "help-website-handoff-failure"
    Accessible.role: Accessible.Grouping
    Accessible.name: "help-website-handoff-failure"
    radius: 14
    color: card.screen.errorTint
    implicitHeight: row.implicitHeight + 32
    implicitWidth: row.implicitWidth + 32

    Item {
        objectName: card.screen.handoffFailureScrollTarget
        width: 1
        height: 1
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        z: -1
        identifier: "help-website-handoff-failure"
        accessibilityLabel: card.screen.handoffFailureBody
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: card.screen.errorColor
        opacity: 0.32
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        TavlinWebsiteGlyph {
            implicitWidth: 20
            implicitHeight: 20
            role: "alertTriangle"
            size: 20
            rendering: "outline"
            color: card.screen.errorColor
        }
        Text {
            Layout.fillWidth: true
            text: card.screen.handoffFailureBody
            color: card.colors.tertiaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item {
            Layout.minimumWidth: 12
            implicitWidth: 12
        }
        WebsiteHelpActionControl {
            Layout.preferredWidth: 112
            Layout.preferredHeight: 36
            title: card.screen.retryHandoffTitle
            identifier: "help-website-handoff-retry"
            theme: card.theme
            onTriggered: card.screen.retryFailedHandoff()
        }
    }
}
