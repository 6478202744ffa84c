pragma ComponentBehavior: Bound

import QtQuick

// The transcript quotes inside one plan item's window, one below the other. `rows` comes from
// audioStoryPlanWindowRows(): {id, text} in time order.
Column {
    id: root
    property var rows: []
    property color textColor: "#3d3b36"

    spacing: 6

    Repeater {
        model: root.rows
        delegate: Text {
            id: quote
            required property var modelData

            objectName: quote.modelData.id
            width: root.width
            text: quote.modelData.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: root.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: quote.modelData.id
            Accessible.description: quote.modelData.text
        }
    }
}
