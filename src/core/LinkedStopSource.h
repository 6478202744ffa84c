#pragma once

#include <memory>
#include <stop_token>

namespace tavlin {

// A stop source that is also stopped when its parent token is (at once if it already is).
// Stopping it does not reach the parent. The link lasts as long as this object; copies of
// the underlying source or its tokens share its state but not the link.
class LinkedStopSource : public std::stop_source
{
public:
    explicit LinkedStopSource(const std::stop_token &parent);
    ~LinkedStopSource();
    LinkedStopSource(LinkedStopSource &&) noexcept = default;
    LinkedStopSource &operator=(LinkedStopSource &&) noexcept = default;
    LinkedStopSource(const LinkedStopSource &) = delete;
    LinkedStopSource &operator=(const LinkedStopSource &) = delete;

private:
    struct Forward
    {
        std::stop_source target;
        void operator()() const noexcept { target.request_stop(); }
    };

    std::unique_ptr<std::stop_callback<Forward>> m_link;
};

} // namespace tavlin
