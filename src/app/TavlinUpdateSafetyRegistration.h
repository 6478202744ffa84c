#pragma once

#include "ui/shell/ContentView.h"

namespace tavlin {

class AppModel;
class TavlinUpdateSafety;
class TavlinUpdaterModel;
class TavlinUpdateSafetyViewEnvironment;

// The window's first registrations with the updater's registry, in this order: the model, its export
// controller, its Shorts store when it has one, then the composer, which the updater also gets as the
// owner of the generator draft, for running work and for an unused draft. A second call registers
// nothing new.
void registerApplicationUpdateBlockers(TavlinUpdaterModel &updater, AppModel &model);

// The updater as the root view reaches it: the updater's locale, its registry for the root view's own
// owners, and the views' scopes through environment (which may be null).
ContentViewUpdater contentViewUpdater(TavlinUpdaterModel &updater,
                                      TavlinUpdateSafetyViewEnvironment *environment);

} // namespace tavlin
