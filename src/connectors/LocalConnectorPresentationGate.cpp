/*
 * Compares the job identifiers of one look with those of the look before. New ones wait in pending
 * until takePresentation spends them together with the wake-up flag.
 */
#include "connectors/LocalConnectorPresentationGate.h"

namespace tavlin {

void LocalConnectorPresentationGate::observeIncoming(const QSet<QString> &current)
{
    // Jobs already waiting at the first look are not news.
    if (observed) {
        for (const QString &jobID : current) {
            if (!observed->contains(jobID))
                pending.insert(jobID);
        }
    }
    observed = current;
    // A job that has left the incoming set can no longer cause a presentation.
    pending.intersect(current);
}

void LocalConnectorPresentationGate::noteWakeup()
{
    explicitWakeup = true;
}

bool LocalConnectorPresentationGate::takePresentation(const QSet<QString> &current, bool mayPresent)
{
    // Returning before anything is consumed keeps the news and the wake-up for a later call.
    if (!mayPresent || current.isEmpty())
        return false;
    if (!explicitWakeup && !current.intersects(pending))
        return false;
    explicitWakeup = false;
    pending.clear();
    return true;
}

} // namespace tavlin
