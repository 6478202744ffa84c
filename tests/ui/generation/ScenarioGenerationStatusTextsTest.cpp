/*
 * Checks the functions that turn generation progress, failure diagnostics and event kinds into one
 * line of English or Russian text. Small helpers fill in the fields a case needs and leave the
 * others at their defaults, which matters because an unset counter and a counter of 0 can give
 * different texts. The support details run from a data table: supportDetail_data adds the rows and
 * supportDetail runs once for each.
 */
#include "ui/generation/ScenarioGenerationStatusTexts.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace scenario_generation_status_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Stage = ScenarioGenerationProgressStage;
using Category = ScenarioGenerationEventErrorCategory;
using Kind = ScenarioGenerationEventKind;

const TavlinStudioCatalog &english()
{
    static const TavlinStudioCatalog catalog = TavlinStudioCatalog::englishCatalog();
    return catalog;
}

const TavlinStudioCatalog &russian()
{
    static const TavlinStudioCatalog catalog = TavlinStudioCatalog::russianCatalog();
    return catalog;
}

// The attempt is optional and is passed on as it is, so a case can tell "no attempt known" from
// attempt 0.
ScenarioGenerationProgress progress(std::optional<Stage> stage, bool rangeSelection,
                                    std::optional<qint64> attempt = std::nullopt)
{
    ScenarioGenerationProgress made;
    made.stage = stage;
    made.usesRangeSelection = rangeSelection;
    made.rangeSelectionAttempt = attempt;
    return made;
}

// Sets the category alone. A row that uses the result directly therefore shows what the text looks
// like when no counter has been reported.
ScenarioGenerationFailureDiagnostic diagnostic(Category category)
{
    ScenarioGenerationFailureDiagnostic made;
    made.category = category;
    return made;
}

} // namespace

class ScenarioGenerationStatusTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusText()
    {
        const TavlinStudioCatalog &en = english();
        // A missing stage wins over range selection: nothing has been confirmed yet, so the
        // starting text is used.
        QCOMPARE(generationStatusText(progress(std::nullopt, true), en), en.generationStartingStatus);
        QCOMPARE(generationStatusText(progress(Stage::writing, true), en), en.generationWritingStatus);
        // An attempt number counts for nothing without range selection, and range selection
        // changes nothing outside the selecting stage, as the writing case above shows.
        QCOMPARE(generationStatusText(progress(Stage::selecting, false, 3), en),
                 en.generationSelectingStatus);
        QCOMPARE(generationStatusText(progress(Stage::selecting, true), en), u"Selecting story excerpts…");
        QCOMPARE(generationStatusText(progress(Stage::selecting, true, 3), en),
                 u"Selecting story excerpts · attempt 3");
        // Attempt 0 is printed. The suffix depends on whether a value is present, not on whether
        // it is above zero.
        QCOMPARE(generationStatusText(progress(Stage::selecting, true, 0), en),
                 u"Selecting story excerpts · attempt 0");
        QCOMPARE(generationStatusText(progress(Stage::selecting, true, 2), russian()),
                 u"Выбираю фрагменты истории · попытка 2");
        QCOMPARE(generationStatusText(progress(Stage::finalizing, false), russian()),
                 russian().generationFinalizingStatus);
    }

    void supportDetail_data()
    {
        QTest::addColumn<ScenarioGenerationFailureDiagnostic>("diagnostic");
        QTest::addColumn<bool>("ru");
        QTest::addColumn<QString>("expected");

        // Every counter is filled in so that leaving them out is a real result: for a malformed
        // event only the category and the event kind reach the text.
        ScenarioGenerationFailureDiagnostic malformed = diagnostic(Category::malformedEvent);
        malformed.eventKind = Kind::beat;
        malformed.automaticRecoveryAttempts = 2;
        malformed.inProgressRecoveryAttempts = 3;
        malformed.lastAcceptedStage = Stage::writing;
        malformed.receivedBeatCount = 4;
        malformed.horizonElapsedNanoseconds = 5;
        malformed.horizonPollCount = 6;
        QTest::newRow("counters never shown for malformed events")
            << malformed << false << u"Support detail: malformed event · story beat"_s;

        ScenarioGenerationFailureDiagnostic interrupted = diagnostic(Category::transportInterruption);
        // Both counters are 0 but are treated differently: transport retries are printed once they
        // are set, while in-progress checks are left out at zero.
        interrupted.automaticRecoveryAttempts = 0;
        interrupted.inProgressRecoveryAttempts = 0;
        QTest::newRow("zero retries shown, zero checks not")
            << interrupted << false
            << u"Support detail: connection interrupted · transport retries: 0 · beats: 0"_s;
        QTest::newRow("russian")
            << interrupted << true
            << u"Деталь для поддержки: соединение прервано · повторов соединения: 0 · эпизодов: 0"_s;

        // This row fixes the order of the parts: event kind, checks, stage, beats. The transport
        // retries were never set, so their part is missing altogether instead of reading 0.
        ScenarioGenerationFailureDiagnostic inProgress = diagnostic(Category::generationInProgress);
        inProgress.eventKind = Kind::continuation;
        inProgress.inProgressRecoveryAttempts = 2;
        inProgress.lastAcceptedStage = Stage::structuring;
        inProgress.receivedBeatCount = 7;
        QTest::newRow("in progress with stage") << inProgress << false
                                                << u"Support detail: generation still in progress · "
                                                   u"continuation · in-progress checks: 2 · stage: "
                                                   u"Structuring the story · beats: 7"_s;
        // The beat count is printed even when nobody set it, as 0, unlike the optional parts.
        QTest::newRow("only the beat count") << diagnostic(Category::generationInProgress) << false
                                             << u"Support detail: generation still in progress · beats: 0"_s;

        ScenarioGenerationFailureDiagnostic horizon = diagnostic(Category::generationHorizonExpired);
        // 1,500,000,000 ns divided by 1,000,000,000 gives 1.5 s. The 9 beats set below must not
        // appear, because this category reports time and polls in place of progress. The Russian
        // row expects the same "1.5s", with a point and not a decimal comma.
        horizon.horizonElapsedNanoseconds = 1'500'000'000;
        horizon.horizonPollCount = 7;
        horizon.receivedBeatCount = 9;
        QTest::newRow("horizon")
            << horizon << false
            << u"Support detail: generation wait horizon expired · elapsed: 1.5s · polls: 7"_s;
        QTest::newRow("horizon in russian keeps the point")
            << horizon << true
            << u"Деталь для поддержки: время ожидания создания истекло · прошло: 1.5s · проверок: 7"_s;
        QTest::newRow("horizon without counters") << diagnostic(Category::generationHorizonExpired) << false
                                                  << u"Support detail: generation wait horizon expired"_s;
    }
    void supportDetail()
    {
        // QFETCH finds columns by name, so these names must match those in supportDetail_data. The
        // local variable hides the diagnostic() helper inside this slot.
        QFETCH(ScenarioGenerationFailureDiagnostic, diagnostic);
        QFETCH(bool, ru);
        QFETCH(QString, expected);
        QCOMPARE(generationSupportDetail(diagnostic, ru ? russian() : english()), expected);
    }

    void everyEventKindHasAWord()
    {
        // The loop walks the enum's numeric values, so the kinds have to stay contiguous and a new
        // one must lie between heartbeat and continuation to be covered. Unknown is checked by
        // itself below, since it needs a readable text too.
        for (int kind = int(Kind::heartbeat); kind <= int(Kind::continuation); ++kind) {
            QVERIFY(!generationEventKindTitle(Kind(kind), english()).isEmpty());
            QVERIFY(!generationEventKindTitle(Kind(kind), russian()).isEmpty());
        }
        QCOMPARE(generationEventKindTitle(Kind::unknown, english()), u"additive event");
        QCOMPARE(generationEventKindTitle(Kind::heartbeat, russian()), u"сигнал связи");
    }
};

TAVLIN_TEST(ScenarioGenerationStatusTextsTest)

} // namespace scenario_generation_status_texts_test

#include "ScenarioGenerationStatusTextsTest.moc"
