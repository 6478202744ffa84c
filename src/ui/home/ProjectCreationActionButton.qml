import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// A plain button of the new-project dialog (close and cancel): a drawn label over a transparent button.
// `style` is "primary", "secondary" or "icon"; only the latter two change their background on hover.
Item {
    id: button
    required property string title
    required property string identifier
    property string style: "secondary"
    property bool isEnabled: true
    property string keyEquivalent: ""
    // The drawn label: items that ignore the pointer and use `labelColor`.
    default property alias label: labelHost.data
    readonly property color labelColor: button.style === "primary" ? Theme.knockoutText
                                                                   : Theme.secondaryText
    signal activated

    opacity: button.isEnabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.style === "primary" ? Theme.knockout
                                          : hit.hovered ? Theme.surface : Theme.canvas
        border.width: 1
        border.color: button.style === "primary" ? Theme.knockout : Theme.border
    }

    ProjectCreationHitButton {
        id: hit
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        isEnabled: button.isEnabled
        keyEquivalent: button.keyEquivalent
        onActivated: button.activated()
        // An icon alone says what it does in a tool tip.
        ToolTip.text: button.title
        ToolTip.visible: button.style === "icon" && hit.hovered
        ToolTip.delay: 600
    }

    Item {
        id: labelHost
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
        enabled: false
    }
}
