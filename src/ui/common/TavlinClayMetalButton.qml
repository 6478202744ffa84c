pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common

// The product's primary call to action: a dark face with a white title inside a multicoloured
// metal ring. The ring's colours move on by an eighth of a turn as the pointer comes onto the
// button, with the glow and the lift, and then stand still: a resting window, hovered or not, draws
// nothing. The invisible button on top is the real control; probes behind the parts make their
// frames findable by identifier.
Item {
    id: button
    required property string title
    required property string identifier
    property bool fullWidth: false
    // The outline icon's role drawn before the title ("sparkles"); empty for none.
    property string leadingGlyph: ""
    property bool showsArrow: true
    property bool isEnabled: true
    // A single character ("s", "\r", "\x1b") or a key name; "" for none.
    property string keyEquivalent: ""
    // Qt.KeyboardModifier flags of the key equivalent.
    property int keyModifiers: Qt.NoModifier
    property real metricsTextSize: 15
    property real metricsHorizontalPadding: 24
    property real metricsHeight: 42
    property real metricsCornerRadius: 10
    property bool isAccessibilityHidden: false
    property string helpText: ""
    // A title wider than the room the button is given wraps onto more lines, and the button grows
    // taller, instead of running past its face.
    property bool wrapsTitle: false
    // Another title the button may change to; it keeps the room of the larger of the two, so that
    // the change moves nothing around it. Empty for none.
    property string reservedTitle: ""
    // The application's reduce-motion setting.
    property bool reducesMotion: false
    signal action

    readonly property bool isHovered: hit.hovered
    readonly property clayMetalButtonLook look: TavlinClayMetalButtonStyle.look(button.isEnabled, button.isHovered,
                                                                                button.reducesMotion)
    // The ring's angle: where its 8-second turn stood when the button appeared, moved on by the turns
    // that hovers gave it; 0 on a disabled or still button.
    readonly property real ringStart: TavlinClayMetalButtonStyle.ringPhaseAt(Date.now(), true, false)
    property real ringTurns: 0
    Behavior on ringTurns {
        enabled: button.look.animates
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }
    onIsHoveredChanged: if (button.isHovered && button.look.animates)
                            button.ringTurns += TavlinClayMetalButtonStyle.hoverTurn
    readonly property real ringAngle: button.look.animates ? ((button.ringStart + button.ringTurns) % 1) * 360 : 0
    // The glow follows hover over 0.2 s, with the lift.
    property real glowWidth: button.look.glowWidth
    property real glowBlur: button.look.glowBlur
    property real glowOpacity: button.look.glowOpacity
    Behavior on glowWidth { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    Behavior on glowBlur { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    Behavior on glowOpacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    // The glyph before the title and the arrow after it, with their spacing.
    readonly property real decorationWidth: (button.leadingGlyph.length > 0 ? 16 + row.spacing : 0)
                                            + (button.showsArrow ? 16 + row.spacing : 0)
    implicitWidth: face.implicitWidth
    readonly property real titleHeight: Math.max(titleText.height,
                                                 button.reservedTitle.length > 0 ? reservedTitleText.height : 0)
    readonly property real titleWidth: Math.max(titleText.implicitWidth,
                                                button.reservedTitle.length > 0 ? reservedTitleText.implicitWidth : 0)
    implicitHeight: button.wrapsTitle ? Math.max(button.metricsHeight, Math.ceil(button.titleHeight) + 16)
                                      : button.metricsHeight
    Layout.fillWidth: button.fullWidth
    z: button.look.z

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: button.identifier + "-metal-ring"
    }

    Item {
        id: face
        width: parent.width
        height: parent.height
        // Measured from the title's natural width, so that a wrapped title never narrows the button.
        implicitWidth: (button.wrapsTitle ? button.decorationWidth + Math.ceil(button.titleWidth)
                                          : row.implicitWidth + button.titleWidth - titleText.implicitWidth)
                       + 2 * button.metricsHorizontalPadding
        opacity: button.look.faceOpacity
        transform: Translate {
            y: -button.look.lift
            Behavior on y {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.OutCubic
                }
            }
        }

        // The glow ring, behind the face; the blur is approximated by a wider, fainter band (the
        // first of the two).
        Repeater {
            model: 2
            ConicalRing {
                id: glow
                required property int index
                anchors.fill: parent
                anchors.margins: -glow.padding
                opacity: button.glowOpacity * (glow.index === 0 ? 0.35 : 1)
                cornerRadius: button.metricsCornerRadius
                lineWidth: button.glowWidth + (glow.index === 0 ? button.glowBlur : 0)
                outset: 2
                angle: button.ringAngle
                colors: TavlinClayMetalButtonStyle.ringColors
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: button.metricsCornerRadius
            color: TavlinClayMetalButtonStyle.faceColor
            antialiasing: true
        }

        // Measures the reserved title as the title would be laid out.
        Text {
            id: reservedTitleText
            visible: false
            width: button.wrapsTitle
                   ? Math.min(Math.ceil(reservedTitleText.implicitWidth),
                              Math.max(0, face.width - 2 * button.metricsHorizontalPadding
                                          - button.decorationWidth))
                   : undefined
            wrapMode: button.wrapsTitle ? Text.Wrap : Text.NoWrap
            text: button.reservedTitle
            font.pixelSize: button.metricsTextSize
            font.weight: Font.DemiBold
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            TavlinWebsiteGlyph {
                visible: button.leadingGlyph.length > 0
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                role: button.leadingGlyph
                size: 16
                rendering: "outline"
                color: "white"
                opacity: button.look.titleOpacity
            }
            Text {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                width: button.wrapsTitle
                       ? Math.min(Math.ceil(titleText.implicitWidth),
                                  Math.max(0, face.width - 2 * button.metricsHorizontalPadding
                                              - button.decorationWidth))
                       : undefined
                wrapMode: button.wrapsTitle ? Text.Wrap : Text.NoWrap
                horizontalAlignment: Text.AlignHCenter
                text: button.title
                color: "white"
                opacity: button.look.titleOpacity
                font.pixelSize: button.metricsTextSize
                font.weight: Font.DemiBold
            }
            // Made only while shown, so its frame probe exists only then.
            Repeater {
                model: button.showsArrow ? 1 : 0
                delegate: Item {
                    anchors.verticalCenter: parent?.verticalCenter
                    implicitWidth: 16
                    implicitHeight: 16
                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: button.identifier + "-arrow-right-frame"
                    }
                    TavlinWebsiteGlyph {
                        anchors.fill: parent
                        role: "arrowRight"
                        size: 16
                        rendering: "outline"
                        color: "white"
                        opacity: button.look.titleOpacity
                    }
                }
            }
        }

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: button.identifier + "-content"
        }

        // The edge ring, over the face.
        ConicalRing {
            id: edge
            anchors.fill: parent
            anchors.margins: -edge.padding
            opacity: button.look.edgeOpacity
            cornerRadius: button.metricsCornerRadius
            lineWidth: 1
            outset: 0
            angle: button.ringAngle
            colors: TavlinClayMetalButtonStyle.ringColors
        }
    }

    TavlinHoverButtonControl {
        id: hit
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        isEnabled: button.isEnabled
        accessibilityHelp: button.helpText
        keyEquivalent: button.keyEquivalent
        keyModifiers: button.keyModifiers
        isAccessibilityHidden: button.isAccessibilityHidden
        onActivated: button.action()
    }
}
