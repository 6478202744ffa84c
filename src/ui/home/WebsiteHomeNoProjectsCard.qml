import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// What the home shows when the user has no projects at all: an invitation to create the first one on
// a card with a dashed outline.
Item {
    id: card
    required property WebsiteHomeViewPresenter presenter

    implicitHeight: content.implicitHeight + 96

    WebsiteHomeLayoutMarker {
        anchors.fill: parent
        identifier: "home-layout-empty-create-card"
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.surface
    }
    DashedOutline {
        anchors.fill: parent
        color: Theme.border
        lineWidth: 1
        radius: 8.5
        dashPattern: [5, 5]
    }
    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 96
        TavlinWebsiteGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            role: "fileAudio"
            size: 40
            color: Theme.tertiaryText
        }
        Item { width: 1; height: 16 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.presenter.texts.noProjectsYet
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 6 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.presenter.texts.uploadFirstAudio
            font.pixelSize: 14
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 20 }
        TavlinClayMetalButton {
            anchors.horizontalCenter: parent.horizontalCenter
            title: card.presenter.texts.createProject
            identifier: "home-empty-create-project"
            leadingGlyph: "plus"
            showsArrow: false
            isEnabled: card.presenter.canCreateProject
            metricsTextSize: 14
            metricsHorizontalPadding: 14
            metricsHeight: 36
            metricsCornerRadius: 8
            onAction: card.presenter.createProject()
        }
    }
}
