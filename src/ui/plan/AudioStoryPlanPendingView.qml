pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The story plan the service follows while it writes, in the generation dock: a header that
// opens and closes the list, and one row per plan item, checked once a received beat covers it.
// Without plan items the list shows nothing at all. Items come from the service, so their texts
// are shown as plain text.
Item {
    id: pending
    required property AudioStoryPlanPendingPresenter presenter

    readonly property color secondaryText: Theme.secondaryText
    // The height of the closed list, its header alone, also before any item came.
    readonly property real collapsedHeight: toggle.implicitHeight

    objectName: "audio-story-plan-pending"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    visible: pending.presenter.hasItems
    implicitWidth: 360
    implicitHeight: pending.presenter.hasItems ? column.implicitHeight : 0

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-story-plan-pending-frame"
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(pending.secondaryText.r, pending.secondaryText.g, pending.secondaryText.b, 0.04)
    }

    ColumnLayout {
        id: column
        width: pending.width
        spacing: 0

        AbstractButton {
            id: toggle
            objectName: "audio-story-plan-pending-toggle"
            Accessible.name: objectName
            Accessible.role: Accessible.Button
            Accessible.description: pending.presenter.toggleDescription
            Layout.fillWidth: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            focusPolicy: Qt.StrongFocus
            font.pixelSize: 13
            onClicked: pending.presenter.toggle()
            contentItem: RowLayout {
                spacing: 8
                AudioStoryPlanPendingSymbol {
                    symbol: pending.presenter.expanded ? "chevron.down" : "chevron.right"
                    tint: Theme.primaryText
                    size: 11
                    strokeWidth: 2.4
                }
                Text {
                    text: pending.presenter.titleText
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: toggle.font.pixelSize
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "audio-story-plan-pending-count"
                    text: pending.presenter.countText
                    textFormat: Text.PlainText
                    color: pending.secondaryText
                    font.pixelSize: toggle.font.pixelSize
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        ListView {
            id: list
            objectName: "audio-story-plan-pending-content"
            Layout.fillWidth: true
            Layout.preferredHeight: pending.presenter.contentHeight
            visible: pending.presenter.expanded
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // The closed list builds no rows.
            model: pending.presenter.expanded ? pending.presenter.rows : null
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-story-plan-pending-content-frame"
            }

            delegate: Item {
                id: row
                required property string identifier
                required property string text
                required property string roleTitle
                required property bool covered

                objectName: row.identifier
                Accessible.name: row.identifier
                Accessible.role: Accessible.ListItem
                Accessible.description: row.text + ", " + row.roleTitle
                width: list.width
                implicitHeight: line.implicitHeight + 14

                RowLayout {
                    id: line
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 7
                    anchors.bottomMargin: 7
                    spacing: 10

                    AudioStoryPlanPendingSymbol {
                        objectName: row.identifier + "-mark"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        symbol: row.covered ? "checkmark.circle.fill" : "circle"
                        tint: row.covered ? Theme.successForeground : pending.secondaryText
                        knockout: Theme.surface
                        size: 12
                    }
                    Text {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        text: row.text
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: row.roleTitle
                        textFormat: Text.PlainText
                        color: pending.secondaryText
                        font.pixelSize: 12
                    }
                }
            }
        }

        Item {
            visible: pending.presenter.expanded
            Layout.preferredHeight: 8
        }
    }
}
