#pragma once

// What the scripts stage may ask of the model about the shown state: a fresh read of the story
// revision, the acknowledgement of a conflict, and another go at listing a generated version.

#include <functional>

namespace tavlin {

// Each action holds the model weakly and does nothing once it is gone.
struct AudioStoryRefreshActions
{
    std::function<void()> refreshRevision;
    std::function<void()> acknowledgeRevisionConflict;
    std::function<void()> retryCompletionRefresh;
};

} // namespace tavlin
