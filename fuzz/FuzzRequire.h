#pragma once

#include <cstdlib>

namespace tavlin::fuzz {

// A property of the reader that failed for this input: the run ends here, and the input is kept as
// a finding.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace tavlin::fuzz
