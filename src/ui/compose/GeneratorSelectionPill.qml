import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// One of a moment's pills (opening, closing, priority, hide): a symbol and a title in a capsule,
// in the pill's colour while selected.
Button {
    id: pill
    // "title", "symbol", "isSelected", "isEnabled", "color", "accessibilityValue".
    required property var pillValue

    enabled: pill.pillValue.isEnabled
    Accessible.name: pill.objectName
    Accessible.description: pill.pillValue.accessibilityValue.length > 0
                            ? pill.pillValue.title + ", " + pill.pillValue.accessibilityValue
                            : pill.pillValue.title
    Accessible.checkable: true
    Accessible.checked: pill.pillValue.isSelected
    opacity: pill.enabled ? 1 : 0.5
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    contentItem: Row {
        spacing: 4
        ScenarioComposeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: pill.pillValue.symbol
            tint: pill.pillValue.isSelected ? pill.pillValue.color : Theme.secondaryText
            size: 10
            strokeWidth: 2.2
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.pillValue.title
            textFormat: Text.PlainText
            color: pill.pillValue.isSelected ? pill.pillValue.color : Theme.secondaryText
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: height / 2
        color: pill.pillValue.isSelected ? Qt.rgba(pill.pillValue.color.r, pill.pillValue.color.g,
                                                   pill.pillValue.color.b, 0.12) : "transparent"
        border.width: 1
        border.color: pill.pillValue.isSelected ? pill.pillValue.color : Theme.border
    }
}
