pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Shell

// One button of the project header. A navigation button shows its icon and title side by side; an icon
// button only its icon, with the title as tool tip; secondary and destructive buttons show icon and title.
// While the header is covered the button is disabled, takes no focus and leaves the accessibility tree.
Button {
    id: button
    required property WebsiteProjectHeaderButtonCoordinator coordinator
    readonly property color foregroundColor: button.hovered ? button.coordinator.hoverForeground
                                                            : button.coordinator.foreground
    readonly property bool hasIcon: button.coordinator.iconRole.length > 0
    readonly property real titleWidth: Math.ceil(metrics.advanceWidth)
    readonly property real contentWidth: (button.hasIcon ? 16 : 0)
                                         + (button.hasIcon && button.coordinator.showsTitle ? 6 : 0)
                                         + (button.coordinator.showsTitle ? button.titleWidth : 0)

    objectName: button.coordinator.identifier
    Accessible.role: Accessible.Button
    Accessible.name: button.coordinator.identifier
    Accessible.description: button.coordinator.title
    Accessible.ignored: button.coordinator.blocked
    enabled: button.coordinator.enabled
    focusPolicy: button.coordinator.blocked ? Qt.NoFocus : Qt.StrongFocus
    hoverEnabled: true
    padding: button.coordinator.isNavigation ? 0 : 6
    horizontalPadding: button.coordinator.isNavigation ? 0 : 8
    font.pixelSize: button.coordinator.fontSize
    font.weight: Font.Medium
    ToolTip.text: button.coordinator.toolTip
    ToolTip.visible: button.hovered && button.coordinator.toolTip.length > 0
    ToolTip.delay: 600
    implicitWidth: button.coordinator.isNavigation
                   ? button.coordinator.navigationWidth(metrics.advanceWidth)
                   : button.implicitContentWidth + button.leftPadding + button.rightPadding
    implicitHeight: button.coordinator.isNavigation
                    ? button.coordinator.navigationHeight(metrics.height)
                    : button.implicitContentHeight + button.topPadding + button.bottomPadding

    TextMetrics {
        id: metrics
        font: button.font
        text: button.coordinator.title
    }

    background: Rectangle {
        radius: 6
        color: button.hovered ? button.coordinator.hoverBackground : button.coordinator.background
        border.width: button.visualFocus ? 1 : 0
        border.color: button.foregroundColor
    }
    contentItem: Item {
        implicitWidth: button.contentWidth
        implicitHeight: Math.max(16, Math.ceil(metrics.height))

        Row {
            anchors.centerIn: parent
            spacing: 6

            TavlinWebsiteGlyph {
                objectName: button.coordinator.isNavigation ? button.coordinator.identifier + "-icon" : ""
                anchors.verticalCenter: parent.verticalCenter
                visible: button.hasIcon
                width: 16
                height: 16
                size: 16
                role: button.coordinator.iconRole
                color: button.foregroundColor
            }
            Text {
                objectName: button.coordinator.isNavigation ? button.coordinator.identifier + "-label" : ""
                anchors.verticalCenter: parent.verticalCenter
                visible: button.coordinator.showsTitle
                text: button.coordinator.title
                font: button.font
                color: button.foregroundColor
                Accessible.ignored: true
            }
        }
    }

    onClicked: button.coordinator.performAction(button.enabled)

    Connections {
        target: button.coordinator
        function onFocusRequested() {
            if (button.enabled)
                button.forceActiveFocus(Qt.OtherFocusReason)
        }
        function onFocusReleaseRequested() {
            if (button.activeFocus)
                button.focus = false
        }
    }

    Shortcut {
        sequence: button.coordinator.keyEquivalent
        enabled: button.enabled && button.visible && button.coordinator.keyEquivalent.length > 0
        onActivated: button.coordinator.performAction(button.enabled)
    }
}
