pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common

// The primary button of the sign-in screens: a face in the palette's knockout colours that lifts
// on hover, sinks on press and shows a stronger outline with keyboard focus. The hit control over
// it is the real control and reports hover, focus and press back to the face.
Item {
    id: button
    required property string title
    required property string identifier
    // "light" or "dark".
    property string theme: "light"
    property bool fullWidth: false
    property bool isEnabled: true
    // A single character ("s", "\r", "\x1b") or a key name; "" for none.
    property string keyEquivalent: ""
    // Qt.KeyboardModifier flags of the key equivalent.
    property int keyModifiers: Qt.NoModifier
    // The application's reduce-motion setting.
    property bool reducesMotion: false
    signal action

    property bool isHovered: false
    property bool isPressed: false
    property bool isFocused: false
    readonly property authPrimaryButtonPresentation look: TavlinAuthPrimaryButtonStyle.presentation(
        button.theme, button.isEnabled, button.isHovered, button.isPressed, button.isFocused)

    implicitWidth: face.implicitWidth
    implicitHeight: 44
    Layout.fillWidth: button.fullWidth

    Item {
        id: face
        anchors.fill: parent
        implicitWidth: label.implicitWidth + 48
        scale: button.reducesMotion ? 1 : button.look.scale
        transform: Translate {
            y: button.reducesMotion ? 0 : button.look.verticalOffset
        }
        Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

        // The drop shadow, approximated by three widening, fainter bands below the face.
        Repeater {
            model: [0.33, 0.66, 1]
            Rectangle {
                id: shadowBand
                required property real modelData
                property real spread: (button.isHovered ? 10 : 5) * shadowBand.modelData
                x: -shadowBand.spread / 2
                y: (button.isHovered ? 5 : 2) - shadowBand.spread / 2
                width: face.width + shadowBand.spread
                height: face.height + shadowBand.spread
                radius: 12 + shadowBand.spread / 2
                color: button.look.shadow
                opacity: (1 - shadowBand.modelData) + 0.15
                Behavior on spread { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            antialiasing: true
            color: button.look.background
            border.color: button.look.outline
            border.width: button.isFocused ? 1.5 : 1
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        Text {
            id: label
            anchors.centerIn: parent
            text: button.title
            color: button.look.foreground
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: button.identifier + "-neutral-face"
        }
    }

    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        isEnabled: button.isEnabled
        keyEquivalent: button.keyEquivalent
        keyModifiers: button.keyModifiers
        tracksHover: true
        onHoverReported: hovering => button.isHovered = hovering
        onFocusReported: focused => button.isFocused = focused
        onPressReported: pressing => button.isPressed = pressing
        onActivated: button.action()
    }
}
