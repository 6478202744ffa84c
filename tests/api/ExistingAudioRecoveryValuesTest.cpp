/*
 * Checks two value types used in audio recovery: the name a candidate displays, and the equality
 * of candidates and of recovery states. Small builders fill the aggregates, so a test spells out
 * just the fields it cares about. Qt Test runs the _data slot first and then calls namesACandidate
 * once per row, where QFETCH reads the columns by name. The tests work on values in memory and
 * share no state.
 */
#include "api/operations/ExistingAudioRecoveryCandidate.h"
#include "content/AppModelContentStates.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

namespace existing_audio_recovery_values_test {

using namespace tavlin;

namespace {

ExistingAudioRecoveryCandidate candidate(QString filename, std::optional<QString> originalName = {})
{
    // The ids are random on each call, so a second call with the same filename does not rebuild
    // the same value. A test that needs an equal candidate copies an existing one.
    return {QUuid::createUuid(),
            QUuid::createUuid(),
            std::move(filename),
            std::move(originalName),
            QStringLiteral("audio/mp4"),
            1024,
            61.5,
            QStringLiteral("ready"),
            QStringLiteral("2026-01-02T03:04:05Z")};
}

ExistingAudioRecoveryState listing(QList<ExistingAudioRecoveryCandidate> candidates)
{
    return {ExistingAudioRecoveryState::Kind::candidates, std::move(candidates), {}, {}};
}

ExistingAudioRecoveryState failedWith(ExistingAudioRecoveryFailure failure)
{
    return {ExistingAudioRecoveryState::Kind::failed, {}, {}, failure};
}

} // namespace

class ExistingAudioRecoveryValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesACandidate_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<std::optional<QString>>("originalName");
        QTest::addColumn<QString>("expected");
        // The spaces around this name show that the fallback returns the filename untouched,
        // whereas an original name is trimmed at both ends.
        const QString stored = QStringLiteral(" mix 2.m4a ");
        QTest::newRow("trimmed original") << stored << std::optional(QStringLiteral("  Interview.wav\n"))
                                          << QStringLiteral("Interview.wav");
        QTest::newRow("inner spaces kept") << stored << std::optional(QStringLiteral("\tMy  take.wav\r\n"))
                                           << QStringLiteral("My  take.wav");
        QTest::newRow("only spaces") << stored << std::optional(QStringLiteral("   \n")) << stored;
        // An original name that is present but empty falls back to the filename, just like a
        // missing one.
        QTest::newRow("empty") << stored << std::optional(QString()) << stored;
        QTest::newRow("absent") << stored << std::optional<QString>() << stored;
    }

    void namesACandidate()
    {
        QFETCH(QString, filename);
        QFETCH(std::optional<QString>, originalName);
        QFETCH(QString, expected);
        QCOMPARE(candidate(filename, originalName).displayName(), expected);
    }

    void comparesCandidatesAndStates()
    {
        const ExistingAudioRecoveryCandidate first = candidate(QStringLiteral("a.m4a"));
        const ExistingAudioRecoveryCandidate second = candidate(QStringLiteral("b.m4a"));
        ExistingAudioRecoveryCandidate renamed = first;
        renamed.originalName = QStringLiteral("a.m4a");
        QVERIFY(renamed != first);
        ExistingAudioRecoveryCandidate untimed = first;
        untimed.durationSeconds.reset();
        QVERIFY(untimed != first);
        ExistingAudioRecoveryCandidate sameLength = first;
        // 61.50 is the same double as the 61.5 set by candidate(), so this assignment must leave
        // the two equal.
        sameLength.durationSeconds = 61.50;
        QVERIFY(sameLength == first);

        QVERIFY(listing({first, second}) == listing({first, second}));
        // Order counts: the same two candidates swapped make a different state.
        QVERIFY(listing({first, second}) != listing({second, first}));
        QVERIFY(listing({first}) != listing({first, second}));
        QVERIFY(failedWith(ExistingAudioRecoveryFailure::connectionUnavailable) !=
                failedWith(ExistingAudioRecoveryFailure::invalidServerState));
        const ExistingAudioRecoveryState checkingFirst{
            ExistingAudioRecoveryState::Kind::validating, {}, first.fileID, {}};
        const ExistingAudioRecoveryState checkingSecond{
            ExistingAudioRecoveryState::Kind::validating, {}, second.fileID, {}};
        QVERIFY(checkingFirst != checkingSecond);
        QVERIFY(checkingFirst == checkingFirst);
        const ExistingAudioRecoveryState empty{ExistingAudioRecoveryState::Kind::empty, {}, {}, {}};
        // Neither state holds a candidate, so the kind alone tells an empty listing from the empty
        // state.
        QVERIFY(listing({}) != empty);
    }
};

TAVLIN_TEST(ExistingAudioRecoveryValuesTest)

} // namespace existing_audio_recovery_values_test

#include "ExistingAudioRecoveryValuesTest.moc"
