#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AccountOperations.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace operations_main_road_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// The main road of the cloud operations over real HTTPS against the stand-in service: sign in,
// create a project, reserve an upload, PUT the bytes to the presigned address, confirm, wait for
// processing, read the transcript and the stories, export a story as a timeline, and move two
// segments of the transcript to another speaker.
class OperationsMainRoadDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;

    // Waits for an operation and unwraps its value. A failure ends the whole process through
    // qFatal, because QVERIFY returns without a value and so cannot be used in a function that has
    // to give back a T.
    template<class T> static T value(QCoro::Task<APICallOutcome<T>> task)
    {
        auto outcome = QCoro::waitFor(std::move(task));
        if (!outcome)
            qFatal("operation failed");
        return std::move(*outcome);
    }

private slots:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        // The upload address is expected to be https further down, so the service has to be
        // started with TLS.
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_ = DevCloudClient::api(*cloud_);
    }

    void uploadProcessReadAndExport()
    {
        const auto auth = value(login(client_, cloud_->email(), cloud_->password(), {}));
        const QString token = auth.accessToken;
        const auto project =
            value(createProject(client_, QStringLiteral("Interview"), {QStringLiteral("Anna")},
                                AudioProjectType::documentary, token, {}));

        // The reservation below declares this size, and the PUT sends exactly these bytes.
        const QByteArray audio(200'000, '\x5a');
        const auto reservation = value(
            initiateFileUpload<AudioUploadReservation>(client_, project.id, QStringLiteral("interview.m4a"),
                                                       QStringLiteral("audio/mp4"), audio.size(), token, {}));
        QCOMPARE(reservation.uploadURL.scheme(), QStringLiteral("https"));

        // Built by hand, since the bytes go straight to the reserved address. It carries no access
        // token, and its content type repeats the one given in the reservation.
        HTTPRequest put;
        put.url = reservation.uploadURL;
        put.method = "PUT";
        put.headers = {{QByteArray("Content-Type"), QByteArray("audio/mp4")}};
        put.body = audio;
        // The limit of 0 goes with unbounded set to true, so the reply's size is not restricted.
        const auto stored = QCoro::waitFor(client_.transport->send(put, 0, true, {}));
        QVERIFY(stored);
        // Integer division accepts the whole 2xx range: 204 / 100 is 2, while 301 / 100 is 3.
        QVERIFY2(stored->statusCode / 100 == 2, qPrintable(QString::number(stored->statusCode)));

        // Comes only after the bytes are stored, as it reports the upload as finished.
        const auto confirmed = value(confirmFileUpload(client_, project.id, reservation.fileID,
                                                       QStringLiteral("en"), std::nullopt, token, {}));
        QCOMPARE(confirmed.fileID, reservation.fileID);

        JobRunStatus::Kind status = JobRunStatus::Kind::unknown;
        // Reads the job at most 20 times, with no pause of its own, and stops at the first
        // completed status. Starting from unknown guarantees at least one read. If the reads run
        // out, the check below shows the last status seen.
        for (int read = 0; read < 20 && status != JobRunStatus::Kind::completed; ++read)
            status = value(latestJob(client_, project.id, reservation.fileID, token, {})).status.kind;
        QCOMPARE(status, JobRunStatus::Kind::completed);

        const auto heard = value(transcript(client_, project.id, reservation.fileID, token, {}));
        QCOMPARE(heard.fileID, reservation.fileID);
        // The speaker change at the end takes segments 0 and 1, so two must exist.
        QVERIFY(heard.segments.size() >= 2);

        // A new file holds no story until one is generated.
        QVERIFY(value(stories(client_, project.id, reservation.fileID, token, {})).isEmpty());
        // The helper takes ids as text without braces, which QUuid::toString() would otherwise
        // add.
        QVERIFY(!cloud_
                     ->generateStory(token.toUtf8(), project.id.toString(QUuid::WithoutBraces),
                                     reservation.fileID.toString(QUuid::WithoutBraces))
                     .isEmpty());
        const auto versions = value(stories(client_, project.id, reservation.fileID, token, {}));
        QVERIFY(!versions.isEmpty());
        const auto detail =
            value(storyDetail(client_, project.id, reservation.fileID, versions.first().id, token, {}));
        QCOMPARE(detail.id, versions.first().id);
        QVERIFY(!detail.beats.isEmpty());

        // The export needs a timeline to refer to, so one is added to the same project as a second
        // file.
        const QString timeline = cloud_->uploadFile(
            token.toUtf8(), project.id.toString(QUuid::WithoutBraces), QStringLiteral("cut.fcpxml"),
            QStringLiteral("application/xml"), DevCloudProcess::coveringTimeline());
        QVERIFY(!timeline.isEmpty());
        // Waited for directly instead of through value(), so a failure is reported as a failed
        // check and does not end the process.
        const auto exported = QCoro::waitFor(
            narrativeExport(client_, project.id, reservation.fileID, detail.id, QUuid(timeline),
                            TimelineDeliveryTarget::premiere, 25.0, 0.5, false, {}, token, {}));
        QVERIFY(exported);
        QVERIFY(exported->body.startsWith("<?xml"));
        QVERIFY(exported->suggestedFilename);
        QVERIFY(exported->suggestedFilename->endsWith(QStringLiteral(".fcpxml")));

        // A reassignment is accepted only when the transcript read back shows exactly that change.
        const QList<QUuid> moved{heard.segments[0].id, heard.segments[1].id};
        // The name is sent with spaces around it and must come back trimmed, " Host " becoming
        // "Host".
        const auto reassigned = value(reassignSpeaker(client_, project.id, reservation.fileID, moved,
                                                      QStringLiteral(" Host "), token, {}));
        QCOMPARE(reassigned.targetSpeaker, QStringLiteral("Host"));
        QCOMPARE(reassigned.updatedSegments, 2);
        QVERIFY(reassigned.updatedQuotes >= 0);
        const auto reread = value(transcript(client_, project.id, reservation.fileID, token, {}));
        // Reads the transcript again and compares it with the one heard before the change, so the
        // result does not rest on the counts in the reply alone.
        QVERIFY(speakerReassignmentConfirmed(reread, heard, QSet<QUuid>(moved.begin(), moved.end()),
                                             QStringLiteral("Host")));
        // The counter-check: the old transcript compared with itself shows no change and must not
        // pass as a confirmation.
        QVERIFY(!speakerReassignmentConfirmed(heard, heard, QSet<QUuid>(moved.begin(), moved.end()),
                                              QStringLiteral("Host")));
    }
};

TAVLIN_TEST(OperationsMainRoadDevCloudTest)

} // namespace operations_main_road_dev_cloud_test

#include "OperationsMainRoadDevCloudTest.moc"
