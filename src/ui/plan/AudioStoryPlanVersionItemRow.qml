pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// One plan item of a story version: whether the story covers it, its title, speaker and role
// (or the button that lists its window's quotes), and its action. Texts come from the service
// and are shown as plain text.
Item {
    id: row
    required property AudioStoryPlanVersionViewPresenter presenter
    required property string key
    required property string identifier
    required property string title
    required property string speaker
    required property string roleTitle
    required property bool covered
    required property bool hasQuotes
    required property string quotesText
    required property bool windowOpen
    required property var windowRows
    required property bool hasAction
    required property string actionText
    required property string actionHelp

    readonly property color secondaryText: Theme.secondaryText

    objectName: row.identifier
    Accessible.name: row.identifier
    Accessible.role: Accessible.ListItem
    Accessible.description: row.title
    implicitHeight: column.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(row.secondaryText.r, row.secondaryText.g, row.secondaryText.b, 0.04)
    }

    ColumnLayout {
        id: column
        x: 8
        y: 8
        width: row.width - 16
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AudioStoryPlanPendingSymbol {
                objectName: row.identifier + "-mark"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                symbol: row.covered ? "checkmark.circle.fill" : "circle"
                tint: row.covered ? Theme.successForeground : row.secondaryText
                knockout: Theme.surface
                size: 14
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 3

                Text {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        Layout.maximumWidth: column.width / 2
                        visible: row.speaker.length > 0
                        text: row.speaker
                        textFormat: Text.PlainText
                        color: row.secondaryText
                        font.pixelSize: 12
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: !row.hasQuotes
                        text: row.roleTitle
                        textFormat: Text.PlainText
                        color: row.secondaryText
                        font.pixelSize: 12
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    AbstractButton {
                        id: quotes
                        objectName: row.identifier + "-quotes"
                        Accessible.name: objectName
                        Accessible.role: Accessible.Button
                        Accessible.description: row.quotesText
                        visible: row.hasQuotes
                        focusPolicy: Qt.StrongFocus
                        padding: 0
                        background: Item {}
                        contentItem: Text {
                            text: row.quotesText
                            textFormat: Text.PlainText
                            color: row.presenter.accentColor
                            font.pixelSize: 12
                        }
                        onClicked: row.presenter.toggleMoment(row.key)
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }
            Button {
                id: action
                objectName: row.identifier + "-action"
                Accessible.name: objectName
                Accessible.description: row.actionHelp.length > 0 ? row.actionHelp : row.actionText
                Layout.alignment: Qt.AlignTop
                visible: row.hasAction
                enabled: row.presenter.canWrite
                text: row.actionText
                font.pixelSize: 12
                ToolTip.visible: action.hovered && row.actionHelp.length > 0
                ToolTip.text: row.actionHelp
                ToolTip.delay: 600
                onClicked: row.presenter.performItemAction(row.key)
            }
        }

        ListView {
            id: quoteList
            objectName: row.identifier + "-window"
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            visible: row.windowOpen
            clip: true
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            model: row.windowOpen ? row.windowRows : []
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }
            delegate: Text {
                required property var modelData
                width: quoteList.width - 12
                text: modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.secondaryText
                font.pixelSize: 14
            }
        }
    }
}
