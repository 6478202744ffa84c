import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common

// A menu item that shows its action's shortcut at the trailing edge, in the window's theme.
MenuItem {
    id: item
    property color textColor: "black"
    property color shortcutColor: "gray"
    property color highlightColor: "lightgray"
    readonly property string shortcutText: item.action ? KeySequenceText.nativeText(item.action.shortcut) : ""
    readonly property real shortcutGap: item.shortcutText.length > 0 ? 32 + Math.ceil(shortcutMetrics.advanceWidth) : 0

    objectName: item.action ? item.action.objectName + "-item" : ""
    palette.windowText: item.textColor
    palette.light: item.highlightColor
    palette.midlight: item.highlightColor
    implicitWidth: Math.max(item.implicitBackgroundWidth + item.leftInset + item.rightInset,
                            Math.ceil(labelMetrics.advanceWidth) + item.shortcutGap + item.leftPadding
                            + item.rightPadding)
    Accessible.name: item.text
    Accessible.description: item.shortcutText

    TextMetrics {
        id: labelMetrics
        font: item.font
        text: item.text
    }
    TextMetrics {
        id: shortcutMetrics
        font: item.font
        text: item.shortcutText
    }

    contentItem: Item {
        implicitWidth: Math.ceil(labelMetrics.advanceWidth) + item.shortcutGap
        implicitHeight: Math.ceil(labelMetrics.height)
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.font
            color: item.textColor
            opacity: item.enabled ? 1 : 0.45
        }
        Text {
            objectName: item.objectName.length > 0 ? item.objectName + "-shortcut" : ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: item.shortcutText.length > 0
            text: item.shortcutText
            font: item.font
            color: item.shortcutColor
            opacity: item.enabled ? 1 : 0.45
        }
    }
}
