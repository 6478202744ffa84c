/*
 * Edits a transcript segment through AudioTranscriptTextEditorStore over real HTTP and compares
 * what the store holds afterwards with what the service returns. The store receives its network
 * access as a function built by write(), which sends the edit, checks the receipt and reads the
 * transcript again; read() fetches the transcript independently for the comparisons. Both tests
 * share one uploaded file, and the first changes its second segment for good, so each begins by
 * reading the current transcript.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/TranscriptOperations.h"
#include "content/AudioTranscriptTextEditorStore.h"

#include "DevCloudProcess.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace audio_transcript_text_edit_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// One segment text edit over real HTTP against the stand-in service: the editor store saves
// through a write that sends the edit and reads the transcript back, as the model's flow does.
class AudioTranscriptTextEditDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    QString token_;
    QUuid project_;
    QUuid file_;

    // Sends the edit, requires the receipt to echo the text, then reads the transcript back.
    AudioTranscriptTextEditorStore::Write write(QList<AudioTranscriptTextEditReceipt> *receipts)
    {
        // A lambda coroutine reads its captures from the lambda object, so that object has to
        // outlive the task. The receipts list belongs to the caller and must live as long.
        return [this, receipts](AudioTranscriptTextEditRequest request)
                   -> QCoro::Task<std::expected<AudioTranscript, AudioStoryMutationFailure>> {
            auto editing = editSegmentText(client_, project_, file_, request.originalSegment.id, request.text,
                                           token_, {});
            const auto receipt = co_await std::move(editing);
            if (!receipt) {
                // apiError() may give null for failures of another sort. Only an invalid response
                // is blamed on the server's state; everything else counts as a lost connection.
                const APIError *error = receipt.error().apiError();
                co_return std::unexpected(error && *error == APIError::invalidResponse
                                              ? AudioStoryMutationFailure::invalidServerState
                                              : AudioStoryMutationFailure::connectionUnavailable);
            }
            // A successful status is not enough: the text must come back exactly as sent, and a
            // negative quote count makes no sense.
            if (receipt->text != request.text || receipt->updatedQuotes < 0)
                co_return std::unexpected(AudioStoryMutationFailure::invalidServerState);
            // Recorded only after the checks, so an empty list tells a test that no receipt was
            // accepted.
            receipts->append(*receipt);
            auto reading = transcript(client_, project_, file_, token_, {});
            auto reread = co_await std::move(reading);
            // Here the edit has already been accepted and its receipt recorded, yet the save is
            // reported as failed because there is no new transcript to show.
            if (!reread)
                co_return std::unexpected(AudioStoryMutationFailure::connectionUnavailable);
            co_return std::move(*reread);
        };
    }

    AudioTranscript read()
    {
        auto outcome = QCoro::waitFor(transcript(client_, project_, file_, token_, {}));
        // QVERIFY leaves by a return without a value, which does not compile in a function that
        // returns a transcript, so a failed read ends the program.
        if (!outcome)
            qFatal("transcript read failed");
        return std::move(*outcome);
    }

private slots:
    void initTestCase()
    {
        cloud_ = std::make_unique<DevCloudProcess>();
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        const QByteArray token = cloud_->accessToken();
        QVERIFY(!token.isEmpty());
        const QString projectId = cloud_->createProject(token, QStringLiteral("Interview"));
        QVERIFY(!projectId.isEmpty());
        const QString fileId = cloud_->uploadFile(token, projectId, QStringLiteral("interview.m4a"),
                                                  QStringLiteral("audio/mp4"), QByteArray(50'000, '\x5a'));
        QVERIFY(!fileId.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token, projectId, fileId));
        token_ = QString::fromUtf8(token);
        project_ = QUuid::fromString(projectId);
        file_ = QUuid::fromString(fileId);
        client_.baseURL = cloud_->baseUrl();
        client_.transport = std::make_shared<URLSessionTransport>(std::make_shared<NetworkSession>());
    }

    void editIsSavedAndConfirmed()
    {
        const AudioTranscript before = read();
        // The test edits index 1 so that an untouched segment comes before it; a mistake that
        // always hits the first one would show.
        QVERIFY(before.segments.size() >= 2);
        const AudioTranscriptSegment segment = before.segments[1];

        AudioTranscriptTextEditorStore store;
        store.begin(before, segment.id);
        // The line feed and outer spaces are gone by the time the request is made: write() accepts
        // only a receipt equal to the request, and the receipt below holds the trimmed text.
        store.setText(QStringLiteral("\n  Words put right.  "));
        QList<AudioTranscriptTextEditReceipt> receipts;
        QVERIFY(QCoro::waitFor(
            store.save(before, AudioStoryRevisionGuardState::available(project_, 1), write(&receipts))));

        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0].segmentID, segment.id);
        QCOMPARE(receipts[0].text, QStringLiteral("Words put right."));
        QCOMPARE(receipts[0].updatedQuotes, 1); // the segment's quote follows it
        // The saved text has become the store's new starting point, which is why no unsaved change
        // remains.
        QCOMPARE(store.originalSegment()->text, QStringLiteral("Words put right."));
        QVERIFY(!store.isStale());
        QVERIFY(!store.hasUnsavedChanges());

        const AudioTranscript after = read();
        QCOMPARE(store.originalTranscript(), std::optional(after));
        QCOMPARE(after.segments.size(), before.segments.size());
        // Whole segments are compared, so a change to any compared field other than the text of
        // segment 1 fails as well.
        for (qsizetype i = 0; i < after.segments.size(); ++i) {
            AudioTranscriptSegment expected = before.segments[i];
            if (i == 1)
                expected.text = QStringLiteral("Words put right.");
            QCOMPARE(after.segments[i], expected);
        }
    }

    // A reply that does not echo the text sent is refused, and the store does not trust the save.
    void unconfirmingReplyIsRefused()
    {
        const AudioTranscript before = read();
        const AudioTranscriptSegment segment = before.segments[0];
        // The canned reply has status 200, valid JSON and the right segment id. Only the text
        // differs, a full stop in place of the exclamation mark, so the refusal must come from the
        // comparison in write().
        QVERIFY(cloud_->addReply(QStringLiteral("*/transcript/segments/*"),
                                 {200,
                                  {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                                  QStringLiteral(R"({"id":"%1","text":"Other words.","updated_quotes":0})")
                                      .arg(segment.id.toString(QUuid::WithoutBraces))
                                      .toUtf8()},
                                 1));
        AudioTranscriptTextEditorStore store;
        store.begin(before, segment.id);
        store.setText(QStringLiteral("Other words!"));
        QList<AudioTranscriptTextEditReceipt> receipts;
        QVERIFY(!QCoro::waitFor(
            store.save(before, AudioStoryRevisionGuardState::available(project_, 1), write(&receipts))));
        QVERIFY(receipts.isEmpty());
        QCOMPARE(store.failure(), std::optional(AudioStoryMutationFailure::invalidServerState));
        // The typed text stays in the store after the refusal, so the user's words are not lost.
        QCOMPARE(store.text(), QStringLiteral("Other words!"));
        // The canned reply took the place of the service's own handling, so the stored transcript
        // is as it was.
        QCOMPARE(read(), before);
    }
};

TAVLIN_TEST(AudioTranscriptTextEditDevCloudTest)

} // namespace audio_transcript_text_edit_dev_cloud_test

#include "AudioTranscriptTextEditDevCloudTest.moc"
