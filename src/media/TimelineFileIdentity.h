#pragma once

#include <cstdint>

namespace tavlin {

struct TimelineFileTime
{
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    friend bool operator==(const TimelineFileTime &, const TimelineFileTime &) = default;
};

// One status record of a timeline file; a file whose record changes while it is read is refused.
struct TimelineFileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::uint32_t owner = 0;
    std::uint16_t linkCount = 0;
    std::uint16_t mode = 0;
    TimelineFileTime modificationTime;
    TimelineFileTime statusChangeTime;

    friend bool operator==(const TimelineFileIdentity &, const TimelineFileIdentity &) = default;
};

// The same for the folder of a timeline bundle.
struct TimelineDirectoryIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
    std::uint16_t mode = 0;
    TimelineFileTime modificationTime;
    TimelineFileTime statusChangeTime;

    friend bool operator==(const TimelineDirectoryIdentity &, const TimelineDirectoryIdentity &) = default;
};

} // namespace tavlin
