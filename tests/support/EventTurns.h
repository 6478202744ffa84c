#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace tavlin::test {

// Ends the current event-loop turn: the owners that coalesce their sources' changes into one
// evaluation per turn evaluate, and so do the ones their evaluation asked in turn.
inline void finishTurn()
{
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::sendPostedEvents();
}

// Runs the event loop until what is due now has happened, a few turns deep: the window system's
// events, the posted ones and the timers already due, a zero-interval timer started on the way
// included. It does not wait: before a check that nothing (more) happened it lets a wrong event
// show itself on any machine; a check that something happens waits for it (QTRY_*).
inline void drainEvents()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace tavlin::test
