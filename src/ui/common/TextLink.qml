import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// A text link: coloured text in a 28-point-high frame at its ideal width, underlined while the pointer
// is over it. It has no disabled look. Its object name is its identifier; the frame of the text is
// findable under the identifier followed by "-text".
AbstractButton {
    id: link
    property color tint: "black"
    property int pixelSize: 13

    implicitWidth: link.implicitContentWidth + link.leftPadding + link.rightPadding
    implicitHeight: 28
    leftPadding: 4
    rightPadding: 4
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: link.objectName
    Accessible.description: link.text
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()

    background: WebsiteProjectLayoutFrameProbe {
        identifier: link.objectName + "-text"
    }
    contentItem: Text {
        text: link.text
        color: link.tint
        font.pixelSize: link.pixelSize
        font.weight: Font.Medium
        font.underline: link.hovered
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
