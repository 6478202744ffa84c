import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common

// The next-step bar's call to action: a clay metal button with an arrow and no keyboard shortcut.
// Its frame is findable as "audio-workspace-next-step-metal-ring-frame" even while the button is
// hidden from accessibility.
Item {
    id: cta
    required property string title
    required property string identifier
    property bool fullWidth: false
    property bool isEnabled: true
    property bool isAccessibilityHidden: false
    property bool reducesMotion: false
    property real buttonHeight: 42
    // The hover tooltip, which the button's own hit layer shows.
    property string helpText: ""
    signal action

    objectName: "audio-workspace-next-step-metal-ring"
    Accessible.role: Accessible.Grouping
    Accessible.name: cta.objectName
    implicitWidth: metal.implicitWidth
    implicitHeight: metal.implicitHeight
    Layout.fillWidth: cta.fullWidth

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-workspace-next-step-metal-ring-frame"
    }

    TavlinClayMetalButton {
        id: metal
        width: cta.fullWidth ? cta.width : metal.implicitWidth
        height: cta.height
        anchors.horizontalCenter: cta.horizontalCenter
        title: cta.title
        identifier: cta.identifier
        fullWidth: cta.fullWidth
        showsArrow: true
        isEnabled: cta.isEnabled
        metricsTextSize: 15
        metricsHorizontalPadding: 24
        metricsHeight: cta.buttonHeight
        metricsCornerRadius: 10
        isAccessibilityHidden: cta.isAccessibilityHidden
        reducesMotion: cta.reducesMotion
        helpText: cta.helpText
        onAction: cta.action()
    }
}
