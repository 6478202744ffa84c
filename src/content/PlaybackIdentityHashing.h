#pragma once

#include <QHashFunctions>

#include <optional>

namespace tavlin {

// Absent and present values hash apart, whatever the value.
template<class T> size_t hashOptional(size_t seed, const std::optional<T> &value)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

// Negative zero equals zero, so it hashes like it.
inline size_t hashSeconds(size_t seed, const std::optional<double> &seconds)
{
    if (!seconds)
        return qHashMulti(seed, false);
    return qHashMulti(seed, true, *seconds == 0 ? 0.0 : *seconds);
}

} // namespace tavlin
