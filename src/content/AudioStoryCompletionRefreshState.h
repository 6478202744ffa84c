#pragma once

#include <QUuid>

namespace tavlin {

// The versions-list refresh that follows a finished generation.
struct AudioStoryCompletionRefreshState
{
    enum class Kind { idle, refreshing, retryable };

    Kind kind = Kind::idle;
    QUuid storyID;      // refreshing, retryable
    qint64 attempt = 0; // refreshing only

    static AudioStoryCompletionRefreshState idle() { return {}; }
    static AudioStoryCompletionRefreshState refreshing(QUuid storyID, qint64 attempt)
    {
        return {Kind::refreshing, storyID, attempt};
    }
    static AudioStoryCompletionRefreshState retryable(QUuid storyID) { return {Kind::retryable, storyID, 0}; }

    bool operator==(const AudioStoryCompletionRefreshState &) const = default;
};

} // namespace tavlin
