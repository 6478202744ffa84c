/*
 * Answers a plan store's load and save calls from two reply queues that a test fills, and records
 * what each call asked for. A call logs its arguments first, then takes the oldest reply in its
 * own queue or suspends on the gate until there is one. Replies can therefore be scripted before
 * or after the call they answer.
 */
#pragma once

#include "ui/plan/AudioStoryPlanStudioStore.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

namespace tavlin::test {

// Wakes the fake's waiting calls when a reply is scripted.
class PlanServiceGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The host's load and save functions answered from scripted replies; a call finding no reply
// waits until the test scripts one.
class FakePlanService
{
public:
    using Store = AudioStoryPlanStudioStore;
    using Request = GeneratedAPI::StoryPlanPrefsUpdateRequest;
    using Result = AudioStoryPlanPreviewResult;

    struct State
    {
        PlanServiceGate gate;
        QList<bool> loads;
        QList<std::pair<Request, qint64>> saves;
        std::deque<Result> loadReplies;
        std::deque<Result> saveReplies;
        std::function<void()> onLoad;
    };

    Store::Load load() const
    {
        // Captures the shared state rather than `this`, so the returned function stays usable
        // after the fake is gone.
        return [state = m_state](bool build, std::stop_token) { return answerLoad(state, build); };
    }
    Store::Save save() const
    {
        return [state = m_state](Request request, qint64 revision, std::stop_token) {
            return answerSave(state, std::move(request), revision);
        };
    }
    void replyToLoad(Result reply) const
    {
        // Queued before the signal, so that a call woken by it finds the reply.
        m_state->loadReplies.push_back(std::move(reply));
        Q_EMIT m_state->gate.opened();
    }
    void replyToSave(Result reply) const
    {
        m_state->saveReplies.push_back(std::move(reply));
        Q_EMIT m_state->gate.opened();
    }
    void failLoad(AudioStoryPlanStudioError error) const
    {
        // Failures go through the same queue as successes and are served in the order scripted.
        replyToLoad(Result(std::unexpect, std::move(error)));
    }
    void failSave(AudioStoryPlanStudioError error) const
    {
        replyToSave(Result(std::unexpect, std::move(error)));
    }
    // Runs at the start of every load call.
    void setOnLoad(std::function<void()> hook) const { m_state->onLoad = std::move(hook); }
    const QList<bool> &loads() const { return m_state->loads; }
    const QList<std::pair<Request, qint64>> &saves() const { return m_state->saves; }

private:
    // The state is taken by value, so a suspended call keeps the gate and queues alive.
    static QCoro::Task<Result> answerLoad(std::shared_ptr<State> state, bool build)
    {
        state->loads.append(build);
        // Runs before the queue is checked, so the hook itself can script the reply this call
        // takes.
        if (state->onLoad)
            state->onLoad();
        // A loop, because loads and saves share one gate: a save reply wakes waiting loads too,
        // and with two loads waiting on one reply, the second must wait again.
        while (state->loadReplies.empty())
            co_await qCoro(&state->gate, &PlanServiceGate::opened);
        Result reply = state->loadReplies.front();
        state->loadReplies.pop_front();
        co_return reply;
    }
    static QCoro::Task<Result> answerSave(std::shared_ptr<State> state, Request request, qint64 revision)
    {
        state->saves.append({std::move(request), revision});
        while (state->saveReplies.empty())
            co_await qCoro(&state->gate, &PlanServiceGate::opened);
        Result reply = state->saveReplies.front();
        state->saveReplies.pop_front();
        co_return reply;
    }

    // Copies of the fake share this state, and const methods can still change what it points to.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Loads `preview` into the store through the fake and waits until the store holds it.
inline void loadPreviewInto(AudioStoryPlanStudioStore &store, const FakePlanService &service,
                            GeneratedAPI::StoryPlanPreviewResponse preview)
{
    service.replyToLoad(std::move(preview));
    // On the heap, since the task may finish after the wait below has timed out and this function
    // has returned.
    auto done = std::make_shared<bool>(false);
    store.perform([done, load = service.load()](AudioStoryPlanStudioStore &s,
                                                std::stop_token stop) -> QCoro::Task<void> {
        co_await s.load(load, stop);
        *done = true;
    });
    if (!QTest::qWaitFor([done] { return *done; }, 2000))
        QTest::qFail("the plan preview did not load", __FILE__, __LINE__);
}

} // namespace tavlin::test
