import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Settings
import Tavlin.Ui.Presentation

// A timeline an editor sent: who sent it, removing it from the inbox, and the two ways to give
// it a project. The receiving-project section exists only on the card it was opened on.
Rectangle {
    id: card
    required property localConnectorIncomingCard value
    required property LocalConnectorWorkspaceViewPresenter sheet

    implicitHeight: rows.implicitHeight + 32
    radius: 12
    color: card.sheet.incomingFill
    border.width: 1
    border.color: card.sheet.incomingBorder

    ColumnLayout {
        id: rows
        x: 16
        y: 16
        width: card.width - 32
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ConnectorEditorIcon {
                Layout.alignment: Qt.AlignTop
                art: card.value.icon
                size: 32
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 4
                Text {
                    text: card.value.title
                    color: Theme.primaryText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Text {
                    text: card.value.editorName
                    color: card.sheet.secondaryStyle
                    font.pixelSize: 13
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            TextButtonControl {
                id: dismiss
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: card.value.dismissWidth
                Layout.preferredHeight: 36
                control: card.value.dismiss
                hoverEnabled: true
                ToolTip.text: card.value.dismissHelp
                ToolTip.visible: dismiss.hovered
                ToolTip.delay: 600
                onTriggered: card.sheet.dismiss(card.value.jobID)
            }
        }
        Text {
            Layout.fillWidth: true
            text: card.value.explanation
            color: card.sheet.secondaryStyle
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        RowLayout {
            spacing: 12
            visible: card.value.showsCreate || card.value.showsUseExisting

            TextButtonControl {
                visible: card.value.showsCreate
                Layout.preferredWidth: card.value.createWidth
                Layout.preferredHeight: 36
                control: card.value.create
                onTriggered: card.sheet.createProject(card.value.jobID)
            }
            TextButtonControl {
                visible: card.value.showsUseExisting
                Layout.preferredWidth: card.value.useExistingWidth
                Layout.preferredHeight: 36
                control: card.value.useExisting
                onTriggered: card.sheet.toggleExistingDestination(card.value.jobID)
            }
        }
        // The receiving-project section; only the open one carries the picker's identifier.
        ColumnLayout {
            Layout.fillWidth: true
            visible: card.value.sectionOpen
            spacing: 14

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    text: card.value.pickerLabel
                    color: Theme.primaryText
                    font.pixelSize: 13
                }
                ComboBox {
                    objectName: card.value.sectionOpen ? "local-connector-receiving-project" : ""
                    Accessible.name: objectName
                    Accessible.description: card.value.pickerLabel
                    Layout.fillWidth: true
                    enabled: card.value.pickerEnabled
                    model: card.value.pickerChoices
                    currentIndex: card.value.pickerIndex
                    font.pixelSize: 13
                    onActivated: index => card.sheet.chooseReceivingProject(index)
                }
            }
            Text {
                Layout.fillWidth: true
                text: card.value.replacementNote
                color: card.sheet.secondaryStyle
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            TextButtonControl {
                Layout.preferredWidth: card.value.acceptWidth
                Layout.preferredHeight: 34
                control: card.value.accept
                onTriggered: card.sheet.acceptTimeline(card.value.jobID)
            }
        }
        Text {
            Layout.fillWidth: true
            text: card.value.afterAdding
            color: card.sheet.secondaryStyle
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
