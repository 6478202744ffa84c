import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript

// The transcript stage's step to the following stage, at the trailing end of its dock; nothing when
// there is none. Its help text names the prerequisite while the following stage is not reachable.
Item {
    id: button
    required property TranscriptHost host

    visible: button.host.hasNextStep
    implicitWidth: button.visible ? cta.implicitWidth : 0
    implicitHeight: button.visible ? cta.implicitHeight : 0
    ToolTip.visible: hover.hovered && button.host.nextStepHelpText.length > 0
    ToolTip.text: button.host.nextStepHelpText

    HoverHandler {
        id: hover
    }
    WorkspaceNextStepMetalCTA {
        id: cta
        anchors.fill: parent
        title: button.host.nextStepTitle
        identifier: button.host.nextStepIdentifier
        fullWidth: false
        isEnabled: true
        isAccessibilityHidden: false
        // In a compact dock, as tall as the transport buttons beside it.
        buttonHeight: button.host.stage.isDockCompact ? 34 : 42
        onAction: button.host.pressNextStep()
    }
}
