/*
 * Pins the wording shown when approving a legacy audio transcript, both for service errors and for
 * the panel's own texts. LegacyAudioApprovalCopy is built from one flag, true for Russian, and
 * message turns an error into a sentence in that language. One test compares exact sentences per
 * error, another walks the list from allErrors to prove that no two errors share a text and no
 * text serves both languages, and the last one checks the fields of the panel. A reworded sentence
 * must be changed in the data rows too.
 */
#include "ui/presentation/LegacyAudioApprovalCopy.h"

#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

namespace legacy_audio_approval_copy_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Error = LegacyAudioApprovalServiceError;
using Kind = Error::Kind;
using Blocker = ScenarioGenerationServiceBlocker;

// Disabled-service errors carry a blocker and have one text per blocker, so they are listed by
// hand; the other kinds need no detail and are built from the kind alone.
QList<Error> allErrors()
{
    QList<Error> errors{Error::serviceDisabled(Blocker::approvedVersionCapability),
                        Error::serviceDisabled(Blocker::resultWriteCapability),
                        Error::serviceDisabled(Blocker::approvedVersionAndResultWriteCapabilities)};
    // Walks the enum by its integer values, so authenticationRequired must stay the first and
    // invalidServerState the last of the kinds without a blocker, with no gaps between them. A
    // kind added inside that range joins languagesNeverMix by itself, but its exact wording still
    // needs a row in textsPerError_data. A kind added after invalidServerState is not visited
    // until the bound is moved.
    for (int kind = int(Kind::authenticationRequired); kind <= int(Kind::invalidServerState); ++kind)
        errors.append(Error::of(Kind(kind)));
    return errors;
}

} // namespace

