/*
 * Stands in for the search and write closures of AudioStoryAlternativeStore, so a test decides
 * what a call answers and when. The shared template keeps the requests and the pause, and the two
 * subclasses wrap run() in the signatures the store takes. Both answer connectionUnavailable until
 * a test assigns `reply`, and a script must outlive the calls made through it.
 */
#pragma once

#include "content/AudioStoryAlternativeStore.h"

#include <QList>

#include <coroutine>
#include <utility>

namespace tavlin::test {

// A closure that records its requests, waits while held and then answers `reply`. Released calls
// resume inline, so the awaiting search or apply has finished when release() returns.
template<class Request, class Reply> class ScriptedAlternativeCall
{
public:
    Reply reply;
    QList<Request> requests;
    bool held = false;

    explicit ScriptedAlternativeCall(Reply initial) : reply(std::move(initial)) {}

    void release()
    {
        // Lowered before resuming, so a further call made by the resumed code is answered at once.
        held = false;
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    QCoro::Task<Reply> run(Request request)
    {
        requests.append(std::move(request));
        co_await Hold{this};
        // Read after the wait, so a reply assigned while the call is held is the one it returns.
        Reply copy = reply;
        co_return copy;
    }

private:
    struct Hold
    {
        ScriptedAlternativeCall *owner;
        bool await_ready() const noexcept { return !owner->held; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    // Room for one suspended call: a second one would take the place of the first.
    std::coroutine_handle<> m_waiter;
};

struct AlternativeSearchRequest
{
    QUuid fileID;
    QUuid storyID;
    QUuid beatID;
    QString hint;

    bool operator==(const AlternativeSearchRequest &) const = default;
};

class ScriptedAlternativeSearch
    : public ScriptedAlternativeCall<AlternativeSearchRequest, AudioStoryAlternativeStore::SearchResult>
{
public:
    ScriptedAlternativeSearch()
        : ScriptedAlternativeCall(std::unexpected(AudioStoryMutationFailure::connectionUnavailable))
    {
    }

    AudioStoryAlternativeStore::Search search()
    {
        return [this](QUuid fileID, QUuid storyID, QUuid beatID, QString hint) {
            return run({fileID, storyID, beatID, std::move(hint)});
        };
    }
};

class ScriptedAlternativeWrite
    : public ScriptedAlternativeCall<AudioStoryMutation, AudioStoryAlternativeStore::WriteResult>
{
public:
    ScriptedAlternativeWrite()
        : ScriptedAlternativeCall(std::unexpected(AudioStoryMutationFailure::connectionUnavailable))
    {
    }

    AudioStoryAlternativeStore::Write write()
    {
        return [this](AudioStoryMutation mutation) { return run(std::move(mutation)); };
    }
};

} // namespace tavlin::test
