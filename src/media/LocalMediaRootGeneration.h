#pragma once

#include <atomic>
#include <cstdint>

namespace tavlin {

// Counts changes of the media-root list: work that depends on the list reads the value when it
// starts and again before it publishes, and drops its results when they differ.
class LocalMediaRootGeneration
{
public:
    std::uint64_t value() const { return m_value.load(); }
    // Wraps around after the largest value.
    void advance() { m_value.fetch_add(1); }

private:
    std::atomic<std::uint64_t> m_value{0};
};

} // namespace tavlin
