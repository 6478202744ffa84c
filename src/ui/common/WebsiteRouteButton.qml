import QtQuick
import QtQuick.Controls.Basic

// A push button of the route content: its title, and its identifier as object and accessibility name.
Button {
    id: button
    required property string title
    required property string identifier

    objectName: button.identifier
    text: button.title
    Accessible.role: Accessible.Button
    Accessible.name: button.identifier
    Accessible.description: button.title
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 13
    padding: 6
    horizontalPadding: 14
}
