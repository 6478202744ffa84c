import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// One project type of the new-project dialog: its icon, name and description over a transparent
// button that chooses it. The selected row is outlined in the knockout colour; a disabled row is
// dimmed but still follows the pointer.
Item {
    id: row
    required property string type
    required property string label
    required property string description
    required property string icon
    required property bool selected
    property bool isEnabled: true
    property string nextIdentifier: ""
    signal chosen
    readonly property bool hovered: hit.hovered

    // Gives the row's button the keyboard focus.
    function takeFocus() {
        if (!hit.activeFocus)
            hit.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: Math.max(96, content.implicitHeight + 24)
    opacity: row.isEnabled ? 1 : 0.55

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.hovered && !row.selected ? Theme.surface : Theme.canvas
        border.width: row.selected ? 1.5 : 1
        border.color: row.selected ? Theme.knockout : row.hovered ? Theme.strongBorder : Theme.border
    }

    ProjectCreationHitButton {
        id: hit
        anchors.fill: parent
        title: row.label
        identifier: "project-type-" + row.type
        isEnabled: row.isEnabled
        isSelected: row.selected
        nextIdentifier: row.nextIdentifier
        hoverEnabled: true
        onActivated: row.chosen()
    }

    Row {
        id: content
        x: 16
        y: 12
        width: row.width - 32
        spacing: 12
        TavlinWebsiteGlyph {
            width: 18
            height: 20
            role: row.icon
            size: 16
            color: row.selected ? Theme.knockout : Theme.tertiaryText
        }
        Column {
            width: content.width - 30
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.label
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: row.selected || row.hovered ? Theme.primaryText : Theme.secondaryText
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.description
                font.pixelSize: 12
                color: Theme.tertiaryText
                wrapMode: Text.WordWrap
            }
        }
    }
}
