pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// One project as a grid card or a list row: a click anywhere opens it, the star button stars it and
// the menu moves, retypes, archives or deletes it. While an operation on the project runs a capsule
// shows it; while another one runs the card is dimmed and takes no clicks.
Item {
    id: card
    required property var row
    required property WebsiteHomeViewPresenter presenter
    property bool listStyle: false
    property bool reducesMotion: false

    implicitHeight: card.listStyle ? 52 : Math.max(128, content.implicitHeight + 24)
    opacity: card.row.dimmed ? 0.52 : 1
    enabled: !card.row.dimmed

    Repeater {
        model: card.row.dimmed ? 1 : 0
        WebsiteHomeLayoutMarker {
            identifier: "home-project-dimmed-" + card.row.key
        }
    }

    WebsiteHomeProjectCardHoverModifier {
        anchors.fill: parent
        identifier: "home-project-hover-" + card.row.key
        presenter: card.presenter

        TavlinHoverButtonControl {
            anchors.fill: parent
            title: card.row.accessibilityText
            identifier: "home-project-" + card.row.key
            isEnabled: card.row.canOpen
            defersEnabledUpdates: true
            onActivated: card.presenter.openProject(card.row.key, "card")
        }

        Column {
            id: content
            visible: !card.listStyle
            x: 12
            y: 12
            width: card.width - 24
            spacing: 12
            Row {
                width: parent.width
                height: 24
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.row.categoryText.length > 0
                    width: 6
                    height: 6
                    radius: 3
                    color: card.row.categoryColor
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "home-project-category-" + card.row.key
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.row.categoryText.length > 0
                    width: parent.width - 72
                    text: card.row.categoryText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                }
            }
            Column {
                width: parent.width
                spacing: 8
                enabled: false
                Accessible.ignored: true
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: card.row.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "home-project-description-" + card.row.key
                    width: parent.width
                    visible: card.row.description.length > 0
                    text: card.row.description
                    font.pixelSize: 12
                    color: Theme.tertiaryText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    visible: card.row.statusLabel.length > 0
                    text: card.row.statusLabel
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: card.row.dateText
                    font.pixelSize: 11
                    color: Theme.tertiaryText
                    maximumLineCount: 1
                }
            }
        }

        Row {
            visible: card.listStyle
            x: 14
            width: card.width - 28
            height: card.height
            spacing: 12
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - status.width - date.width - 48 - 3 * 12 - 12
                spacing: 2
                enabled: false
                Accessible.ignored: true
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: card.row.title
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    visible: card.row.description.length > 0 && card.listStyle
                    text: card.row.description
                    font.pixelSize: 12
                    color: Theme.tertiaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                textFormat: Text.PlainText
                id: status
                anchors.verticalCenter: parent.verticalCenter
                visible: card.row.statusLabel.length > 0
                text: card.row.statusLabel
                font.pixelSize: 11
                color: Theme.secondaryText
                Accessible.ignored: true
            }
            Text {
                textFormat: Text.PlainText
                id: date
                anchors.verticalCenter: parent.verticalCenter
                text: card.row.dateText
                font.pixelSize: 11
                color: Theme.tertiaryText
                Accessible.ignored: true
            }
        }

        // The star button and the actions menu take their own clicks.
        Row {
            anchors.right: parent.right
            anchors.rightMargin: card.listStyle ? 14 : 12
            y: card.listStyle ? (card.height - 24) / 2 : 12
            spacing: 0
            WebsiteHomeActionButton {
                width: 24
                height: 24
                title: card.row.starTitle
                identifier: "home-project-star-" + card.row.key
                showsTitleTip: true
                isEnabled: card.row.controlsEnabled
                defersEnabledUpdates: true
                onActivated: card.presenter.toggleProjectStar(card.row.key)
                TavlinWebsiteGlyph {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    role: "star"
                    size: 16
                    rendering: card.row.isStarred ? "fillCurrent" : "outline"
                    color: card.row.isStarred ? Theme.warningForeground : Theme.tertiaryText
                }
            }
            WebsiteHomeNativeMenu {
                title: card.presenter.texts.projectActions
                identifier: card.row.menuIdentifier
                isEnabled: card.row.controlsEnabled
                defersEnabledUpdates: true
                items: card.row.menuItems
                onChosen: id => card.presenter.performMenuAction(card.row.menuIdentifier, id)
            }
        }
    }

    Repeater {
        model: card.row.capsuleText.length > 0 ? 1 : 0
        WebsiteHomeProjectOperationIndicator {
            x: card.listStyle ? (card.width - width) / 2 : 12
            y: card.listStyle ? (card.height - height) / 2 : card.height - height - 12
            enabled: false
            projectKey: card.row.key
            text: card.row.capsuleText
            identifierPrefix: card.row.capsuleIdentifier
            reducesMotion: card.reducesMotion
        }
    }
}
