pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// A segmented picker: one segment per item ({value, title, symbol}), the one whose value is
// `selected` drawn raised. A press reports the segment's value through `chosen`.
Item {
    id: control
    required property string identifier
    required property string label
    required property var items
    required property string selected
    signal chosen(string value)

    objectName: control.identifier
    Accessible.name: control.identifier
    Accessible.description: control.label
    Accessible.role: Accessible.PageTabList
    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 28
    opacity: control.enabled ? 1 : 0.5

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: control.identifier
    }
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Theme.hover
        border.width: 1
        border.color: Theme.strongBorder
    }
    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: control.items
            delegate: AbstractButton {
                id: segment
                required property var modelData
                readonly property bool isSelected: control.selected === segment.modelData.value

                objectName: control.identifier + "-" + segment.modelData.value
                Accessible.name: objectName
                Accessible.description: segment.modelData.title
                Accessible.role: Accessible.PageTab
                Accessible.selected: segment.isSelected
                Layout.fillWidth: true
                Layout.fillHeight: true
                focusPolicy: Qt.StrongFocus
                leftPadding: 12
                rightPadding: 12
                onClicked: control.chosen(segment.modelData.value)
                background: Rectangle {
                    radius: 5
                    color: segment.isSelected ? Theme.surface : "transparent"
                    border.width: segment.visualFocus ? 1 : 0
                    border.color: Theme.knockout
                }
                contentItem: Row {
                    spacing: 5
                    AudioExportSymbol {
                        visible: (segment.modelData.symbol ?? "").length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: segment.modelData.symbol ?? ""
                        size: 13
                        tint: Theme.primaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.modelData.title
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 13
                        font.weight: segment.isSelected ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
}
