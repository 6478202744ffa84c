#pragma once

#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// What a file's plan preview belongs to: the selected project, the workspace's file and the
// model's session generation. A plan studio bound to one owner forgets its preview on any change.
struct AudioGeneratorPlanOwner
{
    std::optional<QUuid> projectID;
    std::optional<QUuid> fileID;
    std::uint64_t session = 0;

    friend bool operator==(const AudioGeneratorPlanOwner &, const AudioGeneratorPlanOwner &) = default;
};

} // namespace tavlin
