import QtQuick
import Tavlin.Ui.Common

// A home button whose drawn label follows the pointer: the label (this item's children, which never
// take a click) lies over a transparent hover button; `isHovered` is that button's last hover report.
// The button sizes itself to the first label item's implicit size.
Item {
    id: button
    required property string title
    required property string identifier
    property bool isEnabled: true
    property bool defersEnabledUpdates: false
    property bool isHovered: false
    // For a button drawn as an icon alone: the title shown as its tool tip.
    property bool showsTitleTip: false
    default property alias label: labelHost.data
    signal activated

    implicitWidth: labelHost.children.length > 0 ? labelHost.children[0].implicitWidth : 0
    implicitHeight: labelHost.children.length > 0 ? labelHost.children[0].implicitHeight : 0

    TavlinHoverButtonControl {
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        isEnabled: button.isEnabled
        defersEnabledUpdates: button.defersEnabledUpdates
        accessibilityHelp: button.showsTitleTip ? button.title : ""
        onHoverReported: hovering => button.isHovered = hovering
        onActivated: button.activated()
    }

    Item {
        id: labelHost
        anchors.fill: parent
        enabled: false
        opacity: button.isEnabled ? 1 : 0.5
    }
}
