import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Settings
import Tavlin.Ui.Presentation

// A timeline sent to an editor: the editor, when it was sent and how far its import has come.
RowLayout {
    id: row
    required property localConnectorDeliveryRow value
    required property LocalConnectorWorkspaceViewPresenter sheet

    ColumnLayout {
        spacing: 3
        Text {
            text: row.value.editorName
            color: Theme.primaryText
            font.pixelSize: 13
        }
        Text {
            text: row.value.time
            color: row.sheet.secondaryStyle
            font.pixelSize: 12
        }
    }
    Item {
        Layout.fillWidth: true
    }
    Text {
        Layout.maximumWidth: row.width / 2
        text: row.value.state
        color: row.sheet.secondaryStyle
        font.pixelSize: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignRight
    }
}
