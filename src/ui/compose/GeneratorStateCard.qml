import QtQuick

// The frame of the stage's status: the content at full width, padded, on the text background in
// a rounded rectangle with a hairline outline and a soft shadow.
Item {
    id: frame
    required property color background
    required property color outline
    default property alias content: inner.data

    objectName: "audio-studio-state"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    implicitHeight: inner.childrenRect.height + 32

    Rectangle {
        y: 3
        width: frame.width
        height: frame.height
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.055)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: frame.background
        border.width: 1
        border.color: frame.outline
    }
    Item {
        id: inner
        x: 16
        y: 16
        width: frame.width - 32
        height: childrenRect.height
    }
}
