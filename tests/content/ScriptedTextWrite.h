#pragma once

#include "content/AudioTranscriptTextEditorStore.h"

#include <QList>

#include <coroutine>
#include <expected>
#include <functional>
#include <utility>

namespace tavlin::test {

// A segment text write that records its requests, waits while held and then answers `reply`
// (or what `answer` makes of the request). Released writes resume inline, so the save has
// finished when release() returns.
class ScriptedTextWrite
{
public:
    using Reply = std::expected<AudioTranscript, AudioStoryMutationFailure>;

    Reply reply = std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
    std::function<Reply(const AudioTranscriptTextEditRequest &)> answer;
    QList<AudioTranscriptTextEditRequest> requests;
    bool held = false;

    void release()
    {
        held = false;
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    AudioTranscriptTextEditorStore::Write write()
    {
        return [this](AudioTranscriptTextEditRequest request) { return run(std::move(request)); };
    }

private:
    struct Hold
    {
        ScriptedTextWrite *owner;
        bool await_ready() const noexcept { return !owner->held; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<Reply> run(AudioTranscriptTextEditRequest request)
    {
        requests.append(request);
        co_await Hold{this};
        Reply copy = answer ? answer(request) : reply;
        co_return copy;
    }

    std::coroutine_handle<> m_waiter;
};

// The transcript with the segment's text replaced.
inline AudioTranscript withText(AudioTranscript transcript, const QUuid &segmentID, const QString &text)
{
    for (AudioTranscriptSegment &segment : transcript.segments) {
        if (segment.id == segmentID)
            segment.text = text;
    }
    return transcript;
}

} // namespace tavlin::test
