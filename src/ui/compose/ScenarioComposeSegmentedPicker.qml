pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation

// A segmented choice of a few titles; picked reports the pressed segment's position.
RowLayout {
    id: picker
    required property var titles
    required property int selectedIndex
    signal picked(int index)

    Accessible.name: picker.objectName
    Accessible.role: Accessible.PageTabList
    spacing: 0
    opacity: picker.enabled ? 1 : 0.5

    Repeater {
        model: picker.titles
        delegate: Button {
            id: segment
            required property string modelData
            required property int index
            objectName: picker.objectName + "-" + segment.index
            Accessible.name: objectName
            Accessible.description: segment.modelData
            Accessible.checkable: true
            Accessible.checked: segment.index === picker.selectedIndex
            padding: 4
            leftPadding: 10
            rightPadding: 10
            font.pixelSize: 11
            contentItem: Text {
                text: segment.modelData
                textFormat: Text.PlainText
                font: segment.font
                color: segment.index === picker.selectedIndex ? Theme.knockoutText : Theme.primaryText
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                radius: 5
                color: segment.index === picker.selectedIndex ? Theme.knockout : Theme.surface
                border.width: 1
                border.color: Theme.border
            }
            onClicked: picker.picked(segment.index)
        }
    }
}
