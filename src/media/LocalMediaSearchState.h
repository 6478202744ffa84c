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

// The folder search for a timeline's missing media.
struct LocalMediaSearchState
{
    enum class Kind { idle, searching, cancelled, completed, failed };
    Kind kind = Kind::idle;
    LocalMediaSearchProgress progress; // searching only

    static LocalMediaSearchState idle() { return {}; }
    static LocalMediaSearchState searching(LocalMediaSearchProgress progress) { return {Kind::searching, progress}; }

    friend bool operator==(const LocalMediaSearchState &a, const LocalMediaSearchState &b)
    {
        return a.kind == b.kind && (a.kind != Kind::searching || a.progress == b.progress);
    }
};

} // namespace tavlin
