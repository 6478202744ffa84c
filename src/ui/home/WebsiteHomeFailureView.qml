import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation

// Why a part of the home could not be loaded, with a retry that reloads the whole home.
Column {
    id: failure
    required property string text
    required property string retryTitle
    required property string retryIdentifier
    signal retry

    spacing: 10

    Item {
        width: failure.width
        height: Math.max(180, message.implicitHeight)
        Column {
            id: message
            anchors.centerIn: parent
            spacing: 10
            TavlinWebsiteGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 28
                role: "alertTriangle"
                size: 28
                color: Theme.secondaryText
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: failure.text
                font.pixelSize: 15
                color: Theme.secondaryText
            }
        }
    }
    Button {
        anchors.horizontalCenter: parent.horizontalCenter
        objectName: failure.retryIdentifier
        text: failure.retryTitle
        Accessible.name: failure.retryIdentifier
        onClicked: failure.retry()
    }
}
