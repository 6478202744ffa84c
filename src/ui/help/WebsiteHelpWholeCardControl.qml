import QtQuick
import QtQuick.Controls.Basic

// A transparent button laid over a whole card; it draws only its focus ring, 1 point inside the card's
// rounded edge.
Button {
    id: button
    required property string title
    property string summary: ""
    required property string identifier
    property color focusColor: "#d97757"
    signal triggered

    Component.onCompleted: {
        button.objectName = button.identifier
        button.Accessible.name = button.identifier
    }
    Accessible.description: button.title
    Accessible.role: Accessible.Button
    text: button.title
    focusPolicy: Qt.StrongFocus
    implicitWidth: 1
    implicitHeight: 1
    onClicked: button.triggered()
    contentItem: Item {}
    background: Rectangle {
        color: "transparent"
        radius: 14
        anchors.fill: parent
        anchors.margins: 1
        border.width: button.visualFocus ? 2 : 0
        border.color: button.focusColor
    }
}