// Q_OBJECT in a source file needs the generated moc code included at the end, after this class is
// complete and outside the namespace, because that code names the class by its full path.
class LegacyAudioApprovalCopyTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with textsPerError by the _data suffix and runs that test once per
    // row. The values in a row follow the order of the columns: error, English, Russian.
    void textsPerError_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("approved versions disabled")
            << Error::serviceDisabled(Blocker::approvedVersionCapability)
            << u"The server has disabled approved-version publishing."_s
            << u"Сервер отключил публикацию подтверждённых версий."_s;
        QTest::newRow("result writing disabled") << Error::serviceDisabled(Blocker::resultWriteCapability)
                                                 << u"The server has disabled Generator result writing."_s
                                                 << u"Сервер отключил запись результата Генератора."_s;
        // Both capabilities missing has a sentence of its own rather than the two single ones
        // joined.
        QTest::newRow("both disabled")
            << Error::serviceDisabled(Blocker::approvedVersionAndResultWriteCapabilities)
            << u"The server has disabled approved versions and Generator result writing."_s
            << u"Сервер отключил подтверждение версий и запись результата Генератора."_s;
        QTest::newRow("authentication") << Error::of(Kind::authenticationRequired)
                                        << u"Your session expired. Sign in again; nothing was approved."_s
                                        << u"Сессия истекла. Войдите снова — подтверждение не выполнено."_s;
        QTest::newRow("connection") << Error::of(Kind::connectionUnavailable)
                                    << u"The service is unavailable. Nothing was approved; refresh later."_s
                                    << u"Сервис недоступен. Ничего не подтверждено; обновите статус позже."_s;
        QTest::newRow("stale")
            << Error::of(Kind::staleState)
            << u"The project changed after review. Nothing was approved; refresh the status."_s
            << u"Проект изменился после проверки. Ничего не подтверждено; обновите статус."_s;
        QTest::newRow("not completed") << Error::of(Kind::notCompleted)
                                       << u"Transcript processing is not complete. Approval stays closed."_s
                                       << u"Обработка транскрипта ещё не завершена. Подтверждение закрыто."_s;
        QTest::newRow("partial")
            << Error::of(Kind::partialTranscript)
            << u"The transcript is partial or contains invalid segments. Approval stays closed."_s
            << u"Транскрипт неполный или содержит некорректные сегменты. Подтверждение закрыто."_s;
        // The second piece of a split text has no prefix of its own; joined to a u literal it
        // becomes UTF-16 as well, and the suffix covers the whole string.
        QTest::newRow("degraded")
            << Error::of(Kind::degradedTranscript)
            << u"The transcript completed in a degraded state. Approval stays closed so Generator cannot use "
               "incomplete material."_s
            << u"Транскрипт завершён с деградацией. Подтверждение закрыто, чтобы Генератор не использовал "
               "неполный материал."_s;
        QTest::newRow("too large")
            << Error::of(Kind::transcriptTooLarge)
            << u"This transcript has more than 500 segments, which the current canonical format cannot "
               "approve safely."_s
            << u"В транскрипте больше 500 сегментов — текущий канонический формат не может подтвердить "
               "его безопасно."_s;
        QTest::newRow("binding")
            << Error::of(Kind::sourceBindingInvalid)
            << u"The project's audio no longer matches the verified source revision. Refresh materials and "
               "check again."_s
            << u"Аудио проекта больше не совпадает с проверенной исходной версией. Обновите материалы и "
               "повторите проверку."_s;
        QTest::newRow("service unavailable")
            << Error::of(Kind::serviceUnavailable)
            << u"The standard approval action is unavailable on this server. No local bypass is used."_s
            << u"Штатное подтверждение недоступно на этом сервере. Локальный обход не используется."_s;
        QTest::newRow("invalid state")
            << Error::of(Kind::invalidServerState)
            << u"The service returned conflicting state. Nothing was approved."_s
            << u"Сервис вернул противоречивое состояние. Ничего не подтверждено."_s;
    }
    void textsPerError()
    {
        QFETCH(Error, error);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // A fresh copy object per language shows that the flag alone decides the language.
        QCOMPARE(LegacyAudioApprovalCopy(false).message(error), english);
        QCOMPARE(LegacyAudioApprovalCopy(true).message(error), russian);
    }

    void languagesNeverMix()
    {
        QSet<QString> english;
        QSet<QString> russian;
        for (const Error &error : allErrors()) {
            english.insert(LegacyAudioApprovalCopy(false).message(error));
            russian.insert(LegacyAudioApprovalCopy(true).message(error));
        }
        // A set drops equal strings, so two errors with the same sentence would leave it smaller
        // than the list.
        QCOMPARE(english.size(), allErrors().size());
        QCOMPARE(russian.size(), allErrors().size());
        // A sentence left untranslated would sit in both sets and be caught here, even if it is
        // unique within its language.
        QVERIFY(!english.intersects(russian));
    }

    void panelCopy()
    {
        const LegacyAudioApprovalCopy english(false);
        const LegacyAudioApprovalCopy russian(true);
        QVERIFY(!english.isRussian);
        QVERIFY(russian.isRussian);
        // Equality is written through operator== and a negation because a differing pair is
        // expected; the next comparison shows that two copies built from the same flag are equal.
        QVERIFY(!(english == russian));
        QCOMPARE(english, LegacyAudioApprovalCopy(false));
        QCOMPARE(english.refreshAction, u"Refresh status"_s);
        QCOMPARE(english.title, u"Review transcript for Generator"_s);
        QCOMPARE(russian.approveAction, u"Подтвердить для Генератора"_s);
        QCOMPARE(english.approved, u"Transcript approved. Generator is ready to start."_s);
        for (const QString &progress :
             {english.checking, english.approving, russian.checking, russian.approving}) {
            // Progress texts end in the single ellipsis character U+2026, not in three full stops.
            QVERIFY(progress.endsWith(QChar(0x2026)));
            QVERIFY(!progress.endsWith(u"..."_s));
        }
        // The two lists are matched by position below, so a field added to one must be added to
        // the other at the same place.
        const QStringList englishFields{english.title,         english.explanation,   english.versionedFact,
                                        english.unchangedFact, english.approveAction, english.refreshAction,
                                        english.checking,      english.approving,     english.approved};
        const QStringList russianFields{russian.title,         russian.explanation,   russian.versionedFact,
                                        russian.unchangedFact, russian.approveAction, russian.refreshAction,
                                        russian.checking,      russian.approving,     russian.approved};
        for (qsizetype i = 0; i < englishFields.size(); ++i) {
            QVERIFY(!englishFields[i].isEmpty());
            // Catches a field whose English text was carried over into the Russian copy.
            QVERIFY(englishFields[i] != russianFields[i]);
        }
    }
};

TAVLIN_TEST(LegacyAudioApprovalCopyTest)

} // namespace legacy_audio_approval_copy_test

#include "LegacyAudioApprovalCopyTest.moc"
