/*
 * Checks two value types of the approval API without any network: the envelope that decodes an
 * error body, and the service error built from its failure code. The tests follow the way an error
 * travels: bytes are decoded to a detail, the detail may yield a failure code, the code becomes an
 * error kind, and the kind has a reason code as text. Apart from two direct checks of equality,
 * each step is a table of rows with a short test that reads one row. The tests share no state, so
 * they can run in any order.
 */
#include "api/operations/LegacyAudioApprovalErrorEnvelope.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace legacy_audio_approval_records_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Error = LegacyAudioApprovalServiceError;
using Kind = Error::Kind;
using Blocker = ScenarioGenerationServiceBlocker;
using Envelope = LegacyAudioApprovalErrorEnvelope;

} // namespace

// Q_OBJECT sits in a source file here, so the moc output has to be included at the end of the
// file. Without that include the slots have no meta-object code and the test does not link.
class LegacyAudioApprovalRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two shapes decode: a detail that is a string, and a detail that is an object whose code is a
    // string. The other rows each break one part of that and must give no envelope at all, not an
    // envelope without a code.
    void envelopeDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<std::optional<QString>>("failureCode");
        // The rows need a value of exactly the column's type, because QTest checks the type of
        // what is streamed in. A bare std::nullopt would not match std::optional<QString>.
        const std::optional<QString> none;
        // The text looks like a failure code, yet a string detail is only a message, so
        // failureCode() stays empty.
        QTest::newRow("string detail")
            << QByteArray(R"({"detail":"legacy_audio_transcript_degraded"})") << true << none;
        QTest::newRow("object with code and message")
            << QByteArray(R"({"detail":{"code":"legacy_audio_transcript_partial","message":"partial"}})")
            << true << std::optional(u"legacy_audio_transcript_partial"_s);
        QTest::newRow("object with only a message")
            << QByteArray(R"({"detail":{"message":"partial"}})") << false << none;
        QTest::newRow("numeric code") << QByteArray(R"({"detail":{"code":7}})") << false << none;
        QTest::newRow("null code") << QByteArray(R"({"detail":{"code":null}})") << false << none;
        QTest::newRow("array detail") << QByteArray(R"({"detail":["legacy"]})") << false << none;
        QTest::newRow("null detail") << QByteArray(R"({"detail":null})") << false << none;
        // The code stands at the top level here. It is not looked for outside detail, so the body
        // does not decode.
        QTest::newRow("no detail") << QByteArray(R"({"code":"legacy_audio_transcript_partial"})") << false
                                   << none;
        // This is valid JSON, but the top level is a string and not an object.
        QTest::newRow("not an object") << QByteArray(R"("legacy_audio_transcript_partial")") << false << none;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << none;
        QTest::newRow("empty") << QByteArray() << false << none;
    }
    void envelopeDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(std::optional<QString>, failureCode);
        const auto envelope = Envelope::decode(body);
        QCOMPARE(envelope.has_value(), decodes);
        // Rows that do not decode have no envelope to ask, so their failureCode column is not
        // compared.
        if (envelope)
            QCOMPARE(envelope->failureCode(), failureCode);
    }

    // Equality must look at which form the detail had as well as at its text. A message and a code
    // that read the same are different envelopes.
    void envelopeKeepsTheDetailCase()
    {
        const auto message = Envelope::decode(R"({"detail":"Not allowed"})");
        QVERIFY(message);
        QCOMPARE(*message, (Envelope{Envelope::Detail{Envelope::Detail::Message{u"Not allowed"_s}}}));
        const auto code = Envelope::decode(R"({"detail":{"code":"Not allowed"}})");
        QVERIFY(code);
        QVERIFY(!(*code == *message)); // same text, other case
    }

    // Codes are matched exactly. Whatever is not a known code, including a variant in capitals or
    // with a leading space, ends as invalidServerState instead of being rejected.
    void failureCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Error>("error");
        QTest::newRow("not completed")
            << u"legacy_audio_transcript_not_completed"_s << Error::of(Kind::notCompleted);
        // An empty transcript has no kind of its own: this code and the partial one both give
        // partialTranscript.
        QTest::newRow("empty") << u"legacy_audio_transcript_empty"_s << Error::of(Kind::partialTranscript);
        QTest::newRow("partial") << u"legacy_audio_transcript_partial"_s
                                 << Error::of(Kind::partialTranscript);
        QTest::newRow("degraded") << u"legacy_audio_transcript_degraded"_s
                                  << Error::of(Kind::degradedTranscript);
        QTest::newRow("too large") << u"legacy_audio_transcript_too_large"_s
                                   << Error::of(Kind::transcriptTooLarge);
        QTest::newRow("binding") << u"legacy_audio_source_binding_invalid"_s
                                 << Error::of(Kind::sourceBindingInvalid);
        QTest::newRow("capitals") << u"LEGACY_AUDIO_TRANSCRIPT_DEGRADED"_s
                                  << Error::of(Kind::invalidServerState);
        QTest::newRow("padded") << u" legacy_audio_transcript_degraded"_s
                                << Error::of(Kind::invalidServerState);
        // The mapping does not run backwards. "degraded_transcript" is what reasonCode() gives for
        // degradedTranscript, but as a failure code it is unknown.
        QTest::newRow("a reason code") << u"degraded_transcript"_s << Error::of(Kind::invalidServerState);
        QTest::newRow("empty text") << QString() << Error::of(Kind::invalidServerState);
    }
    void failureCodes()
    {
        QFETCH(QString, code);
        QFETCH(Error, error);
        QCOMPARE(Error::fromFailureCode(code), error);
    }

    // Each kind has its own reason text. The three blockers of a disabled service share
    // "service_disabled", so the text alone does not tell which capability is missing.
    void reasonCodes_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("approved versions disabled")
            << Error::serviceDisabled(Blocker::approvedVersionCapability) << u"service_disabled"_s;
        QTest::newRow("result writing disabled")
            << Error::serviceDisabled(Blocker::resultWriteCapability) << u"service_disabled"_s;
        QTest::newRow("both disabled")
            << Error::serviceDisabled(Blocker::approvedVersionAndResultWriteCapabilities)
            << u"service_disabled"_s;
        QTest::newRow("authentication")
            << Error::of(Kind::authenticationRequired) << u"authentication_required"_s;
        QTest::newRow("connection") << Error::of(Kind::connectionUnavailable) << u"connection_unavailable"_s;
        QTest::newRow("stale") << Error::of(Kind::staleState) << u"stale_state"_s;
        QTest::newRow("not completed") << Error::of(Kind::notCompleted) << u"not_completed"_s;
        QTest::newRow("partial") << Error::of(Kind::partialTranscript) << u"partial_transcript"_s;
        QTest::newRow("degraded") << Error::of(Kind::degradedTranscript) << u"degraded_transcript"_s;
        QTest::newRow("too large") << Error::of(Kind::transcriptTooLarge) << u"transcript_too_large"_s;
        QTest::newRow("binding") << Error::of(Kind::sourceBindingInvalid) << u"source_binding_invalid"_s;
        QTest::newRow("service unavailable")
            << Error::of(Kind::serviceUnavailable) << u"service_unavailable"_s;
        QTest::newRow("invalid state") << Error::of(Kind::invalidServerState) << u"invalid_server_state"_s;
    }
    void reasonCodes()
    {
        QFETCH(Error, error);
        QFETCH(QString, reason);
        QCOMPARE(QString::fromLatin1(error.reasonCode()), reason);
    }

    // Although the blockers share a reason code, equality still tells them apart when the service
    // is disabled.
    void blockersAreDistinctFailures()
    {
        const Error write = Error::serviceDisabled(Blocker::resultWriteCapability);
        const Error version = Error::serviceDisabled(Blocker::approvedVersionCapability);
        QVERIFY(!(write == version));
        QCOMPARE(write, Error::serviceDisabled(Blocker::resultWriteCapability));
        // The blocker of a case that carries none does not count.
        QCOMPARE(Error::of(Kind::staleState), (Error{Kind::staleState, Blocker::resultWriteCapability}));
    }
};

TAVLIN_TEST(LegacyAudioApprovalRecordsTest)

} // namespace legacy_audio_approval_records_test

#include "LegacyAudioApprovalRecordsTest.moc"
