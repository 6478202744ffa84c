import QtQuick
import QtQuick.Controls.Basic

// A borderless text button.
AbstractButton {
    id: link
    Accessible.name: link.objectName
    property color tint: "black"
    property int pixelSize: 13
    contentItem: Text {
        text: link.text
        color: link.tint
        font.pixelSize: link.pixelSize
        font.underline: link.hovered
    }
}
