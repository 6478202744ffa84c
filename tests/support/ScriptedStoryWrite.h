/*
 * Stands in for a story write whose end the test decides: write() hands out a function that notes
 * the mutation, suspends while held is set, and answers with reply as it stands when the write
 * goes on.
 */
#pragma once

#include "content/AudioStoryQuoteDiscoveryStore.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <coroutine>
#include <utility>

namespace tavlin::test {

// A story write that records its mutations, waits while held and then answers `reply`.
class ScriptedStoryWrite
{
public:
    AudioStoryQuoteDiscoveryStore::WriteResult reply = AudioStoryMutationSuccess::reloaded();
    QList<AudioStoryMutation> mutations;
    bool held = false;

    void release()
    {
        held = false;
        // Cleared before it resumes, so a write that the resumed code starts and holds keeps its
        // own handle.
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    AudioStoryQuoteDiscoveryStore::Write write()
    {
        return [this](AudioStoryMutation mutation) { return run(std::move(mutation)); };
    }

private:
    struct Hold
    {
        ScriptedStoryWrite *owner;
        bool await_ready() const noexcept { return !owner->held; }
        // There is room for one waiter: a second write held at the same time would replace the
        // first handle.
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<AudioStoryQuoteDiscoveryStore::WriteResult> run(AudioStoryMutation mutation)
    {
        mutations.append(mutation);
        co_await Hold{this};
        AudioStoryQuoteDiscoveryStore::WriteResult copy = reply;
        co_return copy;
    }

    std::coroutine_handle<> m_waiter;
};

} // namespace tavlin::test
