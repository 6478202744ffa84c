import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// A button of the player dock: a drawn label under a transparent hit control that takes the click,
// the focus and the accessibility element. Dimmed and disabled while playback is unavailable.
Item {
    id: button
    required property AudioTranscriptStudioStagePresenter stage
    required property string title
    required property string identifier
    property color textColor: Theme.primaryText
    property color fillColor: Theme.surface
    property bool semibold: false
    property string toolTip: ""
    property string nextKeyViewIdentifier: ""
    signal action

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 34
    opacity: button.stage.isPlaybackAvailable ? 1 : 0.45
    ToolTip.visible: button.toolTip.length > 0 && hover.hovered
    ToolTip.text: button.toolTip

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: button.fillColor
        border.width: 1
        border.color: button.stage.quaternaryColor
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: button.textColor
        font.pixelSize: 12
        font.weight: button.semibold ? Font.DemiBold : Font.Normal
        Accessible.ignored: true
    }
    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: button.title
        identifier: button.identifier
        isEnabled: button.stage.isPlaybackAvailable
        nextKeyViewIdentifier: button.nextKeyViewIdentifier
        onActivated: button.action()
    }
}
