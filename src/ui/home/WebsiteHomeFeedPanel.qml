pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// One of the dashboard's feeds, recent activity or what needs attention: at most five rows, each
// opening its project, or the panel's empty state.
Column {
    id: panel
    required property WebsiteHomeViewPresenter presenter
    required property WebsiteHomeRowListModel rows
    required property string title
    required property string emptyText
    required property string emptyIcon
    required property color accent

    spacing: 12

    Text {
        textFormat: Text.PlainText
        text: panel.title
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: Theme.tertiaryText
    }

    Rectangle {
        width: panel.width
        height: body.implicitHeight
        radius: 8
        color: Theme.surface
        clip: true

        Column {
            id: body
            width: parent.width

            Repeater {
                model: panel.rows.count === 0 ? 1 : 0
                Item {
                    width: body.width
                    height: Math.max(96, empty.implicitHeight + 24)
                    Column {
                        id: empty
                        anchors.centerIn: parent
                        spacing: 8
                        TavlinWebsiteGlyph {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 28
                            height: 28
                            role: panel.emptyIcon
                            size: 28
                            color: panel.accent
                            opacity: 0.6
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: panel.emptyText
                            font.pixelSize: 14
                            color: Theme.secondaryText
                        }
                    }
                }
            }

            Repeater {
                model: panel.rows
                WebsiteHomeActionButton {
                    id: feedRow
                    required property var row
                    width: body.width
                    title: feedRow.row.text
                    identifier: feedRow.row.identifier
                    isEnabled: feedRow.row.enabled
                    onActivated: panel.presenter.openProject(feedRow.row.projectID, "dashboardFeed")
                    Rectangle {
                        anchors.fill: parent
                        implicitWidth: 200
                        implicitHeight: Math.max(72, lines.implicitHeight + 32)
                        color: feedRow.isHovered ? Theme.hover : Theme.surface
                        Behavior on color { ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
                        Rectangle {
                            visible: feedRow.row.position > 0
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                        Row {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32
                            spacing: 12
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                color: panel.accent
                            }
                            Column {
                                id: lines
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 6 - 16 - 24
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    text: feedRow.row.text
                                    font.pixelSize: 14
                                    color: Theme.primaryText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    visible: feedRow.row.timeText.length > 0
                                    text: feedRow.row.timeText
                                    font.pixelSize: 11
                                    color: Theme.tertiaryText
                                }
                            }
                            TavlinWebsiteGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                role: "chevronRight"
                                size: 16
                                color: Theme.tertiaryText
                                transform: Translate { x: feedRow.isHovered ? 3 : 0 }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.border
        }
    }
}
