import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// An on/off setting of the stage: a check box, the title and a subtitle, outlined in the knockout
// colour while on.
Button {
    id: row
    required property bool isOn
    required property string rowTitle
    required property string rowSubtitle

    Accessible.name: row.objectName
    Accessible.description: row.rowTitle
    Accessible.checkable: true
    Accessible.checked: row.isOn
    Layout.fillWidth: true
    opacity: row.enabled ? 1 : 0.5
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    contentItem: RowLayout {
        spacing: 10
        ScenarioComposeSymbol {
            Layout.alignment: Qt.AlignTop
            symbol: row.isOn ? "checkmark.square.fill" : "square"
            tint: row.isOn ? Theme.knockout : Theme.strongBorder
            knockout: Theme.knockoutText
            size: 16
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.rowTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                Layout.fillWidth: true
                text: row.rowSubtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.tertiaryText
                font.pixelSize: 12
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: Theme.canvas
        border.width: 1
        border.color: row.isOn ? Theme.knockout : Theme.border
    }
}
