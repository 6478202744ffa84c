import QtQuick
import Tavlin.Ui

// Stands in for the signed-in content until the website shell is built.
Item {
    id: placeholder
    objectName: "signed-in-content"
    Accessible.name: objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings

    Text {
        anchors.centerIn: parent
        text: "Tavlin"
        color: placeholder.settings.colors.tertiaryText
        font.pixelSize: 20
        font.bold: true
    }
}
