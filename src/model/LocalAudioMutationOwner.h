#pragma once

#include <QUuid>

#include <optional>

namespace tavlin {

// Owner token of every local-audio flow: the project and the six generation counters at the
// flow's start. A flow goes on after a suspension only while the token built from the current
// counters is equal.
struct LocalAudioMutationOwner
{
    std::optional<QUuid> projectID;
    quint64 session = 0;
    quint64 upload = 0;
    quint64 hydration = 0;
    quint64 mixdown = 0;
    quint64 download = 0;
    quint64 recovery = 0;

    bool operator==(const LocalAudioMutationOwner &) const = default;
};

} // namespace tavlin
