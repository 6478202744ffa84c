import QtQuick
import Tavlin.Ui.Common

// A small drawn button of the version plan section and its journal: the visible label is only
// drawn, the hit control over it is the button.
Item {
    id: button
    required property string text
    required property string identifier
    required property color textColor
    required property color fillColor
    signal activated

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(button.fillColor.r, button.fillColor.g, button.fillColor.b, 0.06)
    }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        width: button.width - 20
        text: button.text
        textFormat: Text.PlainText
        color: button.textColor
        font.pixelSize: 12
        font.weight: Font.Medium
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: button.text
        identifier: button.identifier
        onActivated: button.activated()
    }
}
