#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"

namespace tavlin {

void MaterialsPlaybackLifecycleOwner::setWindowEligible(bool eligible)
{
    if (m_isWindowEligible == eligible)
        return;
    m_isWindowEligible = eligible;
    Q_EMIT changed();
}

} // namespace tavlin
