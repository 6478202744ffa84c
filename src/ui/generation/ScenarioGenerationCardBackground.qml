pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Generation

// The card shape of the generation views: a rounded rectangle in the card colour, outlined, with a
// soft drop shadow approximated by three widening, fainter bands below it.
Item {
    id: background
    required property generationColors colors
    property real shadowOpacity: 0
    property real shadowRadius: 0
    property real shadowOffset: 0

    Repeater {
        model: background.shadowOpacity > 0 ? [0.33, 0.66, 1] : []
        Rectangle {
            id: band
            required property real modelData
            property real spread: background.shadowRadius * band.modelData
            x: -band.spread / 2
            y: background.shadowOffset * band.modelData - band.spread / 2
            width: background.width + band.spread
            height: background.height + band.spread
            radius: 16 + band.spread / 2
            color: "black"
            opacity: background.shadowOpacity * (1 - band.modelData + 0.15) / 1.5
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: background.colors.cardFill
        border.width: 1
        border.color: background.colors.cardOutline
    }
}
