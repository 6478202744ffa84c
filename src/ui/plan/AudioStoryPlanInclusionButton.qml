import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Plan

// The transparent button over a plan row's inclusion badge. Configure it with `configuration`
// (an audioStoryPlanInclusionButton); its label is also the tool tip.
AudioStoryPlanInclusionButtonView {
    id: button

    objectName: button.identifier
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: button.identifier
    Accessible.description: button.label

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && button.label.length > 0
    ToolTip.text: button.label
    ToolTip.delay: 600
}
