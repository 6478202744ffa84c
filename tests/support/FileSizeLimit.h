#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tavlin::test {

// A file-size limit on this process (ulimit -f) while it lives, with SIGXFSZ ignored as the
// application ignores it: a write past the limit then fails with EFBIG instead of ending the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            return;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (set_)
            ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (handler_ != SIG_ERR)
            std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return set_; }

private:
    rlimit saved_{};
    void (*handler_)(int) = SIG_ERR;
    bool set_ = false;
};

} // namespace tavlin::test
