import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Files

// The card of a running local XML operation: its sentence, with a spinner while it saves or checks.
Rectangle {
    id: card
    required property var operation // {text, isBusy}

    objectName: "audio-materials-local-xml-operation"
    Accessible.name: card.objectName
    Accessible.description: card.operation.text ?? ""
    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: Theme.canvas
    border.color: Theme.border
    border.width: 1

    MaterialsValueMarker {
        identifier: "audio-materials-local-xml-operation"
        label: card.operation.text ?? ""
        value: card.operation.isBusy ? "preparing" : "selecting"
    }
    MaterialsValueMarker {
        visible: card.operation.isBusy === true
        identifier: "audio-materials-xml-progress"
        label: card.operation.text ?? ""
        value: "preparing"
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        BusyIndicator {
            objectName: "audio-materials-xml-progress"
            Accessible.name: objectName
            visible: card.operation.isBusy === true
            running: visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Text {
            textFormat: Text.PlainText
            text: card.operation.text ?? ""
            color: Theme.primaryText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
