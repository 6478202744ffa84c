/*
 * Pins the exact English and Russian wording of the texts shown about story generation: durations,
 * target notices, preview metrics, failures and counters. Qt Test runs a slot once for each row of
 * the slot with the same name plus "_data"; slots without such a partner hold their inputs inline.
 * The inputs go through the text functions together with a catalog or a locale, and the result is
 * compared with a literal, so a changed word or punctuation mark fails here. The catalogs come
 * from two cached accessors shared by the slots. A Russian default locale is set before the first
 * slot and replaced after the last, which exposes number formatting that depends on the default
 * locale.
 */
#include "ui/presentation/TavlinGenerationTexts.h"

#include "support/TestRegistry.h"

#include <QLocale>
#include <QTest>

namespace tavlin_generation_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using UiLocale = TavlinPresentationLocale;
using Failure = ScenarioGenerationFailure;
using Constraint = ScenarioPreviewConstraint;

namespace {

// Both catalogs are built on the first call and kept until the program ends, so the slots may hold
// the returned reference as long as they like. A locale other than Russian gets the English
// catalog.
const TavlinVersionsCatalog &versions(UiLocale locale)
{
    static const TavlinVersionsCatalog en = TavlinVersionsCatalog::forLocale(UiLocale::en);
    static const TavlinVersionsCatalog ru = TavlinVersionsCatalog::forLocale(UiLocale::ru);
    return locale == UiLocale::ru ? ru : en;
}

// Caches like the accessor above, but the studio catalog is built by a separate factory for each
// language, so the locale only picks the result.
const TavlinStudioCatalog &studio(UiLocale locale)
{
    static const TavlinStudioCatalog en = TavlinStudioCatalog::englishCatalog();
    static const TavlinStudioCatalog ru = TavlinStudioCatalog::russianCatalog();
    return locale == UiLocale::ru ? ru : en;
}

// Takes the usable count first, in the order the sentence reads, while the pool is filled with the
// candidate count first. preview(12, 40, ...) therefore stores {40, 12} and reads "12 of 40
// moments usable"; swapping either order reverses the sentence.
ScenarioPreview preview(qint64 usable, qint64 candidate, qint64 seconds, ScenarioMode mode)
{
    ScenarioPreview preview;
    preview.mode = mode;
    preview.pool = {candidate, usable};
    preview.usableSeconds = seconds;
    return preview;
}

// The text, or "<none>" when there is none.
QString shown(const std::optional<QString> &text)
{
    // Turns a missing text into a visible marker, so a comparison can tell "no text at all" from
    // an empty string and a failure message shows which one came back.
    return text.value_or(u"<none>"_s);
}

} // namespace

