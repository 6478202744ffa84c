/*
 * Shared set-up for tests of content reads: access to the model's internal flow states, a model
 * whose cloud audio can be read, and tables of changes that stop a read or make its reply stale. A
 * test builds the model with readableModel, applies one row's mutation before or during the read,
 * and waits with finish. The tables rely on the values readableModel publishes, above all revision
 * 8 of file F in project A, so both have to change together.
 */
#pragma once

#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/StoryOperations.h"
#include "model/AppModelFlowStates.h"

#include <QTest>

namespace tavlin {

// Arranges the state that the quotes, story list and guard flows read.
struct AppModelReadsTestAccess
{
    // These accessors return references into the model, so a write takes effect at once and does
    // not pass through publishMaterials. Bind the result with auto &, since plain auto would make
    // a copy.
    static auto &reads(AppModel &model) { return model.m_reads; }
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &pins(AppModel &model) { return model.m_pins; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    // Hands the model's task straight back with a fixed token. The counters are parameters so that
    // a caller can take them before it changes the model.
    static QCoro::Task<void> readAudioStories(AppModel &model, QUuid project, QUuid file,
                                              AppModel::Generation upload, AppModel::Generation session,
                                              AppModel::Generation hydration, qint64 revision,
                                              std::stop_token stop)
    {
        return model.readAudioStories(project, file, QStringLiteral("t"), upload, session, hydration,
                                      revision, std::move(stop));
    }
};

namespace test {

// The cloud audio F of project A at revision 8, current and readable.
inline std::unique_ptr<AppModel> readableModel(AppModelDependencies dependencies)
{
    auto model = std::make_unique<AppModel>(std::move(dependencies));
    model->setSelectedProjectID(projectA);
    // The revision and the resolved audio must both say 8 and name the same project, and the
    // hydration must name the same file; the rows below each break this agreement in one place.
    model->publishMaterials([](ProjectMaterialsState::Draft &d) {
        d.revision = ProjectMaterialsRevision{projectA, 8};
        d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
        d.processing = AudioProcessingState::ready();
        d.processingProjectID = projectA;
        d.cloudHydration = AudioCloudHydrationState::ready(fileF);
    });
    return model;
}

using ReadMutation = std::function<void(AppModel &)>;

// Every change after which a started content read no longer applies.
inline void addStaleReadRows()
{
    using Access = AppModelReadsTestAccess;
    // The column name and type have to match the QFETCH in the test that uses the rows.
    QTest::addColumn<ReadMutation>("mutation");
    // This counter is not among the values the quotes test passes to loadAudioQuotes, whereas the
    // session, upload and hydration counters are.
    QTest::newRow("transcript edit") << ReadMutation(
        [](AppModel &m) { ++Access::refresh(m).contentReadGeneration; });
    QTest::newRow("other project") << ReadMutation([](AppModel &m) { m.setSelectedProjectID(projectB); });
    QTest::newRow("session") << ReadMutation([](AppModel &m) { ++Access::session(m).generation; });
    QTest::newRow("upload") << ReadMutation([](AppModel &m) { ++Access::audio(m).uploadGeneration; });
    QTest::newRow("hydration") << ReadMutation(
        [](AppModel &m) { ++Access::audio(m).cloudHydrationGeneration; });
    // Moves the materials to 9 while the resolved audio and the running read stay at 8.
    QTest::newRow("another revision") << ReadMutation([](AppModel &m) {
        m.publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 9};
        });
    });
    // Counters and revision stay as they were; only the audio's readable identity is taken away.
    QTest::newRow("not readable") << ReadMutation([](AppModel &m) {
        m.publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio.reset();
            d.cloudHydration = AudioCloudHydrationState::processing(fileF);
        });
    });
}

// Changes after which a content read does not start.
inline void addUnreadableRows()
{
    QTest::addColumn<ReadMutation>("mutation");
    // A processing lifecycle makes the read disposition pending, although the audio and revision 8
    // are still there.
    QTest::newRow("pending") << ReadMutation([](AppModel &m) {
        m.publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.lifecycle = FileLifecycleStatus::processing; });
    });
    // Puts exact local audio of file G beside the cloud audio of file F, so the two name different
    // files.
    QTest::newRow("conflict") << ReadMutation([](AppModel &m) {
        m.publishMaterials([](ProjectMaterialsState::Draft &d) { exactLocalAudio(d, projectA, fileG); });
    });
    // The materials are at 7 while the read asks for 8, so it is refused before any request.
    QTest::newRow("another revision") << ReadMutation([](AppModel &m) {
        m.publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 7};
        });
    });
}

// Runs the event loop while it waits, which lets suspended coroutines continue. It returns false
// if the task is still running at qWaitFor's default timeout, so callers wrap it in QVERIFY.
inline bool finish(const TaskHandle &task)
{
    return QTest::qWaitFor([&] { return task.isFinished(); });
}

} // namespace test
} // namespace tavlin
