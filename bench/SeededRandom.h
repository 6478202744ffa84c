#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace tavlin::bench {

// The benches' own small generator (splitmix64), so that one seed gives the same input everywhere.
class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From 0 to n - 1.
    qint64 below(qint64 n) { return qint64(next() % std::uint64_t(n)); }
    // From low to high, both included.
    qint64 between(qint64 low, qint64 high) { return low + below(high - low + 1); }
    // From 0 up to 1, 1 left out.
    double uniform() { return double(next() >> 11) / double(1ULL << 53); }
    bool percent(int p) { return below(100) < p; }
    template<std::size_t N> const char *pick(const char *const (&among)[N])
    {
        return among[below(qint64(N))];
    }

private:
    std::uint64_t m_state;
};

} // namespace tavlin::bench