// Qt Test finds the slots through the meta-object, which is why they are declared as private
// slots. Since the class lives in a .cpp file, its moc file has to be included at the end of that
// file.
class TavlinGenerationTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this by name once, before the first slot and its data rows. The setting holds
    // for all the slots below.
    void initTestCase()
    {
        // A default locale with a decimal comma must not reach any number.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    // The default locale belongs to the whole process, not to this object, so the Russian one
    // would stay in force for code that runs later. This leaves the C locale in place.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // The unit is chosen from the unrounded seconds: below 60 stays in seconds, from 60 on becomes
    // minutes, both with one decimal and a point in either language.
    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        QTest::newRow("zero") << 0.0 << u"0.0 s"_s << u"0.0 с"_s;
        QTest::newRow("45 s") << 45.0 << u"45.0 s"_s << u"45.0 с"_s;
        // 12.25 is exact in binary, so this is a true tie at one decimal. It goes to the even
        // digit, 12.2; rounding halves up would give 12.3 and fail.
        QTest::newRow("12.25 s") << 12.25 << u"12.2 s"_s << u"12.2 с"_s;
        // Rounding comes after the choice of unit: 59.96 is below 60, so it stays in seconds and
        // then rounds to "60.0 s". Rounding first would turn it into "1.0 min".
        QTest::newRow("below a minute rounds up") << 59.96 << u"60.0 s"_s << u"60.0 с"_s;
        QTest::newRow("one minute") << 60.0 << u"1.0 min"_s << u"1.0 мин"_s;
        QTest::newRow("90 s") << 90.0 << u"1.5 min"_s << u"1.5 мин"_s;
        // There is no hour unit: 3600 / 60 gives 60.0 minutes.
        QTest::newRow("an hour stays in minutes") << 3600.0 << u"60.0 min"_s << u"60.0 мин"_s;
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(formatDuration(seconds, UiLocale::en), english);
        QCOMPARE(formatDuration(seconds, UiLocale::ru), russian);
    }

    // Covers the notices on limited speech and changed targets. The flags of speechTargetNotice
    // are, in order, whether material is limited and whether the target grew; the two durations
    // after them are the old and the new target in seconds.
    void speechAndSegmentNotices()
    {
        const TavlinVersionsCatalog &en = versions(UiLocale::en);
        const TavlinVersionsCatalog &ru = versions(UiLocale::ru);

        // The second argument is already in minutes, unlike the seconds passed to
        // speechTargetNotice. 3.25 is another exact tie and shows as 3.2.
        QCOMPARE(speechLimitNotice(12, 3.25, en),
                 u"The material has limited usable public speech: 12% and 3.2 min."_s);
        // Zero gets no wording of its own: the percentage has no decimals, the minutes keep one.
        QCOMPARE(speechLimitNotice(0, 0, ru), u"В материале мало пригодной публичной речи: 0% и 0.0 мин."_s);

        // An increase never reads the material limit.
        for (const bool limited : {false, true}) {
            // Each duration picks its unit separately, so one sentence can mix them: 45 stays
            // "45.0 s" while 90 becomes "1.5 min". Running both values of the limit flag proves
            // that it does not alter an increase.
            QCOMPARE(
                speechTargetNotice(limited, true, 45, 90, en),
                u"The speech target increased from 45.0 s to 1.5 min to include the required plan items."_s);
            QCOMPARE(
                speechTargetNotice(limited, true, 45, 90, ru),
                u"Длительность речи увеличена с 45.0 с до 1.5 мин, чтобы вместить обязательные пункты плана."_s);
        }
        // For a decrease the limit flag matters: when set, the sentence goes on after a colon to
        // give the lack of material as the reason. 120 reads "2.0 min" and 30 reads "30.0 s".
        QCOMPARE(
            speechTargetNotice(true, false, 120, 30, en),
            u"The speech target decreased from 2.0 min to 30.0 s: less material is available than requested."_s);
        QCOMPARE(
            speechTargetNotice(true, false, 120, 30, ru),
            u"Длительность речи сокращена с 2.0 мин до 30.0 с: доступного материала меньше, чем запрошено."_s);
        // Without the limit the same numbers end in a full stop and no reason is claimed.
        QCOMPARE(speechTargetNotice(false, false, 120, 30, en),
                 u"The speech target decreased from 2.0 min to 30.0 s."_s);
        QCOMPARE(speechTargetNotice(false, false, 120, 30, ru),
                 u"Длительность речи сокращена с 2.0 мин до 30.0 с."_s);

        // Segment targets are whole counts, printed without a decimal or a unit.
        QCOMPARE(segmentTargetNotice(12, 8, en),
                 u"Tavlin reduced the segment target from 12 to 8 to keep the story coherent."_s);
        // The Russian sentence speaks of the number of segments, so the noun keeps one form
        // whatever the counts are, even for 1 and 0.
        QCOMPARE(segmentTargetNotice(1, 0, ru),
                 u"Tavlin уменьшила число сегментов с 1 до 0, чтобы собрать цельную версию."_s);
    }

    // Six codes have a reason of their own. Whatever else arrives, including no code, gets one
    // shared fallback, so the function returns a sentence for each of these inputs.
    void filteredQuotesReasons_data()
    {
        // The column type must be exactly the type named in the matching QFETCH and streamed into
        // the row; Qt Test does not convert between QString and an optional QString.
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        // Taking the code as an optional lets a plain string and std::nullopt both convert at the
        // call. Streaming the string straight into the row would have the wrong type for the
        // column.
        const auto row = [](const char *name, std::optional<QString> code, const QString &english,
                            const QString &russian) { QTest::newRow(name) << code << english << russian; };
        row("content", u"content"_s, u"many quotes filtered as filler"_s,
            u"много цитат отфильтровано как filler-болтовня"_s);
        row("time_overlap", u"time_overlap"_s, u"many quotes overlapped in time with selected ones"_s,
            u"много цитат пересекались по времени с уже выбранными"_s);
        row("embedding", u"embedding"_s, u"many quotes were near-duplicates"_s,
            u"много цитат оказались дубликатами по смыслу"_s);
        row("shortlist", u"shortlist"_s, u"diversity filter trimmed the pool"_s,
            u"фильтр разнообразия урезал пул"_s);
        row("llm_quality", u"llm_quality"_s, u"the quality filter rejected most quotes"_s,
            u"фильтр качества отверг большинство цитат"_s);
        row("duration", u"duration"_s, u"most quotes were too long or too short"_s,
            u"большинство цитат оказались слишком длинными или короткими"_s);
        // These two sentences serve the five rows that follow. They show that the code is matched
        // exactly: "CONTENT" is not lowered to "content", and " duration" is not trimmed to
        // "duration".
        const QString fallbackEnglish = u"pool was insufficient for the target"_s;
        const QString fallbackRussian = u"пула не хватило для запрошенной длины"_s;
        row("upper case", u"CONTENT"_s, fallbackEnglish, fallbackRussian);
        row("padded", u" duration"_s, fallbackEnglish, fallbackRussian);
        row("unknown", u"semantic"_s, fallbackEnglish, fallbackRussian);
        row("empty", QString(), fallbackEnglish, fallbackRussian);
        // No code and an empty code are different inputs, yet both must end in the fallback, so
        // the function has to check the optional before it reads the string.
        row("none", std::nullopt, fallbackEnglish, fallbackRussian);
    }

    void filteredQuotesReasons()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(filteredQuotesReason(code, versions(UiLocale::en)), english);
        QCOMPARE(filteredQuotesReason(code, versions(UiLocale::ru)), russian);
    }

    // The rows cover the three modes plus the limits of the numbers: zero, one and large. The
    // seconds are printed whole, not passed through the minute conversion that durations use.
    void previewMetrics_data()
    {
        QTest::addColumn<ScenarioPreview>("preview");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        QTest::newRow("chronological") << preview(12, 40, 315, ScenarioMode::chronological)
                                       << u"12 of 40 moments usable · 315 seconds · Chronological"_s
                                       << u"Доступно моментов: 12 из 40 · 315 с · Хронологический"_s;
        // An empty pool still gives the full sentence with "0 of 0" instead of a missing text.
        QTest::newRow("emotional, nothing usable")
            << preview(0, 0, 0, ScenarioMode::emotional) << u"0 of 0 moments usable · 0 seconds · Emotional"_s
            << u"Доступно моментов: 0 из 0 · 0 с · Эмоциональный"_s;
        // The words around the numbers are fixed, so one second reads "1 seconds" in English; the
        // Russian text uses an abbreviation that needs no plural.
        QTest::newRow("thematic, one")
            << preview(1, 1, 1, ScenarioMode::thematic) << u"1 of 1 moments usable · 1 seconds · Thematic"_s
            << u"Доступно моментов: 1 из 1 · 1 с · Тематический"_s;
        // Under the Russian default locale, number formatting that follows the locale would put
        // separators into 1000000. Plain digits show that the default locale was not used.
        QTest::newRow("large counts stay ungrouped")
            << preview(12345, 67890, 1000000, ScenarioMode::chronological)
            << u"12345 of 67890 moments usable · 1000000 seconds · Chronological"_s
            << u"Доступно моментов: 12345 из 67890 · 1000000 с · Хронологический"_s;
    }

    // The fetched variable has the same name as the helper that builds previews and hides it
    // inside this slot, so the helper can be called only from the data slot.
    void previewMetrics()
    {
        QFETCH(ScenarioPreview, preview);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(previewMetricsText(preview, studio(UiLocale::en)), english);
        QCOMPARE(previewMetricsText(preview, studio(UiLocale::ru)), russian);
    }

    // The function returns an optional text: a line that starts with "Applied:" when at least one
    // name can be shown, and no value otherwise.
    void appliedConstraints()
    {
        const TavlinStudioCatalog &en = studio(UiLocale::en);
        const TavlinStudioCatalog &ru = studio(UiLocale::ru);
        using Kind = Constraint::Kind;
        // Passes each result through the marker helper, so the checks below can compare a missing
        // text as an ordinary string.
        const auto text = [](const QList<Constraint> &constraints, const TavlinStudioCatalog &strings) {
            return shown(appliedConstraintsText(constraints, strings));
        };

        // An empty list gives no text, not a heading with nothing after it.
        QCOMPARE(text({}, en), u"<none>"_s);
        // A name that is not one of the known kinds is shown as received. "tempo" therefore stays
        // the same in the Russian line, while the known kind beside it is translated.
        const QList<Constraint> known{Constraint::of(Kind::chronology), Constraint::unrecognized(u"tempo"_s)};
        QCOMPARE(text(known, en), u"Applied: Chronology, tempo"_s);
        QCOMPARE(text(known, ru), u"Применено: Хронология, tempo"_s);

        // Holds the six known kinds the checks use. The names come out in the order of the list,
        // joined by a comma and a space.
        const QList<Constraint> all{Constraint::of(Kind::chronology), Constraint::of(Kind::speakers),
                                    Constraint::of(Kind::filmLength), Constraint::of(Kind::density),
                                    Constraint::of(Kind::wishes),     Constraint::of(Kind::mustEvents)};
        QCOMPARE(
            text(all, en),
            u"Applied: Chronology, Speakers, Film length, Dialogue density, Story notes, Required moments"_s);
        QCOMPARE(text(all, ru),
                 u"Применено: Хронология, Спикеры, Длина фильма, Плотность диалога, Пожелания, "
                 u"Обязательные моменты"_s);
        // Repeats are kept: two equal constraints give the same name twice.
        QCOMPARE(text({Constraint::of(Kind::wishes), Constraint::of(Kind::wishes)}, en),
                 u"Applied: Story notes, Story notes"_s);

        // A name the server-text guard refuses is left out: markup, several lines or a placeholder never
        // show.
        QCOMPARE(
            text({Constraint::unrecognized(u"<img src=x>"_s), Constraint::of(Kind::speakers),
                  Constraint::unrecognized(u"two\nlines"_s), Constraint::unrecognized(u"{constraints}"_s)},
                 en),
            u"Applied: Speakers"_s);
        // Outer spaces are removed before the name is shown, so padding alone does not get a name
        // refused.
        QCOMPARE(text({Constraint::unrecognized(u"  pace  "_s)}, en), u"Applied: pace"_s);
        // When the only name is empty, nothing is left to show and the result is the same as for
        // an empty list, with no bare heading.
        QCOMPARE(text({Constraint::unrecognized(QString())}, en), u"<none>"_s);
    }

    // Each row holds one failure and two pairs of texts, because the compose and scripts functions
    // may word the same failure differently.
    void failureTexts_data()
    {
        QTest::addColumn<std::optional<ScenarioGenerationFailure>>("failure");
        // Position decides the language in both list columns: index 0 is read as English and index
        // 1 as Russian, so the order inside each pair must not change.
        QTest::addColumn<QStringList>("compose"); // English, Russian
        QTest::addColumn<QStringList>("scripts");

        // The optional parameter lets a row pass either a failure or std::nullopt, and it gives
        // the stream the exact type of the first column.
        const auto row = [](const char *name, std::optional<Failure> failure, const QStringList &compose,
                            const QStringList &scripts) {
            QTest::newRow(name) << failure << compose << scripts;
        };
        // Covers a failure that carries no reason at all. Both functions must still return a full
        // sentence, and they differ: the compose text says that the reason is missing, the scripts
        // text only asks for another try.
        row("no reason", std::nullopt,
            {u"The service did not provide an error reason. Retry; if it repeats, update the app."_s,
             u"Сервис не сообщил причину ошибки. Повторите попытку; если ошибка повторится, обновите приложение."_s},
            {u"Scenario generation failed. Try again."_s,
             u"Не удалось создать сценарий. Повторите попытку."_s});
        // Where both functions share one wording, the pair is stored once and passed for both
        // columns. A row with two separate lists has the compose texts first and the scripts texts
        // second.
        const QStringList invalidRequest{u"The scenario settings are no longer valid. Preview again."_s,
                                         u"Настройки сценария устарели. Обновите предпросмотр."_s};
        row("invalid request", Failure::of(Failure::Kind::invalidRequest), invalidRequest, invalidRequest);
        const QStringList conflict{u"The scenario could not satisfy the selected constraints."_s,
                                   u"Не удалось создать сценарий с выбранными ограничениями."_s};
        row("conflict", Failure::of(Failure::Kind::conflict), conflict, conflict);
        row("unavailable", Failure::of(Failure::Kind::unavailable),
            {u"The scenario service is temporarily unavailable. Try again later."_s,
             u"Сервис сценариев временно недоступен. Повторите попытку позже."_s},
            {u"Scenario generation is temporarily unavailable. Try again."_s,
             u"Создание сценария временно недоступно. Повторите попытку."_s});
        const QStringList connection{
            u"Tavlin could not reach the scenario service. Check the connection and retry."_s,
            u"Не удалось связаться с сервисом сценариев. Проверьте соединение и повторите попытку."_s};
        row("connection", Failure::of(Failure::Kind::connection), connection, connection);
        // Adjacent literals join into one string, so the way the lines are split has no effect on
        // the text; only the spaces inside the quotes count.
        row("incompatible response", Failure::of(Failure::Kind::incompatibleResponse),
            {u"The service response does not match this Tavlin build's contract. Update the app or retry "
             u"after the "
             u"service is updated."_s,
             u"Ответ сервиса не соответствует контракту этой сборки Tavlin. Обновите приложение или "
             u"повторите после "
             u"обновления сервиса."_s},
            {u"The scenario service response is incompatible with this Tavlin build. Update the app or retry "
             u"after "
             u"the service is updated."_s,
             u"Ответ сервиса сценариев несовместим с этой сборкой Tavlin. Обновите приложение или повторите "
             u"после "
             u"обновления сервиса."_s});
        row("authorization", Failure::of(Failure::Kind::authorization),
            {u"The session cannot create a scenario. Sign in again and retry."_s,
             u"Сессия не разрешает создать сценарий. Войдите снова и повторите попытку."_s},
            {u"The current session cannot create a scenario. Sign in again and retry."_s,
             u"Текущая сессия не может создать сценарий. Войдите снова и повторите попытку."_s});
        const QStringList modelCall{
            u"The generation service could not complete the request. Try again later. Your settings are preserved."_s,
            u"Сервис генерации не смог выполнить запрос. Повторите попытку позже. Настройки сохранены."_s};
        row("model call failed", Failure::of(Failure::Kind::modelCallFailed), modelCall, modelCall);
        const QStringList publication{
            u"The story could not be saved. Refresh the versions before starting a new generation. Your "
            u"settings are "
            u"preserved."_s,
            u"Не удалось сохранить историю. Обновите список версий перед новой генерацией. Настройки сохранены."_s};
        row("publication failed", Failure::of(Failure::Kind::publicationFailed), publication, publication);
        // A known kind without details is not the same as no failure object: this text differs
        // from both sentences of the "no reason" row.
        const QStringList generation{
            u"The story could not be generated. No specific reason was provided. Review the "
            u"settings before generating again."_s,
            u"Не удалось создать историю. Причина не уточнена. Проверьте настройки перед "
            u"новой генерацией."_s};
        row("generation failed", Failure::of(Failure::Kind::generationFailed), generation, generation);
        // Both amounts stay in seconds here, whatever their size: 7200 reads "7200.0 s", where
        // formatDuration would give "120.0 min".
        const QStringList insufficient{u"There is not enough usable speech. Available: 12.5 s. Requested: "
                                       u"7200.0 s. Add material or adjust the "
                                       u"settings."_s,
                                       u"Недостаточно доступной речи. Доступно: 12.5 с. Запрошено: 7200.0 с. "
                                       u"Добавьте материал или измените "
                                       u"настройки."_s};
        row("insufficient material", Failure::rangeInsufficientMaterial(12.5, 7200), insufficient,
            insufficient);
    }

    // The two functions take the language in different ways: the compose text gets a studio
    // catalog, the scripts text gets the locale itself.
    void failureTexts()
    {
        QFETCH(std::optional<ScenarioGenerationFailure>, failure);
        QFETCH(QStringList, compose);
        QFETCH(QStringList, scripts);
        QCOMPARE(composeFailureText(failure, studio(UiLocale::en)), compose.at(0));
        QCOMPARE(composeFailureText(failure, studio(UiLocale::ru)), compose.at(1));
        QCOMPARE(scriptsFailureText(failure, UiLocale::en), scripts.at(0));
        QCOMPARE(scriptsFailureText(failure, UiLocale::ru), scripts.at(1));
    }

    // Covers failures that carry data: amounts of speech, a list of problems or a list of
    // conflicting constraints. Lists become one sentence to a line, but the two kinds of list
    // treat repeats differently.
    void failureDetails_data()
    {
        QTest::addColumn<ScenarioGenerationFailure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        using enum ScenarioRangeProblem;
        using C = ScenarioRangeConstraint;
        // Each amount has its own optional sentence. With neither known, the text goes straight
        // from the statement to the advice.
        QTest::newRow("insufficient, no values")
            << Failure::rangeInsufficientMaterial(std::nullopt, std::nullopt)
            << u"There is not enough usable speech. Add material or adjust the settings."_s
            << u"Недостаточно доступной речи. Добавьте материал или измените настройки."_s;
        // An amount is shown because it is present, not because it is above zero: 0.0 still gives
        // "Available: 0.0 s". A check for a nonzero value would lose this sentence.
        QTest::newRow("insufficient, available only")
            << Failure::rangeInsufficientMaterial(0.0, std::nullopt)
            << u"There is not enough usable speech. Available: 0.0 s. Add material or adjust the settings."_s
            << u"Недостаточно доступной речи. Доступно: 0.0 с. Добавьте материал или измените настройки."_s;
        // The requested amount stands alone, and 90 stays "90.0 s" instead of becoming 1.5 min.
        QTest::newRow("insufficient, requested only")
            << Failure::rangeInsufficientMaterial(std::nullopt, 90)
            << u"There is not enough usable speech. Requested: 90.0 s. Add material or adjust the settings."_s
            << u"Недостаточно доступной речи. Запрошено: 90.0 с. Добавьте материал или измените настройки."_s;
        // With no problems listed, one general sentence takes the place of the list, and the
        // advice follows it on the same line.
        QTest::newRow("invalid, no problems")
            << Failure::rangeGenerationInvalid({})
            << u"A valid story could not be assembled with these requirements. Review the plan and settings "
               u"before "
               u"generating again."_s
            << u"Не удалось собрать историю с выбранными условиями. Проверьте план и настройки перед новой "
               u"генерацией."_s;
        // The first two problems map to the same sentence, which must appear once. Three problems
        // thus give two problem lines, and the advice comes last on a line of its own.
        QTest::newRow("invalid, shared sentences once")
            << Failure::rangeGenerationInvalid({openingMismatch, planOpeningMismatch, lengthOutOfBand})
            << u"The story does not start with the selected moment.\nThe story does not fit the selected "
               u"duration.\n"
               u"Review the plan and settings before generating again."_s
            << u"История не начинается с выбранного момента.\nИстория не укладывается в выбранную "
               u"длительность.\n"
               u"Проверьте план и настройки перед новой генерацией."_s;
        QTest::newRow("invalid, one problem") << Failure::rangeGenerationInvalid({excerptReversed})
                                              << u"Valid excerpts could not be assembled from the "
                                                 u"material.\nReview the plan and settings before "
                                                 u"generating again."_s
                                              << u"Не удалось получить корректные отрывки из "
                                                 u"материала.\nПроверьте план и настройки перед новой "
                                                 u"генерацией."_s;
        // An empty list of conflicts gives an empty text, unlike an empty list of problems, which
        // falls back to a general sentence.
        QTest::newRow("conflict, none") << Failure::rangeRequirementsConflict({}) << QString() << QString();
        // Conflicts are neither merged nor sorted: three entries give three lines in the given
        // order, with the first sentence repeated as the third. The constraint value needs its C::
        // prefix, because a plain "other" would name the value of the problem enum opened above.
        QTest::newRow("conflict, repeats kept")
            << Failure::rangeRequirementsConflict(
                   {C::planOrderAgainstChronology, C::other, C::planOrderAgainstChronology})
            << u"A chronological preset is selected, but the plan is arranged in a different order.\nThe "
               u"selected "
               u"requirements conflict. Review the plan and settings.\nA chronological preset is selected, "
               u"but the "
               u"plan is arranged in a different order."_s
            << u"Выбран хронологический пресет, а план выстроен в другом порядке.\nВыбранные условия "
               u"противоречат "
               u"друг другу. Проверьте план и настройки.\nВыбран хронологический пресет, а план выстроен в "
               u"другом "
               u"порядке."_s;
        // Each conflict sentence carries its own advice, so no shared closing line is added as it
        // is for problems.
        QTest::newRow("conflict, required moments")
            << Failure::rangeRequirementsConflict({C::requiredLineRemoved, C::requiredSpeakerAbsent,
                                                   C::requiredSpeechExceedsLength, C::singleExcerptRequired})
            << u"A required moment is excluded. Review the plan, opening, ending and exclusions.\nA required "
               u"speaker "
               u"has no usable lines. Review the speakers and exclusions.\nThe required moments exceed the "
               u"selected "
               u"length. Increase it or reduce the requirements.\nThe opening and ending conflict with the "
               u"length or "
               u"exclusions. Adjust the boundaries or requirements."_s
            << u"Обязательный момент исключён из материала. Проверьте план, начало, конец и исключения.\nДля "
               u"обязательного спикера нет доступных реплик. Проверьте выбор спикеров и "
               u"исключения.\nОбязательные "
               u"моменты не помещаются в выбранную длину. Увеличьте её или сократите требования.\nВыбранные "
               u"начало "
               u"и конец несовместимы с длиной или исключениями. Измените границы или требования."_s;
    }

    // Checks the detail function in both languages, then feeds the same failure to the compose
    // function and expects an identical Russian text.
    void failureDetails()
    {
        QFETCH(ScenarioGenerationFailure, failure);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(failureDetailText(failure, UiLocale::en), english);
        QCOMPARE(failureDetailText(failure, UiLocale::ru), russian);
        // The compose stage shows the detailed text of every range failure.
        QCOMPARE(composeFailureText(failure, studio(UiLocale::ru)), russian);
    }

    // Maps each single problem to its sentence, without the joining and the advice tested above.
    // The boolean argument selects Russian when true and English when false.
    void rangeProblems()
    {
        const QString invalidExcerpts = u"Valid excerpts could not be assembled from the material."_s;
        using enum ScenarioRangeProblem;
        // Each entry pairs the problems that share a sentence with its English and Russian
        // wording, in that order. The two opening problems and the length problem are absent here;
        // their sentences are compared in the failure details.
        const QList<std::pair<QList<ScenarioRangeProblem>, QStringList>> groups{
            {{answerNotObject, beatsNotList, excerptMalformed, excerptReversed, excerptOutOfTranscript,
              other},
             {invalidExcerpts, u"Не удалось получить корректные отрывки из материала."_s}},
            {{excerptSpansRemoved},
             {u"An excerpt crosses excluded lines."_s, u"Отрывок пересекает исключённые реплики."_s}},
            {{excerptReusesLines},
             {u"The story repeats the same lines."_s, u"В истории повторяются одни и те же реплики."_s}},
            {{planItemUncovered},
             {u"Some required plan items are missing from the story."_s,
              u"Не все обязательные пункты плана вошли в историю."_s}},
            {{requiredMomentMissing},
             {u"A required moment is missing from the story."_s,
              u"В историю не вошёл обязательный момент."_s}},
            {{endingMismatch, planDestinationMismatch},
             {u"The story does not end with the selected moment."_s,
              u"История не заканчивается выбранным моментом."_s}},
            {{requiredSpeakerMissing},
             {u"A required speaker is missing from the story."_s,
              u"В истории нет реплик обязательного спикера."_s}},
            {{chronologicalOrder},
             {u"The selected recording order was not followed."_s, u"Нарушен выбранный порядок записи."_s}},
            {{planOrderViolated},
             {u"The plan order you set was not followed."_s, u"Нарушен заданный вами порядок плана."_s}},
        };
        for (const auto &[problems, texts] : groups) {
            for (const ScenarioRangeProblem problem : problems) {
                // QCOMPARE returns from the slot at the first mismatch, so the problems after a
                // failing one are not checked in that run.
                QCOMPARE(rangeProblemText(problem, false), texts.at(0));
                QCOMPARE(rangeProblemText(problem, true), texts.at(1));
            }
        }
        // Every problem has a sentence of its own group; only the malformed answers share the general one.
        for (const ScenarioRangeProblem problem : allScenarioRangeProblems)
            QVERIFY(!rangeProblemText(problem, false).isEmpty());
    }

    // The counter texts are a fixed label followed by the number, so no word has to agree with the
    // count and even a negative count is printed as it is.
    void counters()
    {
        // The explicit casts give the braced list one element type, the same 64-bit type as the
        // counts.
        for (const qint64 count : {qint64(0), qint64(1), qint64(25), qint64(-3)}) {
            // QString::number ignores the default locale, so the expected digits carry no group
            // separators even though the default here is Russian.
            const QString number = QString::number(count);
            QCOMPARE(beatsReceivedText(count, UiLocale::en), u"Story beats received: "_s + number);
            QCOMPARE(beatsReceivedText(count, UiLocale::ru), u"Получено эпизодов: "_s + number);
            QCOMPARE(clipsReadyText(count, UiLocale::en), u"Clips ready: "_s + number);
            QCOMPARE(clipsReadyText(count, UiLocale::ru), u"Готово клипов: "_s + number);
            QCOMPARE(beatRangesOnClipsText(count, UiLocale::en), u"Beat ranges landed on clips: "_s + number);
            QCOMPARE(beatRangesOnClipsText(count, UiLocale::ru),
                     u"Диапазоны эпизодов попали в клипы: "_s + number);
        }
        // The small counts above could not reveal grouping; a million would show it.
        QCOMPARE(clipsReadyText(1000000, UiLocale::ru), u"Готово клипов: 1000000"_s);
    }
};

TAVLIN_TEST(TavlinGenerationTextsTest)

} // namespace tavlin_generation_texts_test

#include "TavlinGenerationTextsTest.moc"
