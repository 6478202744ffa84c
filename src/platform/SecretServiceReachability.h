#pragma once

#include <QCoroTask>

namespace tavlin {

// Whether the session's Secret Service could keep an item now without asking anyone: there is a
// session bus, a Secret Service answers on it, and it has a default collection that is unlocked.
// Asks nothing of the user: a missing collection is not created and a locked one not unlocked,
// which is what the keyring would otherwise prompt for.
QCoro::Task<bool> secretServiceCanKeepItems();

} // namespace tavlin
