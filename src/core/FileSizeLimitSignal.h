#pragma once

#include <csignal>

namespace tavlin {

// A file-size limit (ulimit -f) must fail the write that passes it with EFBIG, which the writer
// reports and cleans up after, not end the process with its temporary left behind. Every program
// that writes the user's files calls this first in main().
inline void failWritesPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace tavlin
