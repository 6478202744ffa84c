#pragma once

#include "content/AudioTranscriptSpeakerEditorStore.h"

#include <QList>

#include <coroutine>
#include <expected>
#include <memory>
#include <utility>

namespace tavlin::test {

// A speaker write that records its requests, waits while held and then answers `reply`. Released
// writes resume inline, so the save has finished when release() returns.
class ScriptedSpeakerWrite
{
public:
    using Reply = std::expected<AudioTranscript, AudioStoryMutationFailure>;

    Reply reply = std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
    QList<AudioTranscriptSpeakerEditRequest> requests;
    bool held = false;

    void release()
    {
        held = false;
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    AudioTranscriptSpeakerEditorStore::Write write()
    {
        return [this](AudioTranscriptSpeakerEditRequest request) { return run(std::move(request)); };
    }

private:
    struct Hold
    {
        ScriptedSpeakerWrite *owner;
        bool await_ready() const noexcept { return !owner->held; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<Reply> run(AudioTranscriptSpeakerEditRequest request)
    {
        requests.append(std::move(request));
        co_await Hold{this};
        Reply copy = reply;
        co_return copy;
    }

    std::coroutine_handle<> m_waiter;
};

} // namespace tavlin::test
