#pragma once

#include <cstdint>

namespace tavlin {

struct LocalMediaSearchProgress
{
    std::int64_t currentSource = 0;
    std::int64_t totalSources = 0;
    std::int64_t visitedEntries = 0;

    bool operator==(const LocalMediaSearchProgress &) const = default;
};

// Why a folder search ended without looking through the folder.
enum class LocalMediaSearchFailure {
    folderUnavailable, // the folder could not be opened, kept or searched
    timedOut,
    timelineUnavailable, // the timeline whose media it would look for cannot be read here
};

// The folder search for a timeline's missing media.
struct LocalMediaSearchState
{
    enum class Kind { idle, searching, cancelled, completed, failed };
    Kind kind = Kind::idle;
    LocalMediaSearchProgress progress;                                            // searching only
    LocalMediaSearchFailure failure = LocalMediaSearchFailure::folderUnavailable; // failed only

    static LocalMediaSearchState idle() { return {}; }
    static LocalMediaSearchState searching(LocalMediaSearchProgress progress)
    {
        return {Kind::searching, progress};
    }
    static LocalMediaSearchState failed(LocalMediaSearchFailure failure)
    {
        return {Kind::failed, {}, failure};
    }

    friend bool operator==(const LocalMediaSearchState &a, const LocalMediaSearchState &b)
    {
        return a.kind == b.kind && (a.kind != Kind::searching || a.progress == b.progress) &&
               (a.kind != Kind::failed || a.failure == b.failure);
    }
};

} // namespace tavlin
