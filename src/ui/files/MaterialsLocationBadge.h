#pragma once

#include <QString>

namespace tavlin {

// Where a project's materials stand on this machine, as the project header shows it. `stateID` is the
// continuity state's upper-snake identifier ("CLOUD_READY", "OFFLINE_CLOUD_STATE", ...), never translated.
struct MaterialsLocationBadge
{
    QString title;
    QString accessibilityLabel;
    QString stateID;

    bool operator==(const MaterialsLocationBadge &) const = default;
};

} // namespace tavlin
