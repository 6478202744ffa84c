#pragma once

#include "api/TavlinRuntimeIdentity.h"
#include "model/AppModel.h"

#include <memory>

namespace tavlin {

class SessionAreaPresenter;
struct SessionActions;

// The model of the running application, with the services of its runtime identity.
std::unique_ptr<AppModel> makeLiveAppModel(const TavlinRuntimeIdentityPolicy &identity);

// The session area's actions, run on the model.
SessionActions sessionActions(AppModel &model);
// Keeps the presenter's copy of the model's published session state current.
void bindSessionArea(AppModel &model, SessionAreaPresenter &presenter);

} // namespace tavlin
