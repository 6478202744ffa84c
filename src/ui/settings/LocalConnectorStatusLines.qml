import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// An editor's connection status: symbol and title in the status colour, and at most one line
// that explains it.
ColumnLayout {
    id: status
    required property localConnectorStatusLines lines
    required property color secondaryStyle

    spacing: 5

    RowLayout {
        objectName: status.lines.identifier
        Accessible.role: Accessible.StaticText
        Accessible.name: status.lines.identifier
        Accessible.description: status.lines.title
        spacing: 6

        Item {
            implicitWidth: 14
            implicitHeight: 14
            Item {
                width: 14
                height: 14
                SymbolStroke {
                    anchors.fill: parent
                    strokeColor: status.lines.color
                    strokeWidth: 2
                    fillColor: "transparent"
                    path: status.lines.symbolPath
                }
            }
        }
        Text {
            text: status.lines.title
            color: status.lines.color
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    Text {
        Layout.fillWidth: true
        visible: status.lines.detail.length > 0
        text: status.lines.detail
        color: status.secondaryStyle
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
