/*
 * Stores whether the window may play audio and signals only real changes: a repeated value returns
 * before publishChanges(), so changed() stays silent too.
 */
#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"

namespace tavlin {

void MaterialsPlaybackLifecycleOwner::setWindowEligible(bool eligible)
{
    if (m_isWindowEligible == eligible)
        return;
    m_isWindowEligible = eligible;
    publishChanges();
}

void MaterialsPlaybackLifecycleOwner::publishChanges()
{
    if (m_published.isWindowEligible.update(isWindowEligible()))
        Q_EMIT isWindowEligibleChanged();
    Q_EMIT changed();
}

} // namespace tavlin
