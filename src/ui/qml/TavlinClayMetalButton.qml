pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Tavlin.Ui

// The product's primary call to action: a dark face with a white title inside a multicoloured
// metal ring whose colours turn once every 8 seconds. The invisible button on top is the real
// control; probes behind the parts make their frames findable by identifier.
Item {
    id: button
    required property string title
    required property string identifier
    property bool fullWidth: false
    // SVG path data on a 24-unit grid of a glyph drawn before the title; empty for none.
    property string leadingGlyphPath: ""
    property bool showsArrow: true
    property bool isEnabled: true
    property string keyEquivalent: ""
    property real metricsTextSize: 15
    property real metricsHorizontalPadding: 24
    property real metricsHeight: 42
    property real metricsCornerRadius: 10
    property bool isAccessibilityHidden: false
    property string helpText: ""
    // The application's reduce-motion setting.
    property bool reducesMotion: false
    signal action

    readonly property bool isHovered: hit.hovered
    readonly property clayMetalButtonLook look: TavlinClayMetalButtonStyle.look(button.isEnabled, button.isHovered,
                                                                                button.reducesMotion)
    property real ringPhase: 0

    implicitWidth: face.implicitWidth
    implicitHeight: button.metricsHeight
    Layout.fillWidth: button.fullWidth
    z: button.look.z

    Timer {
        interval: 33
        repeat: true
        running: button.look.animates && button.visible
        triggeredOnStart: true
        onTriggered: button.ringPhase = TavlinClayMetalButtonStyle.ringPhaseAt(Date.now(), button.isEnabled,
                                                                              button.reducesMotion)
        onRunningChanged: if (!running) button.ringPhase = 0
    }

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: button.identifier + "-metal-ring"
    }

    Item {
        id: face
        width: parent.width
        height: parent.height
        implicitWidth: row.implicitWidth + 2 * button.metricsHorizontalPadding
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

        // The glow ring, behind the face; the blur is approximated by a wider, fainter band.
        Repeater {
            model: [{ "extra": button.look.glowBlur, "share": 0.35 }, { "extra": 0, "share": 1 }]
            Shape {
                id: glow
                required property var modelData
                anchors.fill: parent
                opacity: button.look.glowOpacity * glow.modelData.share
                ShapePath {
                    strokeWidth: -1
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: ConicalGradient {
                        centerX: face.width / 2
                        centerY: face.height / 2
                        angle: button.ringPhase * 360
                        GradientStop { position: 0; color: TavlinClayMetalButtonStyle.ringColors[0] }
                        GradientStop { position: 0.25; color: TavlinClayMetalButtonStyle.ringColors[1] }
                        GradientStop { position: 0.5; color: TavlinClayMetalButtonStyle.ringColors[2] }
                        GradientStop { position: 0.75; color: TavlinClayMetalButtonStyle.ringColors[3] }
                        GradientStop { position: 1; color: TavlinClayMetalButtonStyle.ringColors[4] }
                    }
                    PathSvg {
                        path: TavlinClayMetalButtonStyle.ringPath(face.width, face.height, button.metricsCornerRadius,
                                                                  button.look.glowWidth + glow.modelData.extra, 2)
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: button.metricsCornerRadius
            color: TavlinClayMetalButtonStyle.faceColor
            antialiasing: true
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            Shape {
                visible: button.leadingGlyphPath.length > 0
                width: visible ? 16 : 0
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                opacity: button.look.titleOpacity
                ShapePath {
                    scale: Qt.size(16 / 24, 16 / 24)
                    strokeColor: "white"
                    strokeWidth: 1.8
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    PathSvg {
                        path: button.leadingGlyphPath
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                color: "white"
                opacity: button.look.titleOpacity
                font.pixelSize: button.metricsTextSize
                font.weight: Font.DemiBold
            }
            Loader {
                active: button.showsArrow
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Item {
                    implicitWidth: 16
                    implicitHeight: 16
                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        identifier: button.identifier + "-arrow-right-frame"
                    }
                    Shape {
                        anchors.fill: parent
                        opacity: button.look.titleOpacity
                        ShapePath {
                            scale: Qt.size(16 / 24, 16 / 24)
                            strokeColor: "white"
                            strokeWidth: 1.8
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            joinStyle: ShapePath.RoundJoin
                            PathSvg {
                                path: "M4 12 L20 12 M14 6 L20 12 L14 18"
                            }
                        }
                    }
                }
            }
        }

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: button.identifier + "-content"
        }

        // The edge ring, over the face.
        Shape {
            anchors.fill: parent
            opacity: button.look.edgeOpacity
            ShapePath {
                strokeWidth: -1
                fillRule: ShapePath.OddEvenFill
                fillGradient: ConicalGradient {
                    centerX: face.width / 2
                    centerY: face.height / 2
                    angle: button.ringPhase * 360
                    GradientStop { position: 0; color: TavlinClayMetalButtonStyle.ringColors[0] }
                    GradientStop { position: 0.25; color: TavlinClayMetalButtonStyle.ringColors[1] }
                    GradientStop { position: 0.5; color: TavlinClayMetalButtonStyle.ringColors[2] }
                    GradientStop { position: 0.75; color: TavlinClayMetalButtonStyle.ringColors[3] }
                    GradientStop { position: 1; color: TavlinClayMetalButtonStyle.ringColors[4] }
                }
                PathSvg {
                    path: TavlinClayMetalButtonStyle.ringPath(face.width, face.height, button.metricsCornerRadius, 1,
                                                              0)
                }
            }
        }
    }

    Button {
        id: hit
        anchors.fill: parent
        objectName: button.identifier
        text: button.title
        enabled: button.isEnabled
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: button.identifier
        Accessible.description: button.title
        Accessible.ignored: button.isAccessibilityHidden
        ToolTip.text: button.helpText
        ToolTip.visible: hovered && button.helpText.length > 0
        ToolTip.delay: 600
        background: Item {}
        contentItem: Item {}
        onClicked: if (button.isEnabled) button.action()

        Loader {
            active: button.keyEquivalent.length > 0
            sourceComponent: Shortcut {
                sequence: button.keyEquivalent
                enabled: button.isEnabled
                onActivated: button.action()
            }
        }
    }
}
