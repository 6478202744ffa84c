import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Settings
import Tavlin.Ui.Presentation

// The card of an editor found on this computer: name and version, the install button, the
// connection status, Premiere's panel versions and what to do next in the editor.
Rectangle {
    id: card
    required property localConnectorEditorCard value
    required property LocalConnectorWorkspaceViewPresenter sheet

    implicitHeight: rows.implicitHeight + 32
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: card.value.identifier
    }

    ColumnLayout {
        id: rows
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ConnectorEditorIcon {
                art: card.value.icon
                size: 42
            }
            ColumnLayout {
                spacing: 4
                Text {
                    text: card.value.name
                    color: Theme.primaryText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: card.value.version.length > 0
                    text: card.value.version
                    color: card.sheet.secondaryStyle
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            TextButtonControl {
                visible: card.value.showsInstall
                Layout.preferredWidth: card.value.installWidth
                Layout.preferredHeight: 36
                control: card.value.install
                onTriggered: card.sheet.install(card.value.host)
            }
        }
        LocalConnectorStatusLines {
            Layout.fillWidth: true
            lines: card.value.status
            secondaryStyle: card.sheet.secondaryStyle
        }
        Text {
            objectName: card.value.showsPanelVersion ? "local-connector-versions-" + card.value.host : ""
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: card.value.showsPanelVersion
            text: card.value.panelVersion
            color: card.sheet.secondaryStyle
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            objectName: card.value.versionWarning.length > 0 ? "local-connector-version-warning-" + card.value.host : ""
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: card.value.versionWarning.length > 0
            text: card.value.versionWarning
            color: card.sheet.warningColor
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            objectName: card.value.sharedFolderNotice.length > 0 ? "local-connector-shared-folder-" + card.value.host : ""
            Accessible.name: objectName
            Layout.fillWidth: true
            visible: card.value.sharedFolderNotice.length > 0
            text: card.value.sharedFolderNotice
            color: card.sheet.warningColor
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: card.value.requirement.length > 0
            text: card.value.requirement
            color: Theme.primaryText
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: card.value.manualRoute.length > 0
            text: card.value.manualRoute
            color: card.sheet.secondaryStyle
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: card.value.steps.length > 0
            text: card.value.steps
            color: card.sheet.secondaryStyle
            font.pixelSize: 13
            lineHeightMode: Text.FixedHeight
            lineHeight: 21
            wrapMode: Text.Wrap
        }
    }
}
