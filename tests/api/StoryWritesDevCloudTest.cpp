/*
 * Runs a single story through its whole life, from renaming to deletion, and then checks how
 * refused writes are mapped to client errors. The helpers send a mutation, wait for its reply and
 * keep the caller's revision in step with the service. Each write in the long test builds on the
 * beats and the revision left by the one before, so its steps cannot be reordered. The refusal
 * test needs no real story, because planted replies and faults answer for the service.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryWriteOperations.h"
#include "api/operations/TranscriptOperations.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace story_writes_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// The seven story writes over real HTTP against the stand-in service, each sent with the revision
// the previous one reported, and the service's refusals of a write prepared against an older
// revision.
class StoryWritesDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    QString token_;
    QUuid project_;
    QUuid file_;

    // For steps that must succeed before the test can go on. QVERIFY returns without a value and
    // so cannot be used in a function that returns one; qFatal ends the whole run instead.
    template<class T> static T value(QCoro::Task<APICallOutcome<T>> task)
    {
        auto outcome = QCoro::waitFor(std::move(task));
        if (!outcome)
            qFatal("operation failed");
        return std::move(*outcome);
    }

    // Returns the outcome unchecked and leaves the revision alone, which lets tests look at
    // refusals.
    APICallOutcome<AudioStoryMutationResponse> write(const AudioStoryMutation &mutation, qint64 revision)
    {
        return QCoro::waitFor(mutateStory(client_, project_, mutation, revision, token_, {}));
    }

    // Sends a write at the given revision and returns the revision it reports, which must be the
    // next one.
    AudioStoryMutationPayload committed(const AudioStoryMutation &mutation, qint64 &revision)
    {
        const auto result = write(mutation, revision);
        if (!result)
            qFatal("story write failed");
        // A write sent at revision 7 has to report 8. A missing revision fails here as well as a
        // wrong one.
        if (result->revisionEvidence != MaterialRevisionEvidence::value(revision + 1))
            qFatal("story write reported another revision");
        // The caller's variable moves only after both checks, so the next write can use it
        // directly.
        ++revision;
        return result->payload;
    }

private slots:
    // Later tests use the ids and the token from here, and QtTest skips them if any of these
    // checks fails.
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        token_ = QString::fromUtf8(token);
        const QString project = cloud_->createProject(token, QStringLiteral("Vows"));
        QVERIFY(!project.isEmpty());
        const QString file = cloud_->uploadFile(token, project, QStringLiteral("vows.m4a"),
                                                QStringLiteral("audio/mp4"), QByteArray(200'000, '\x5a'));
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, project, file));
        QVERIFY(!cloud_->generateStory(token, project, file).isEmpty());
        project_ = QUuid(project);
        file_ = QUuid(file);
    }

    // QtTest runs this after every test function, also after one that stopped at a failed check,
    // so planted replies do not reach the next test.
    void cleanup() { QVERIFY(cloud_->clearFaults()); }

    void writesFollowTheRevision()
    {
        const auto versions = value(stories(client_, project_, file_, token_, {}));
        QVERIFY(!versions.isEmpty());
        const QUuid story = versions.first().id;
        const auto quotes = value(fetchAudioQuotes(client_, project_, file_, token_, {}));
        // One quote is inserted as a beat and the other replaces it later, so two are needed.
        QVERIFY(quotes.size() >= 2);
        const auto heard = value(transcript(client_, project_, file_, token_, {}));
        QVERIFY(!heard.segments.isEmpty());

        // A write prepared against a revision the service never had learns the current one.
        const auto stale = write(AudioStoryMutation::rename(file_, story, QStringLiteral("x")), 1000);
        QVERIFY(!stale);
        const auto *conflict = stale.error().get<MaterialRevisionConflict>();
        QVERIFY(conflict);
        QCOMPARE(conflict->expectedRevision, 1000);
        QVERIFY(conflict->reloadRequired);
        QVERIFY(!conflict->traceID.isEmpty());
        // The conflict is the source of the starting revision; no separate read is made for it.
        // The copy in first stays behind while the counter moves on, for the late write near the
        // end.
        qint64 revision = conflict->currentRevision;
        const qint64 first = revision;

        const auto renamed =
            committed(AudioStoryMutation::rename(file_, story, QStringLiteral("  Spring vows \n")), revision);
        QVERIFY(renamed.asSummary());
        // The title comes back without the white space around the text that was sent.
        QCOMPARE(renamed.asSummary()->title, QStringLiteral("Spring vows"));

        // The detail is copied out within this statement, because the payload it belongs to is a
        // temporary that ends with it.
        auto detail =
            *committed(AudioStoryMutation::insertBeat(file_, story, quotes[0].id, 0), revision).asDetail();
        // The count already includes the beat just inserted. With at least two here and one more
        // from the segment, the later steps have three beats or more to reorder, drop and delete.
        const qsizetype beats = detail.beats.size();
        QVERIFY(beats >= 2);

        detail =
            *committed(AudioStoryMutation::insertBeatFromSegment(file_, story, heard.segments[0].id, 1, true),
                       revision)
                 .asDetail();
        QCOMPARE(detail.beats.size(), beats + 1);
        QCOMPARE(detail.beats[1].role, QStringLiteral("moment"));

        // A replacement changes the quote behind a beat but keeps the beat's id and place.
        const QUuid replaced = detail.beats[0].id;
        detail = *committed(AudioStoryMutation::replaceBeat(file_, story, replaced, quotes[1].id), revision)
                      .asDetail();
        QCOMPARE(detail.beats[0].id, replaced);

        // Prepending reverses the beats: A, B, C becomes C, B, A. Taking the last id then drops A,
        // which was the first beat, and leaves C, B as the new order.
        QList<QUuid> order;
        for (const AudioStoryBeat &beat : std::as_const(detail.beats))
            order.prepend(beat.id);
        const QUuid dropped = order.takeLast();
        // The dropped beat is passed apart from the new order, so the two lists together name
        // every beat the story had.
        detail =
            *committed(AudioStoryMutation::reorderBeats(file_, story, order, {dropped}), revision).asDetail();
        QCOMPARE(detail.beats.size(), order.size());
        QCOMPARE(detail.beats.front().id, order.front());

        // The order list is not updated after this deletion, so the count expected next is one
        // less than its size.
        detail = *committed(AudioStoryMutation::deleteBeat(file_, story, order.front()), revision).asDetail();
        QCOMPARE(detail.beats.size(), order.size() - 1);

        // The revision the first write was sent with is history now.
        const auto late = write(AudioStoryMutation::deleteBeat(file_, story, order.back()), first);
        // The beat at the end of the order still exists, so the refusal comes from the old
        // revision and not from a missing beat.
        QVERIFY(!late);
        QVERIFY(late.error().get<MaterialRevisionConflict>());
        // The service is still at the counter's value, which shows that the refused write changed
        // nothing and that the deletion below can use it.
        QCOMPARE(late.error().get<MaterialRevisionConflict>()->currentRevision, revision);

        const auto deleted = committed(AudioStoryMutation::deleteStory(file_, story), revision);
        QCOMPARE(deleted, AudioStoryMutationPayload::deletedStory(story));
        const auto remaining = value(stories(client_, project_, file_, token_, {}));
        // The story must also be gone from a fresh list, not just be reported as deleted.
        QVERIFY(std::none_of(remaining.cbegin(), remaining.cend(),
                             [&](const AudioStorySummary &summary) { return summary.id == story; }));
    }

    void refusalsOverHTTP()
    {
        // The ids are random because the planted answers match any path with a beats part, which
        // is why the mutation is a beat deletion.
        const QUuid story = QUuid::createUuid();
        const auto mutation = AudioStoryMutation::deleteBeat(file_, story, QUuid::createUuid());

        // A conflict body that does not demand a reload is not this write's conflict.
        const DevCloudProcess::CannedReply noReload{
            409,
            {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
            R"({"detail":{"expected_revision":3,"current_revision":4,"reload_required":false},"trace_id":"t"})"};
        QVERIFY(cloud_->addReply(QStringLiteral("*/beats/*"), noReload));
        // The body names the same expected revision that was sent, 3, so only the reload flag
        // makes it unacceptable.
        QCOMPARE(write(mutation, 3).error(), APICallError(APIError::invalidResponse));

        // Nor is one without a trace id, which does not even decode.
        const DevCloudProcess::CannedReply untraced{
            409,
            {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
            R"({"detail":{"expected_revision":3,"current_revision":4}})"};
        // The previous reply is removed first, since it was planted for the same path pattern and
        // could answer in place of this one.
        QVERIFY(cloud_->clearFaults());
        QVERIFY(cloud_->addReply(QStringLiteral("*/beats/*"), untraced));
        QCOMPARE(write(mutation, 3).error(), APICallError(APIError::invalidResponse));

        QVERIFY(cloud_->clearFaults());
        QVERIFY(cloud_->addFault(QStringLiteral("*/beats/*"), QStringLiteral("401")));
        // A 401 has its own error and is not reported as an invalid response or a plain status.
        QCOMPARE(write(mutation, 3).error(), APICallError(APIError::unauthorized));
    }
};

TAVLIN_TEST(StoryWritesDevCloudTest)

} // namespace story_writes_dev_cloud_test

#include "StoryWritesDevCloudTest.moc"
