import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.FinalCutConnector

// The extension's panel inside the editor. Every text, state and action comes from the controller.
Item {
    id: panel

    required property QtObject controller

    implicitWidth: 440
    implicitHeight: 580

    ScrollView {
        id: scroll

        objectName: "fcp-connector-scroll"
        Accessible.name: objectName
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: content.implicitHeight + 44
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: content

            x: 24
            y: 24
            width: scroll.availableWidth - 48
            spacing: 14

            Label {
                Layout.maximumWidth: content.width
                text: panel.controller.title
                wrapMode: Text.Wrap
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                text: panel.controller.intro
                wrapMode: Text.Wrap
                font.pixelSize: 13
            }

            Button {
                objectName: "fcp-connector-reconnect"
                Accessible.name: objectName
                text: panel.controller.reconnectTitle
                enabled: panel.controller.reconnectEnabled
                onClicked: panel.controller.connectAutomatically()
            }

            FinalCutDropView {
                objectName: "fcp-connector-receive"
                Accessible.name: objectName
                Accessible.role: Accessible.Grouping
                Layout.fillWidth: true
                Layout.preferredHeight: 112
                caption: panel.controller.dropCaption
                acceptsDrop: panel.controller.acceptsDrop
            }

            Label {
                Layout.maximumWidth: content.width
                text: panel.controller.returnHeading
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                ComboBox {
                    Layout.fillWidth: true
                    model: panel.controller.jobTitles
                    currentIndex: panel.controller.selectedIndex
                    enabled: panel.controller.jobsMenuEnabled
                    onActivated: index => panel.controller.selectJob(index)
                }

                Button {
                    objectName: "fcp-connector-refresh"
                    Accessible.name: objectName
                    text: panel.controller.refreshTitle
                    enabled: panel.controller.refreshEnabled
                    onClicked: panel.controller.refreshNow()
                }
            }

            Button {
                objectName: "fcp-connector-prepare"
                Accessible.name: objectName
                text: panel.controller.prepareTitle
                enabled: panel.controller.prepareEnabled
                onClicked: panel.controller.prepareReturn()
            }

            FinalCutReturnDragView {
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                caption: panel.controller.returnCaption
                payload: panel.controller.returnPayload
                dragEnabled: panel.controller.returnEnabled
            }

            Label {
                Layout.fillWidth: true
                text: panel.controller.note
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: palette.placeholderText
            }

            Label {
                objectName: "fcp-connector-status"
                Accessible.name: objectName
                Layout.fillWidth: true
                text: panel.controller.status
                wrapMode: Text.Wrap
                font.pixelSize: 12
            }
        }
    }
}
