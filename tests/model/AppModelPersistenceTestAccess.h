/*
 * Provides in-memory stores for timeline evidence, timeline summaries and a source bookmark, and
 * opens AppModel's persistence and gating state to tests. Reads answer from a map or a single slot
 * unless a test has scripted an error or another answer. The summary and bookmark stores can also
 * suspend on a shared Gate, which lets a test change the model or the script while an operation is
 * under way.
 */
#pragma once

#include "FakeSessionServices.h"

#include "media/ProjectTimelineSummaryStore.h"
#include "media/TimelineSourceBookmarkStore.h"
#include "model/AppModelFlowStates.h"
#include "model/ProjectTimelineSelectionEvidenceStore.h"

#include <QHash>

#include <functional>

namespace tavlin {

// Gives the model its evidence and summary stores without a project switch.
struct AppModelPersistenceTestAccess
{
    // The reference leads into the model itself, so writes take effect there and it must not
    // outlive the model.
    static auto &persistence(AppModel &model) { return model.m_persistence; }
    static auto &gating(AppModel &model) { return model.m_gating; }
    static void configureProjectStores(AppModel &model, std::optional<QUuid> projectID)
    {
        model.configureProjectStores(projectID);
    }
};

namespace test {

// Keeps evidences in memory; a read can be replaced to play a faulty disk.
class ScriptedEvidenceStore final : public ProjectTimelineSelectionEvidenceStore
{
public:
    using Read = Result<std::optional<ProjectTimelineSelectionEvidence>>;

    // An override replaces the whole answer, yet the read is still counted. An unknown project is
    // a success holding no evidence, not an error.
    Read timelineSelectionEvidence(QUuid projectID) const override
    {
        ++reads;
        if (readOverride)
            return readOverride(projectID);
        const auto it = values.constFind(projectID);
        if (it == values.cend())
            return std::nullopt;
        return std::optional(*it);
    }
    Result<void> saveTimelineSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence) override
    {
        // Failed attempts count as well. A failing save leaves the earlier evidence in the map.
        ++saves;
        if (saveFails)
            return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
        values.insert(evidence.projectID, evidence);
        return {};
    }

    QHash<QUuid, ProjectTimelineSelectionEvidence> values;
    std::function<Read(QUuid)> readOverride;
    bool saveFails = false;
    // Mutable because the read that counts here is const.
    mutable int reads = 0;
    int saves = 0;
};

// Summaries in memory with scripted failures and an optional gate before every answer.
class ScriptedSummaryStore final : public ProjectTimelineSummaryStore
{
public:
    QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
    timelineSummary(QUuid projectID) override
    {
        // The local copy keeps the gate alive while the coroutine is suspended, even if the test
        // replaces the member. The error and the map are read afterwards, so both can be changed
        // while the read is held.
        if (auto held = gate)
            co_await held->pass();
        if (readError)
            co_return std::unexpected(*readError);
        const auto it = values.constFind(projectID);
        if (it == values.cend())
            co_return std::nullopt;
        co_return std::optional(*it);
    }
    // The snapshot is taken by value, so it survives the suspension at the gate. Nothing is stored
    // until the gate is passed and no error is set.
    QCoro::Task<Result<void>> saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot) override
    {
        if (auto held = gate)
            co_await held->pass();
        if (saveError)
            co_return std::unexpected(*saveError);
        values.insert(snapshot.projectID, snapshot);
        co_return {};
    }
    // Passes no gate and has no scripted error, so it completes without suspending. Removing an
    // unknown project still counts and succeeds.
    QCoro::Task<Result<void>> deleteTimelineSummary(QUuid projectID) override
    {
        ++deletes;
        values.remove(projectID);
        co_return {};
    }

    QHash<QUuid, ProjectTimelineSummarySnapshot> values;
    std::optional<AudioProcessingIdentityStoreError> readError;
    std::optional<AudioProcessingIdentityStoreError> saveError;
    std::shared_ptr<Gate> gate;
    int deletes = 0;
};

// A bookmark store in memory whose save can be held and whose read can come back empty.
class ScriptedBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    QCoro::Task<Result<void>> save(QByteArray bookmark) override
    {
        // Counted before the gate, so a test can see that a save has begun while stored still
        // holds the old bookmark.
        ++saves;
        if (auto held = gate)
            co_await held->pass();
        if (saveFails)
            co_return std::unexpected(TimelineLocatorRederivationError::persistenceFailed);
        stored = bookmark;
        co_return {};
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        // Works on a copy, so stored keeps its bytes. readsEmpty takes precedence and yields a
        // present but empty bookmark even if none was saved; readsAltered turns "abc" into "abcx"
        // and leaves a missing bookmark missing.
        std::optional<QByteArray> answer = stored;
        if (readsEmpty)
            answer = QByteArray();
        else if (readsAltered && answer)
            answer->append('x');
        co_return answer;
    }

    std::optional<QByteArray> stored;
    std::shared_ptr<Gate> gate;
    bool saveFails = false;
    bool readsEmpty = false;
    bool readsAltered = false;
    int saves = 0;
};

} // namespace test
} // namespace tavlin
