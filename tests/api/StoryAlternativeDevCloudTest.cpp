#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/StoryAlternativeOperations.h"
#include "api/operations/StoryOperations.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace story_alternative_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// The alternative search over real HTTP against the stand-in service: a stale revision is
// refused with the service's conflict, the current one finds a quote the story does not use and
// reports the revision back without raising it.
class StoryAlternativeDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;

private Q_SLOTS:
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
    }

    void conflictThenCandidate()
    {
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        const QString projectText = cloud_->createProject(token, QStringLiteral("Interview"));
        QVERIFY(!projectText.isEmpty());
        const QString fileText = cloud_->uploadFile(token, projectText, QStringLiteral("interview.m4a"),
                                                    QStringLiteral("audio/mp4"), QByteArray(50'000, '\x5a'));
        QVERIFY(!fileText.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, projectText, fileText));
        QVERIFY(!cloud_->generateStory(token, projectText, fileText).isEmpty());
        const QUuid project(projectText);
        const QUuid file(fileText);
        const QString bearer = QString::fromUtf8(token);

        const auto versions = QCoro::waitFor(stories(client_, project, file, bearer, {}));
        QVERIFY(versions && !versions->isEmpty());
        const auto detail =
            QCoro::waitFor(storyDetail(client_, project, file, versions->first().id, bearer, {}));
        QVERIFY(detail && !detail->beats.isEmpty());
        const QUuid beat = detail->beats.first().id;
        const auto search = [&](QUuid beatID, qint64 revision) {
            return QCoro::waitFor(findAlternative(client_, project, file, detail->id, beatID,
                                                  QStringLiteral("  warmer\n"), revision, bearer, {}));
        };

        const auto refused = search(beat, 999'999);
        QVERIFY(!refused);
        const auto *conflict = refused.error().get<MaterialRevisionConflict>();
        QVERIFY(conflict);
        QCOMPARE(conflict->expectedRevision, 999'999);
        QVERIFY(conflict->reloadRequired);
        QVERIFY(!conflict->traceID.isEmpty());
        const qint64 current = conflict->currentRevision;

        for (int round = 0; round < 2; ++round) {
            const auto found = search(beat, current);
            QVERIFY(found);
            // A search changes no material, so it reports no revision: a reported one would have
            // to be the next, and the client would take the same one as a write it cannot confirm.
            QCOMPARE(found->revisionEvidence, MaterialRevisionEvidence::missing());
            QVERIFY(!found->candidate.quoteID.isNull());
            QVERIFY(!found->candidate.text.trimmed().isEmpty());
            QVERIFY(found->candidate.startTime <= found->candidate.endTime);
            QVERIFY(!found->candidate.explanation.isEmpty());
        }

        const auto unknownBeat = search(QUuid::createUuid(), current);
        QVERIFY(!unknownBeat);
        QCOMPARE(unknownBeat.error(), APICallError(APIError::httpStatus(404)));
    }
};

TAVLIN_TEST(StoryAlternativeDevCloudTest)

} // namespace story_alternative_dev_cloud_test

#include "StoryAlternativeDevCloudTest.moc"
