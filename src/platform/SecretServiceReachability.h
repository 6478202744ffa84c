#pragma once

#include <QCoroTask>

namespace tavlin {

// Whether the session's Secret Service could keep an item now without asking anyone: there is a
// session bus, a Secret Service answers on it, and it has a default collection to write into.
// Asks nothing of the user and never creates a collection.
QCoro::Task<bool> secretServiceCanKeepItems();

} // namespace tavlin
