#pragma once

#include "api/APICallError.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/plan/PlanActions.h"
#include "ui/plan/PlanSource.h"

#include <QCoro/QCoroSignal>
#include <QList>
#include <QObject>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tavlin::test {

// Wakes the seam's waiting scripted calls when a reply is scripted.
class PlanServiceGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The story plan's seam as a value the test sets: the owner, and the operations, which are
// recorded and answered by the handlers (a cancellation without one). `publish()` announces a
// change. For the plan's store and presenters it also hands out the load and save functions of a
// file, answered from scripted replies: a call finding no reply waits until the test scripts one.
class FakePlanSeam final : public PlanSource, public PlanActions
{
public:
    using Load = std::function<QCoro::Task<AudioStoryPlanPreviewResult>(QUuid fileID, bool build,
                                                                        std::stop_token stop)>;
    using Save = std::function<QCoro::Task<Written>(QUuid fileID, qint64 expectedRevision,
                                                    GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                                    std::stop_token stop)>;
    using Store = AudioStoryPlanStudioStore;
    using Request = GeneratedAPI::StoryPlanPrefsUpdateRequest;
    using Result = AudioStoryPlanPreviewResult;

    void publish() { Q_EMIT changed(); }

    AudioGeneratorPlanOwner currentOwner() const override
    {
        return owner ? owner() : AudioGeneratorPlanOwner{};
    }
    QCoro::Task<AudioStoryPlanPreviewResult> loadStoryPlanPreview(QUuid fileID, bool build,
                                                                  std::stop_token stop) override
    {
        loadCalls.append({fileID, build});
        if (onLoad)
            return onLoad(fileID, build, stop);
        return cancelledLoad();
    }
    QCoro::Task<Written> saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                                            GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                            std::stop_token stop) override
    {
        saveCalls.append({fileID, expectedRevision});
        if (onSave)
            return onSave(fileID, expectedRevision, std::move(request), stop);
        return cancelledSave();
    }

    // The owner is read when asked, so a test can tie it to a snapshot it edits.
    std::function<AudioGeneratorPlanOwner()> owner;
    Load onLoad;
    Save onSave;
    QList<std::pair<QUuid, bool>> loadCalls;
    QList<std::pair<QUuid, qint64>> saveCalls;

    // The scripted load and save functions of a file.
    Store::Load load() const
    {
        return [state = m_script](bool build, std::stop_token) { return answerLoad(state, build); };
    }
    Store::Save save() const
    {
        return [state = m_script](Request request, qint64 revision, std::stop_token) {
            return answerSave(state, std::move(request), revision);
        };
    }
    void replyToLoad(Result reply) const
    {
        m_script->loadReplies.push_back(std::move(reply));
        Q_EMIT m_script->gate.opened();
    }
    void replyToSave(Result reply) const
    {
        m_script->saveReplies.push_back(std::move(reply));
        Q_EMIT m_script->gate.opened();
    }
    void failLoad(AudioStoryPlanStudioError error) const
    {
        replyToLoad(Result(std::unexpect, std::move(error)));
    }
    void failSave(AudioStoryPlanStudioError error) const
    {
        replyToSave(Result(std::unexpect, std::move(error)));
    }
    // Runs at the start of every scripted load.
    void setOnLoad(std::function<void()> hook) const { m_script->onLoad = std::move(hook); }
    // What the scripted functions were asked: whether each load built, and each save's request and
    // revision.
    const QList<bool> &loads() const { return m_script->loads; }
    const QList<std::pair<Request, qint64>> &saves() const { return m_script->saves; }

private:
    struct Script
    {
        PlanServiceGate gate;
        QList<bool> loads;
        QList<std::pair<Request, qint64>> saves;
        std::deque<Result> loadReplies;
        std::deque<Result> saveReplies;
        std::function<void()> onLoad;
    };

    static QCoro::Task<AudioStoryPlanPreviewResult> cancelledLoad()
    {
        co_return AudioStoryPlanPreviewResult(std::unexpect,
                                              AudioStoryPlanStudioError(APICallError(Cancelled{})));
    }
    static QCoro::Task<Written> cancelledSave()
    {
        co_return Written(std::unexpect, AudioStoryMutationFailure::cancelled);
    }
    static QCoro::Task<Result> answerLoad(std::shared_ptr<Script> state, bool build)
    {
        state->loads.append(build);
        if (state->onLoad)
            state->onLoad();
        while (state->loadReplies.empty())
            co_await qCoro(&state->gate, &PlanServiceGate::opened);
        Result reply = state->loadReplies.front();
        state->loadReplies.pop_front();
        co_return reply;
    }
    static QCoro::Task<Result> answerSave(std::shared_ptr<Script> state, Request request, qint64 revision)
    {
        state->saves.append({std::move(request), revision});
        while (state->saveReplies.empty())
            co_await qCoro(&state->gate, &PlanServiceGate::opened);
        Result reply = state->saveReplies.front();
        state->saveReplies.pop_front();
        co_return reply;
    }

    std::shared_ptr<Script> m_script = std::make_shared<Script>();
};

// Loads `preview` into the store through the seam's scripted load and waits until the store holds it.
inline void loadPreviewInto(AudioStoryPlanStudioStore &store, const FakePlanSeam &seam,
                            GeneratedAPI::StoryPlanPreviewResponse preview)
{
    seam.replyToLoad(std::move(preview));
    auto done = std::make_shared<bool>(false);
    store.perform(
        [done, load = seam.load()](AudioStoryPlanStudioStore &s, std::stop_token stop) -> QCoro::Task<void> {
            co_await s.load(load, stop);
            *done = true;
        });
    if (!QTest::qWaitFor([done] { return *done; }, 2000))
        QTest::qFail("the plan preview did not load", __FILE__, __LINE__);
}

} // namespace tavlin::test
