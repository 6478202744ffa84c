pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Generation

// A short marked list of the generation views: a marker and a text per row, the emphasized row in
// full colour. Rows enter and leave with a fade and a move from below unless motion is reduced.
ListView {
    id: list
    required property ScenarioGenerationRowListModel rows
    required property generationColors colors
    property bool animates: true
    // Whether only the emphasized row is drawn at full strength (the activity list).
    property bool dimsOthers: false
    property int maximumLineCount: 0

    model: list.rows
    interactive: false
    spacing: 7
    implicitHeight: list.contentHeight
    Accessible.ignored: true

    add: Transition {
        enabled: list.animates
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 180
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            property: "y"
            from: list.contentHeight
            duration: 180
            easing.type: Easing.OutQuad
        }
    }
    remove: Transition {
        enabled: list.animates
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: 180
            easing.type: Easing.OutQuad
        }
    }
    displaced: Transition {
        enabled: list.animates
        NumberAnimation {
            property: "y"
            duration: 180
            easing.type: Easing.OutQuad
        }
    }

    delegate: Item {
        id: row
        required property string text
        required property string marker
        required property bool emphasized
        width: list.width
        height: rowText.height
        opacity: list.dimsOthers && !row.emphasized ? 0.56 : 1

        Text {
            id: markerText
            // On the first line of the row's text.
            anchors.baseline: rowText.baseline
            text: row.marker
            color: !list.dimsOthers || row.emphasized ? list.colors.accentInk
                                                       : Qt.rgba(list.colors.secondaryText.r,
                                                                 list.colors.secondaryText.g,
                                                                 list.colors.secondaryText.b, 0.5)
            font.family: "monospace"
            font.pixelSize: 11
        }
        Text {
            id: rowText
            x: markerText.width + 9
            width: row.width - rowText.x
            text: row.text
            textFormat: Text.PlainText
            color: !list.dimsOthers || row.emphasized ? list.colors.primaryText : list.colors.tertiaryText
            font.family: "monospace"
            font.pixelSize: 13
            wrapMode: list.maximumLineCount > 0 ? Text.NoWrap : Text.Wrap
            elide: list.maximumLineCount > 0 ? Text.ElideRight : Text.ElideNone
        }
    }
}
