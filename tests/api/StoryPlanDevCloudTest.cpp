/*
 * Drives LiveAudioStoryPlanAPI against a local DevCloudProcess, from project creation to guarded
 * plan writes. initTestCase prepares one project, file and story, and both test functions share
 * them through the members. QtTest runs the slots in declaration order, so the reads see the
 * material before the writes change it. Within the write test a local revision is advanced after
 * each accepted write and left alone after each refused one.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace story_plan_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// The story plan over real HTTP against the stand-in service: the preview, a version's plan and
// its drop journal pass the client's checks, and the guarded writes are refused at a stale
// revision and each raise the revision by one at the current one.
class StoryPlanDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Created in initTestCase from client_, once that has its base address and transport.
    std::unique_ptr<LiveAudioStoryPlanAPI> plans_;
    APIClient client_;
    QString token_;
    QUuid project_;
    QUuid file_;

private Q_SLOTS:
    // A failed check here makes QtTest skip the test functions, so they can rely on the members
    // being filled. The steps depend on each other: the file needs the project, and the story is
    // generated after the file has been processed.
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
        plans_ = std::make_unique<LiveAudioStoryPlanAPI>(client_);
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        // The cloud helpers take the token as bytes and the client operations take it as a
        // QString, so the member keeps the second form.
        token_ = QString::fromUtf8(token);
        const QString project = cloud_->createProject(token, QStringLiteral("Plans"));
        QVERIFY(!project.isEmpty());
        const QString file = cloud_->uploadFile(token, project, QStringLiteral("plans.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(120'000, '\x5a'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, project, file));
        QVERIFY(!cloud_->generateStory(token, project, file).isEmpty());
        project_ = QUuid(project);
        file_ = QUuid(file);
    }

    void readsPassTheChecks()
    {
        // Both values of the build flag must give a plan with items and a revision.
        for (const bool build : {false, true}) {
            const auto preview = QCoro::waitFor(plans_->storyPlanPreview(project_, file_, build, token_, {}));
            QVERIFY(preview);
            QVERIFY(preview->plan && preview->plan->items && !preview->plan->items->isEmpty());
            QVERIFY(preview->materialRevision);
        }

        const auto versions = QCoro::waitFor(stories(client_, project_, file_, token_, {}));
        QVERIFY(versions && !versions->isEmpty());
        const QUuid story = versions->first().id;
        const auto plan = QCoro::waitFor(plans_->storyPlan(project_, file_, story, token_, {}));
        QVERIFY(plan);
        QCOMPARE(plan->storyVersionId, story);
        const auto drops = QCoro::waitFor(plans_->preLlmDrops(project_, file_, story, token_, {}));
        QVERIFY(drops);
        QCOMPARE(drops->storyVersionId, story);

        // A random id names no version, and the service's 404 must reach the caller as a status
        // error, not as an empty plan.
        const auto unknown =
            QCoro::waitFor(plans_->storyPlan(project_, file_, QUuid::createUuid(), token_, {}));
        QVERIFY(!unknown);
        QCOMPARE(unknown.error(), APICallError(APIError::httpStatus(404)));
    }

    void writesFollowTheRevision()
    {
        // This preview supplies both the segment to remove and the revision that the later
        // conflict must report.
        const auto preview = QCoro::waitFor(plans_->storyPlanPreview(project_, file_, false, token_, {}));
        QVERIFY(preview && preview->plan && preview->plan->items);
        // A missing segment id becomes the null id, which the next check refuses, so the writes
        // below have a real target.
        const QUuid segment = preview->plan->items->first().segmentId.value_or(QUuid());
        QVERIFY(!segment.isNull());

        GeneratedAPI::StoryPlanPrefsUpdateRequest prefs;
        prefs.removedSegmentIds = QList<QUuid>{segment};
        prefs.mode = QStringLiteral("strict");
        const auto refused =
            QCoro::waitFor(plans_->saveStoryPlanPrefs(project_, file_, prefs, 999'999, token_, {}));
        QVERIFY(!refused);
        const auto *conflict = refused.error().get<MaterialRevisionConflict>();
        QVERIFY(conflict);
        QCOMPARE(conflict->expectedRevision, 999'999);
        qint64 revision = conflict->currentRevision;
        // The conflict reports the same revision as the preview, so the refused write has not
        // raised it.
        QCOMPARE(revision, *preview->materialRevision);

        const auto saved =
            QCoro::waitFor(plans_->saveStoryPlanPrefs(project_, file_, prefs, revision, token_, {}));
        QVERIFY(saved);
        // If the write was sent at revision 5, the reply must report 6. The local counter follows
        // only after this check, which makes it valid for the next write.
        QCOMPARE(saved->revisionEvidence, MaterialRevisionEvidence::value(revision + 1));
        ++revision;
        QVERIFY(saved->preview.prefs);
        QCOMPARE(saved->preview.prefs->mode, QStringLiteral("strict"));
        QCOMPARE(saved->preview.prefs->removedSegmentIds, std::optional(QList<QUuid>{segment}));
        // The removed segment is still the first item of the plan and is marked as removed, not
        // left out of the list.
        QVERIFY(saved->preview.plan->items->first().removed);

        // Adds or withdraws the override for the same segment and reason, so the calls below
        // differ only in the flag and the revision.
        const auto include = [&](bool included, qint64 at) {
            return QCoro::waitFor(plans_->setIncludeOverride(
                project_, file_, segment, QStringLiteral("too_short"), included, at, token_, {}));
        };
        // With the revision at 6, creating the override gives 7. A withdrawal sent at 6 is then
        // refused, one sent at 7 succeeds and gives 8, and a second one at 8 finds no override.
        const auto created = include(true, revision);
        QVERIFY(created);
        QCOMPARE(*created, MaterialRevisionEvidence::value(revision + 1));
        ++revision;

        // This uses the revision that the creation has just consumed. The override must survive
        // the refusal, since the next call withdraws it successfully.
        const auto stale = include(false, revision - 1);
        QVERIFY(!stale);
        QVERIFY(stale.error().get<MaterialRevisionConflict>());

        const auto removed = include(false, revision);
        QVERIFY(removed);
        QCOMPARE(*removed, MaterialRevisionEvidence::value(revision + 1));
        ++revision;

        // The revision is current, so the refusal is a plain 404 for the override that is already
        // gone and not a revision conflict.
        const auto again = include(false, revision);
        QVERIFY(!again);
        QCOMPARE(again.error(), APICallError(APIError::httpStatus(404)));
    }
};

TAVLIN_TEST(StoryPlanDevCloudTest)

} // namespace story_plan_dev_cloud_test

#include "StoryPlanDevCloudTest.moc"
