import QtQuick
import Tavlin.Ui.Common

// The new-project dialog's submit button: the branded metal button at full width, pressed by Return.
Item {
    id: button
    required property string title
    required property string identifier
    property bool isEnabled: true
    signal activated

    implicitHeight: 40

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "project-create-metal-ring"
    }

    TavlinClayMetalButton {
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        fullWidth: true
        showsArrow: false
        isEnabled: button.isEnabled
        keyEquivalent: "\r"
        metricsTextSize: 14
        metricsHorizontalPadding: 20
        metricsHeight: 40
        metricsCornerRadius: 8
        onAction: button.activated()
    }
}
