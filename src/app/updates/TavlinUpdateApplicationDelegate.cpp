/*
 * Lets the application quit unless a living updater model objects; without a model, quitting is
 * allowed.
 */
#include "app/updates/TavlinUpdateApplicationDelegate.h"

#include "app/updates/TavlinUpdaterModel.h"

namespace tavlin {

bool TavlinUpdateApplicationDelegate::applicationShouldTerminate() const
{
    return !m_updater || m_updater->shouldTerminate();
}

} // namespace tavlin
