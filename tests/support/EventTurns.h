#pragma once

#include <QCoreApplication>

namespace tavlin::test {

// Ends the current event-loop turn: the owners that coalesce their sources' changes into one
// evaluation per turn evaluate, and so do the ones their evaluation asked in turn.
inline void finishTurn()
{
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::sendPostedEvents();
}

} // namespace tavlin::test
