import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Shell

// One sidebar row: the button draws the fills and the icon, the label lies over it and takes no input. Hover,
// focus and activation go to the shell's presenter. While the rail is narrow (its labels hidden), the icon
// under the pointer names itself in a tool tip.
Item {
    id: sidebarRow

    required property TavlinWebsiteShellPresenter presenter
    required property string identifier
    property bool reducesMotion: false
    readonly property var row: sidebarRow.presenter.rowsByIdentifier[sidebarRow.identifier] ?? ({})
    signal actionFocusCaptureRequested(Item button)

    implicitHeight: 40

    SidebarButton {
        id: button
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        objectName: sidebarRow.identifier
        Accessible.role: Accessible.Button
        Accessible.name: sidebarRow.identifier
        Accessible.description: sidebarRow.row.title ?? ""
        Accessible.focusable: true
        Accessible.onPressAction: button.performAction()
        title: sidebarRow.row.title ?? ""
        icon: sidebarRow.row.icon ?? "home"
        baseFillHex: sidebarRow.row.baseFillHex ?? ""
        backgroundHex: sidebarRow.row.backgroundHex ?? ""
        backgroundOpacity: sidebarRow.row.backgroundOpacity ?? 0
        foregroundHex: sidebarRow.row.foregroundHex ?? ""
        preservesActionFocus: sidebarRow.row.preservesActionFocus ?? false
        onHoverReported: hovered => sidebarRow.presenter.rowHoverChanged(hovered, sidebarRow.identifier)
        onFocusReported: focused => sidebarRow.presenter.rowFocusChanged(focused, sidebarRow.identifier)
        onActionFocusCaptureRequested: target => sidebarRow.actionFocusCaptureRequested(target)
        onTriggered: sidebarRow.presenter.activateRow(sidebarRow.identifier)
        // The button draws its own focus ring.
        readonly property bool drawsFocusRing: true
        ToolTip.text: button.title
        ToolTip.visible: button.hovered && button.title.length > 0 && sidebarRow.presenter.labelOpacity < 1
        ToolTip.delay: 600
    }

    Text {
        anchors.left: button.left
        anchors.leftMargin: 42
        anchors.right: button.right
        anchors.verticalCenter: button.verticalCenter
        text: sidebarRow.row.title ?? ""
        color: sidebarRow.row.foreground ?? "transparent"
        font.pixelSize: 15
        maximumLineCount: 1
        elide: Text.ElideRight
        opacity: sidebarRow.presenter.labelOpacity
        Accessible.ignored: true
        Behavior on opacity {
            enabled: !sidebarRow.reducesMotion
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }
}
