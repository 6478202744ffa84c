/*
 * Pins down how an upload error is reduced to the reason reported for it. A table of API errors
 * feeds a slot that sends each error through the mapping twice, bare and wrapped in a
 * PresignedTransferError, so the two ways in must agree. URL and file errors, which have overloads
 * outside that table, are checked directly. No server or file is needed.
 */
#include "media/AudioUploadFailure.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace audio_upload_failure_test {

using namespace tavlin;

class AudioUploadFailureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reasonOfAnError_data()
    {
        using R = AudioUploadFailureReason;
        QTest::addColumn<APIError>("error");
        QTest::addColumn<R>("reason");
        QTest::newRow("unauthorized") << APIError::unauthorized << R::authenticationRequired;
        QTest::newRow("forbidden") << APIError::forbidden << R::serviceRejected;
        // Grouped with transport as a connection reason and not with the refusals, although the
        // service did answer.
        QTest::newRow("rate limited") << APIError::rateLimited << R::connectionUnavailable;
        QTest::newRow("validation") << APIError::validation << R::invalidPreparation;
        QTest::newRow("invalid response") << APIError::invalidResponse << R::serviceRejected;
        QTest::newRow("decoding") << APIError::decoding << R::serviceRejected;
        QTest::newRow("transport") << APIError::transport << R::connectionUnavailable;
        QTest::newRow("contract unavailable") << APIError::contractUnavailable << R::serviceRejected;
        QTest::newRow("status 404") << APIError::httpStatus(404) << R::serviceRejected;
        QTest::newRow("status 500") << APIError::httpStatus(500) << R::serviceRejected;
    }
    void reasonOfAnError()
    {
        QFETCH(APIError, error);
        QFETCH(AudioUploadFailureReason, reason);
        QCOMPARE(audioUploadFailureReason(error), reason);
        QCOMPARE(audioUploadFailureReason(PresignedTransferError(error)), reason);
    }

    void reasonOfATransferError()
    {
        using R = AudioUploadFailureReason;
        QCOMPARE(audioUploadFailureReason(URLTransferError{URLTransferError::Code::timedOut}),
                 R::connectionUnavailable);
        // A failed TLS connection counts like a time-out, as a connection reason, and not as a
        // refusal.
        QCOMPARE(audioUploadFailureReason(URLTransferError{URLTransferError::Code::secureConnectionFailed}),
                 R::connectionUnavailable);
        // A local file error also has to give a reason, and it comes out as serviceRejected, not
        // as a connection reason.
        QCOMPARE(audioUploadFailureReason(TransferFileError{TransferFileError::Code::fileWriteUnknown}),
                 R::serviceRejected);
    }
};

TAVLIN_TEST(AudioUploadFailureTest)

} // namespace audio_upload_failure_test

#include "AudioUploadFailureTest.moc"
