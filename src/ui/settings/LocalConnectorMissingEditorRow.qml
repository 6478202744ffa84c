import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Settings
import Tavlin.Ui.Presentation

// One line for an editor not found on this computer.
Item {
    id: row
    required property localConnectorMissingEditor value
    required property LocalConnectorWorkspaceViewPresenter sheet

    implicitHeight: line.implicitHeight + 8

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: row.value.identifier
    }
    RowLayout {
        id: line
        y: 4
        width: row.width

        ConnectorEditorIcon {
            art: row.value.icon
            size: 28
        }
        Text {
            text: row.value.name
            color: Theme.primaryText
            font.pixelSize: 13
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            text: row.value.notFound
            color: row.sheet.secondaryStyle
            font.pixelSize: 13
        }
    }
}
