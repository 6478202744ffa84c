#pragma once

namespace tavlin {

// Gives the plan row item and the inclusion button their accessible interface: the button role,
// the identifier as name, the label as description, a value ("expanded"/"collapsed",
// "included"/"excluded") and the press plus the row's move actions under their own names.
// Called by both items when they are made and when they enter a window.
void installStoryPlanAccessibility();

} // namespace tavlin
