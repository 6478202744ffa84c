import QtQuick
import Tavlin.Ui.Plan

// The input item of one plan row: lay it over the row content (indicator slot included) and
// leave the trailing inclusion badge to AudioStoryPlanInclusionButton. Configure it with
// `configuration` (an audioStoryPlanNativeRow rebuilt by the host on every update).
AudioStoryPlanDragView {
    id: row

    objectName: row.identifier
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.identifier
    Accessible.description: row.accessibleTitle
}
