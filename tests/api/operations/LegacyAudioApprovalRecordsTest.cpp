#include "api/operations/LegacyAudioApprovalErrorEnvelope.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"

#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

namespace legacy_audio_approval_records_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Error = LegacyAudioApprovalServiceError;
using Kind = Error::Kind;
using Blocker = ScenarioGenerationServiceBlocker;
using Envelope = LegacyAudioApprovalErrorEnvelope;

QList<Error> allErrors()
{
    QList<Error> errors{Error::serviceDisabled(Blocker::approvedVersionCapability),
                        Error::serviceDisabled(Blocker::resultWriteCapability),
                        Error::serviceDisabled(Blocker::approvedVersionAndResultWriteCapabilities)};
    for (int kind = int(Kind::authenticationRequired); kind <= int(Kind::invalidServerState); ++kind)
        errors.append(Error::of(Kind(kind)));
    return errors;
}

} // namespace

class LegacyAudioApprovalRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelopeDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<std::optional<QString>>("failureCode");
        const std::optional<QString> none;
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
        QTest::newRow("no detail") << QByteArray(R"({"code":"legacy_audio_transcript_partial"})") << false
                                   << none;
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
        if (envelope)
            QCOMPARE(envelope->failureCode(), failureCode);
    }

    void envelopeKeepsTheDetailCase()
    {
        const auto message = Envelope::decode(R"({"detail":"Not allowed"})");
        QVERIFY(message);
        QCOMPARE(*message, (Envelope{Envelope::Detail{Envelope::Detail::Message{u"Not allowed"_s}}}));
        const auto code = Envelope::decode(R"({"detail":{"code":"Not allowed"}})");
        QVERIFY(code);
        QVERIFY(!(*code == *message)); // same text, other case
    }

    void failureCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Error>("error");
        QTest::newRow("not completed")
            << u"legacy_audio_transcript_not_completed"_s << Error::of(Kind::notCompleted);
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
        QTest::newRow("a reason code") << u"degraded_transcript"_s << Error::of(Kind::invalidServerState);
        QTest::newRow("empty text") << QString() << Error::of(Kind::invalidServerState);
    }
    void failureCodes()
    {
        QFETCH(QString, code);
        QFETCH(Error, error);
        QCOMPARE(Error::fromFailureCode(code), error);
    }

    void reasonCodesAndTexts_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("approved versions disabled")
            << Error::serviceDisabled(Blocker::approvedVersionCapability) << u"service_disabled"_s
            << u"The server has disabled approved-version publishing."_s
            << u"Сервер отключил публикацию подтверждённых версий."_s;
        QTest::newRow("result writing disabled")
            << Error::serviceDisabled(Blocker::resultWriteCapability) << u"service_disabled"_s
            << u"The server has disabled Generator result writing."_s
            << u"Сервер отключил запись результата Генератора."_s;
        QTest::newRow("both disabled")
            << Error::serviceDisabled(Blocker::approvedVersionAndResultWriteCapabilities)
            << u"service_disabled"_s
            << u"The server has disabled approved versions and Generator result writing."_s
            << u"Сервер отключил подтверждение версий и запись результата Генератора."_s;
        QTest::newRow("authentication")
            << Error::of(Kind::authenticationRequired) << u"authentication_required"_s
            << u"Your session expired. Sign in again; nothing was approved."_s
            << u"Сессия истекла. Войдите снова — подтверждение не выполнено."_s;
        QTest::newRow("connection") << Error::of(Kind::connectionUnavailable) << u"connection_unavailable"_s
                                    << u"The service is unavailable. Nothing was approved; refresh later."_s
                                    << u"Сервис недоступен. Ничего не подтверждено; обновите статус позже."_s;
        QTest::newRow("stale")
            << Error::of(Kind::staleState) << u"stale_state"_s
            << u"The project changed after review. Nothing was approved; refresh the status."_s
            << u"Проект изменился после проверки. Ничего не подтверждено; обновите статус."_s;
        QTest::newRow("not completed") << Error::of(Kind::notCompleted) << u"not_completed"_s
                                       << u"Transcript processing is not complete. Approval stays closed."_s
                                       << u"Обработка транскрипта ещё не завершена. Подтверждение закрыто."_s;
        QTest::newRow("partial")
            << Error::of(Kind::partialTranscript) << u"partial_transcript"_s
            << u"The transcript is partial or contains invalid segments. Approval stays closed."_s
            << u"Транскрипт неполный или содержит некорректные сегменты. Подтверждение закрыто."_s;
        QTest::newRow("degraded")
            << Error::of(Kind::degradedTranscript) << u"degraded_transcript"_s
            << u"The transcript completed in a degraded state. Approval stays closed so Generator cannot use "
               "incomplete material."_s
            << u"Транскрипт завершён с деградацией. Подтверждение закрыто, чтобы Генератор не использовал "
               "неполный материал."_s;
        QTest::newRow("too large")
            << Error::of(Kind::transcriptTooLarge) << u"transcript_too_large"_s
            << u"This transcript has more than 500 segments, which the current canonical format cannot "
               "approve safely."_s
            << u"В транскрипте больше 500 сегментов — текущий канонический формат не может подтвердить "
               "его безопасно."_s;
        QTest::newRow("binding")
            << Error::of(Kind::sourceBindingInvalid) << u"source_binding_invalid"_s
            << u"The project's audio no longer matches the verified source revision. Refresh materials and "
               "check again."_s
            << u"Аудио проекта больше не совпадает с проверенной исходной версией. Обновите материалы и "
               "повторите проверку."_s;
        QTest::newRow("service unavailable")
            << Error::of(Kind::serviceUnavailable) << u"service_unavailable"_s
            << u"The standard approval action is unavailable on this server. No local bypass is used."_s
            << u"Штатное подтверждение недоступно на этом сервере. Локальный обход не используется."_s;
        QTest::newRow("invalid state")
            << Error::of(Kind::invalidServerState) << u"invalid_server_state"_s
            << u"The service returned conflicting state. Nothing was approved."_s
            << u"Сервис вернул противоречивое состояние. Ничего не подтверждено."_s;
    }
    void reasonCodesAndTexts()
    {
        QFETCH(Error, error);
        QFETCH(QString, reason);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(QString::fromLatin1(error.reasonCode()), reason);
        QCOMPARE(LegacyAudioApprovalCopy(false).message(error), english);
        QCOMPARE(LegacyAudioApprovalCopy(true).message(error), russian);
        QCOMPARE(error.userText(Locale::russian), russian);
    }

    void languagesNeverMix()
    {
        QSet<QString> english;
        QSet<QString> russian;
        for (const Error &error : allErrors()) {
            english.insert(LegacyAudioApprovalCopy(false).message(error));
            russian.insert(LegacyAudioApprovalCopy(true).message(error));
        }
        QCOMPARE(english.size(), allErrors().size());
        QCOMPARE(russian.size(), allErrors().size());
        QVERIFY(!english.intersects(russian));
    }

    void blockersAreDistinctFailures()
    {
        const Error write = Error::serviceDisabled(Blocker::resultWriteCapability);
        const Error version = Error::serviceDisabled(Blocker::approvedVersionCapability);
        QVERIFY(!(write == version));
        QCOMPARE(write, Error::serviceDisabled(Blocker::resultWriteCapability));
        // The blocker of a case that carries none does not count.
        QCOMPARE(Error::of(Kind::staleState), (Error{Kind::staleState, Blocker::resultWriteCapability}));
    }

    void panelCopy()
    {
        const LegacyAudioApprovalCopy english(false);
        const LegacyAudioApprovalCopy russian(true);
        QVERIFY(!english.isRussian);
        QVERIFY(russian.isRussian);
        QVERIFY(!(english == russian));
        QCOMPARE(english, LegacyAudioApprovalCopy(false));
        QCOMPARE(english.refreshAction, u"Refresh status"_s);
        QCOMPARE(english.title, u"Review transcript for Generator"_s);
        QCOMPARE(russian.approveAction, u"Подтвердить для Генератора"_s);
        QCOMPARE(english.approved, u"Transcript approved. Generator is ready to start."_s);
        for (const QString &progress :
             {english.checking, english.approving, russian.checking, russian.approving}) {
            QVERIFY(progress.endsWith(QChar(0x2026)));
            QVERIFY(!progress.endsWith(u"..."_s));
        }
        const QStringList englishFields{english.title,         english.explanation,   english.versionedFact,
                                        english.unchangedFact, english.approveAction, english.refreshAction,
                                        english.checking,      english.approving,     english.approved};
        const QStringList russianFields{russian.title,         russian.explanation,   russian.versionedFact,
                                        russian.unchangedFact, russian.approveAction, russian.refreshAction,
                                        russian.checking,      russian.approving,     russian.approved};
        for (qsizetype i = 0; i < englishFields.size(); ++i) {
            QVERIFY(!englishFields[i].isEmpty());
            QVERIFY(englishFields[i] != russianFields[i]);
        }
    }
};

TAVLIN_TEST(LegacyAudioApprovalRecordsTest)

} // namespace legacy_audio_approval_records_test

#include "LegacyAudioApprovalRecordsTest.moc"
