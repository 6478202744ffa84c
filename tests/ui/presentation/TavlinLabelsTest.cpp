/*
 * Checks the short labels around stories: count phrases, arc points, focus areas, exclusions,
 * presets and the age of a version. Most checks compare a function's result with a literal or with
 * words read from the catalogs; number ranges are also laid out as real text to see where lines
 * break. Slots with a "_data" partner run once for each of its rows. Ages are measured from one
 * fixed moment, so they do not depend on the clock. Several rows feed unknown keys or unusual
 * numbers to pin the fallback along with the normal case.
 */
#include "ui/presentation/TavlinLabelTexts.h"

#include "ui/presentation/TavlinHomeCatalog.h"
#include "ui/presentation/TavlinStudioCatalog.h"

#include "support/TestRegistry.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

#include <limits>

namespace tavlin_labels_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using UiLocale = TavlinPresentationLocale;

namespace {

// The catalogs are created once and live until the program ends, so fields can be read through the
// returned reference at any time.
const TavlinVersionsCatalog &versions(UiLocale locale)
{
    static const TavlinVersionsCatalog en = TavlinVersionsCatalog::forLocale(UiLocale::en);
    static const TavlinVersionsCatalog ru = TavlinVersionsCatalog::forLocale(UiLocale::ru);
    return locale == UiLocale::ru ? ru : en;
}

// Chooses between two cached studio catalogs; a locale other than Russian gives the English one.
const TavlinStudioCatalog &studio(UiLocale locale)
{
    static const TavlinStudioCatalog en = TavlinStudioCatalog::englishCatalog();
    static const TavlinStudioCatalog ru = TavlinStudioCatalog::russianCatalog();
    return locale == UiLocale::ru ? ru : en;
}

// The moment from which all ages below are measured. It is given in UTC, so the results do not
// shift with the time zone of the machine.
const QDateTime now = QDateTime::fromString(u"2025-03-01T12:00:00Z"_s, Qt::ISODate);

} // namespace

} // namespace tavlin_labels_test

namespace tavlin_labels_test {

class TavlinLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A line never ends at the dash of a number range ("Short 6–" / "8 min"), however narrow.
    void numberRangesStayWhole_data()
    {
        // The invisible word joiner U+2060 goes right after a dash that has a digit directly on
        // both sides: "6–8" becomes "6–", joiner, "8".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("en dash") << u"Short 6–8 min"_s << u"Short 6–\u20608 min"_s;
        QTest::newRow("hyphen, in Russian") << u"Короткий 60-90 сек"_s << u"Короткий 60-\u206090 сек"_s;
        // Each range in a text gets its own joiner, and the long dash counts as well as the short
        // one and the hyphen.
        QTest::newRow("two ranges") << u"Long 20–25 min, 2—3 voices"_s
                                    << u"Long 20–\u206025 min, 2—\u20603 voices"_s;
        // None of these dashes touches a digit on both sides: they have spaces, letters or nothing
        // on at least one side. The text must come back unchanged.
        QTest::newRow("no range") << u"Wedding – full day, well-known, x–1, –5, 5–"_s
                                  << u"Wedding – full day, well-known, x–1, –5, 5–"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    // Compares the string first, then lays it out, because the joiner is only useful if the text
    // engine really refuses to break there.
    void numberRangesStayWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(keepingNumberRangesWhole(text), kept);

        // Finds the first range of the original text. Rows without one end here, since they have
        // no dash to test for a break.
        const QRegularExpressionMatch range = QRegularExpression(u"\\d[–—-]\\d"_s).match(text);
        if (!range.hasMatch())
            return;
        // Just wide enough for everything up to the dash: a break after the dash would fill it.
        QFont font;
        font.setPixelSize(13);
        // The match starts at the digit, so adding 2 takes in the digit and the dash: "Short 6–"
        // for the first row. One extra pixel keeps rounding from pushing the dash out, which would
        // hide a wrong break.
        const qreal width = QFontMetricsF(font).horizontalAdvance(text.left(range.capturedStart() + 2)) + 1;
        QTextLayout layout(kept, font);
        QStringList lines;
        layout.beginLayout();
        // createLine returns an invalid line once the text is used up, which ends the loop. The
        // width has to be set before the start and length are read, because it decides how much
        // text the line takes.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(kept.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // Checks every line, so a second range is covered too. The pattern also accepts a joiner
        // after the dash, which catches a break that falls behind the joiner.
        for (const QString &line : lines)
            QVERIFY2(!QRegularExpression(u"\\d[–—-]\\x{2060}?$"_s).match(line).hasMatch(),
                     qPrintable(lines.join(u" / ")));
    }

    void countPhrases_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<CountPhraseKind>("kind");
        QTest::addColumn<UiLocale>("locale");
        QTest::addColumn<QString>("text");

        // The expected text doubles as the row name. It is passed as an argument to "%s" and not
        // as the format itself, so its characters are not read as format codes.
        const auto row = [](qint64 count, CountPhraseKind kind, UiLocale locale, const QString &text) {
            QTest::addRow("%s", qPrintable(text)) << count << kind << locale << text;
        };
        // The speakers' word in every Russian form (the segments' forms are covered beside the arc chart).
        using enum CountPhraseKind;
        row(-1, speakers, UiLocale::en, u"-1 speakers"_s);
        row(0, speakers, UiLocale::en, u"0 speakers"_s);
        row(0, speakers, UiLocale::ru, u"0 спикеров"_s);
        // The last two digits decide first: 11 to 14 take "спикеров", so 111 and 1011 do too.
        // Otherwise the last digit counts: 1 gives "спикер" (21), 2 to 4 give "спикера" (22, 104),
        // the rest "спикеров" (25). The sign is ignored for the form, so -21 reads like 21; in C++
        // -21 % 10 is -1, which would miss the case for 1.
        for (const auto &[count, text] : QList<std::pair<qint64, QString>>{{1, u"1 спикер"_s},
                                                                           {2, u"2 спикера"_s},
                                                                           {5, u"5 спикеров"_s},
                                                                           {11, u"11 спикеров"_s},
                                                                           {14, u"14 спикеров"_s},
                                                                           {21, u"21 спикер"_s},
                                                                           {22, u"22 спикера"_s},
                                                                           {25, u"25 спикеров"_s},
                                                                           {104, u"104 спикера"_s},
                                                                           {111, u"111 спикеров"_s},
                                                                           {1011, u"1011 спикеров"_s},
                                                                           {-21, u"-21 спикер"_s}})
            row(count, speakers, UiLocale::ru, text);
        // The segments' word follows the same rule: 111 ends in 11, and 22 ends in 2.
        row(111, segments, UiLocale::ru, u"111 сегментов"_s);
        row(22, segments, UiLocale::ru, u"22 сегмента"_s);
    }

    void countPhrases()
    {
        QFETCH(qint64, count);
        QFETCH(CountPhraseKind, kind);
        QFETCH(UiLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(countPhrase(count, kind, locale), text);
    }

    // A score is limited to 0 to 1, multiplied by 100 and rounded to a whole number. Only the part
    // after the selection word is listed here.
    void arcPointLabels_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<std::optional<double>>("score");
        QTest::addColumn<QString>("suffix"); // after the selection word

        // With no score the label is the selection word alone, without a comma. This differs from
        // the zero row, where "score 0" is spoken.
        QTest::newRow("no score") << true << std::optional<double>() << u""_s;
        QTest::newRow("capped at 1") << true << std::optional(1.7) << u", score 100"_s;
        // 0.125 is exact in binary and gives 12.5, which rounds up to 13, while 0.124 gives 12.4
        // and stays at 12.
        QTest::newRow("a half rounds up") << false << std::optional(0.125) << u", score 13"_s;
        QTest::newRow("just below a half") << false << std::optional(0.124) << u", score 12"_s;
        QTest::newRow("negative") << true << std::optional(-0.2) << u", score 0"_s;
        // NaN fails every ordered comparison, so limiting it by comparisons may let it through,
        // and converting it to an integer is undefined in C++. The label has to settle on 0.
        QTest::newRow("not a number")
            << true << std::optional(std::numeric_limits<double>::quiet_NaN()) << u", score 0"_s;
        QTest::newRow("zero") << false << std::optional(0.0) << u", score 0"_s;
    }

    void arcPointLabels()
    {
        QFETCH(bool, selected);
        QFETCH(std::optional<double>, score);
        QFETCH(QString, suffix);
        // The selection words are read from the catalog, so this slot checks how the label is put
        // together and not the words themselves.
        const QString word =
            selected ? versions(UiLocale::en).arcSelected : versions(UiLocale::en).arcNotSelected;
        QCOMPARE(arcPointAccessibilityLabel(selected, score, versions(UiLocale::en)), word + suffix);
        // The Russian label is built the same way from the Russian words.
        const QString ruSuffix = QString(suffix).replace(u"score"_s, versions(UiLocale::ru).arcScore);
        QCOMPARE(arcPointAccessibilityLabel(selected, score, versions(UiLocale::ru)),
                 (selected ? versions(UiLocale::ru).arcSelected : versions(UiLocale::ru).arcNotSelected) +
                     ruSuffix);
    }

    void versionsTexts()
    {
        // A role that is not known keeps its received name, untranslated, after a translated
        // prefix.
        QCOMPARE(roleTitle(AudioStoryArcRoleCategory::unknown(u"climax"_s), versions(UiLocale::ru)),
                 u"Неизвестная роль: climax"_s);
        // The title is placed between the quotation marks of the language: curly ones in English,
        // angled ones in Russian.
        QCOMPARE(deleteConfirmation(u"Final cut"_s, versions(UiLocale::en)),
                 u"Delete “Final cut”? This action cannot be undone."_s);
        QCOMPARE(deleteConfirmation(u"Финал"_s, versions(UiLocale::ru)),
                 u"Удалить «Финал»? Это действие нельзя отменить."_s);
    }

    // A focus area is looked up by its key and, for some keys, by the project type. Unlisted keys
    // still get a title and a description.
    void storySettingsNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<ScenarioProjectType>("type");
        QTest::addColumn<UiLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");

        using enum ScenarioProjectType;
        QTest::newRow("listed, English")
            << u"personal_vows"_s << wedding << UiLocale::en << u"Couple's Vows"_s
            << u"Personal vows, the couple's journey, and intimate moments."_s;
        QTest::newRow("listed, Russian")
            << u"subject_interviews"_s << documentary << UiLocale::ru << u"Интервью героя"_s
            << u"Главный голос — перспектива и история главного героя."_s;
        QTest::newRow("last listed") << u"party_energy"_s << celebration << UiLocale::ru
                                     << u"Энергия праздника"_s << u"Общие моменты, смех, танцы."_s;
        // This key depends on the project type. In English only the description differs between a
        // wedding and a celebration; in Russian the title differs too.
        QTest::newRow("family, wedding") << u"family_speeches"_s << wedding << UiLocale::en
                                         << u"Family Speeches"_s << u"Parents' blessings, grandparents."_s;
        QTest::newRow("family, wedding, Russian")
            << u"family_speeches"_s << wedding << UiLocale::ru << u"Семейные речи"_s
            << u"Родительские благословения, бабушки и дедушки."_s;
        QTest::newRow("family, celebration")
            << u"family_speeches"_s << celebration << UiLocale::en << u"Family Speeches"_s
            << u"Family toasts, heartfelt speeches, blessings."_s;
        QTest::newRow("family, celebration, Russian")
            << u"family_speeches"_s << celebration << UiLocale::ru << u"Семья"_s
            << u"Семейные тосты, тёплые речи, напутствия."_s;
        // The title of an unlisted key is made from the key: underscores become spaces and each
        // word gets one capital, so "SHOTS" turns into "Shots". In Russian that title stays as
        // built, while the general description is translated.
        QTest::newRow("unlisted, English")
            << u"drone_SHOTS_overview"_s << creator << UiLocale::en << u"Drone Shots Overview"_s
            << u"Emphasizes this narrative layer while assembling the story."_s;
        QTest::newRow("unlisted, Russian") << u"first_dance"_s << wedding << UiLocale::ru << u"First Dance"_s
                                           << u"Усиливает этот смысловой слой при сборке истории."_s;
        // The capital F shows that the title was built from the key; the exclusion list has "Legal
        // formalities" for it. The two lists must not answer for each other.
        QTest::newRow("an exclusion key is no focus area")
            << u"legal_formalities"_s << wedding << UiLocale::en << u"Legal Formalities"_s
            << u"Emphasizes this narrative layer while assembling the story."_s;
    }

    void storySettingsNames()
    {
        QFETCH(QString, key);
        QFETCH(ScenarioProjectType, type);
        QFETCH(UiLocale, locale);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QCOMPARE(focusAreaTitle(key, type, studio(locale)), title);
        QCOMPARE(focusAreaDescription(key, type, studio(locale)), description);
    }

    // Exclusions have their own list and no project type. The last two cases are not in it, so
    // their titles are built from the keys: "personal_vows" gives "Personal Vows", not the focus
    // area's "Couple's Vows".
    void exclusionTitles()
    {
        const QList<std::tuple<QString, UiLocale, QString>> cases{
            {u"legal_formalities"_s, UiLocale::en, u"Legal formalities"_s},
            {u"legal_formalities"_s, UiLocale::ru, u"Юридические формальности"_s},
            {u"setup_logistics_talk"_s, UiLocale::en, u"Setup & logistics talk"_s},
            {u"off_topic"_s, UiLocale::ru, u"Отступления от темы"_s},
            {u"contest_instructions"_s, UiLocale::en, u"Contest & game instructions"_s},
            {u"crowd_noise"_s, UiLocale::ru, u"Crowd Noise"_s},
            {u"personal_vows"_s, UiLocale::en, u"Personal Vows"_s},
        };
        for (const auto &[key, locale, title] : cases)
            QCOMPARE(exclusionTitle(key, studio(locale)), title);
    }

    void storyLengthsAndPresets()
    {
        for (const UiLocale locale : allPresentationLocales) {
            QCOMPARE(studio(locale).storyPresetTitle(ScenarioFilmLength::extended,
                                                     ScenarioProjectType::documentary),
                     u"Extended"_s);
            // The key joins the project type and the length in lower case. A missing key would
            // give an empty string, so the check below keeps two empty texts from passing as
            // equal.
            const QString episode = studio(locale).lengthTiers.value(u"wedding:episodelength"_s);
            QVERIFY(!episode.isEmpty());
            QCOMPARE(studio(locale).storyPresetTitle(ScenarioFilmLength::episodeLength,
                                                     ScenarioProjectType::wedding),
                     episode);
        }
        // Comparing the whole preset, not just its title, shows that the English catalog changes
        // none of the compared fields here.
        ScenarioDirectionPreset preset;
        preset.id = u"family-vows"_s;
        preset.title = u"Own title"_s;
        QCOMPARE(studio(UiLocale::en).localizedPreset(preset, ScenarioProjectType::wedding), preset);
    }

    // Ages are rounded down to whole minutes below an hour, whole hours below a day and whole days
    // from there on.
    void relativeAges_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<int>("field"); // 0 minutes, 1 hours, 2 days
        QTest::addColumn<int>("n");

        QTest::newRow("90 s") << u"2025-03-01T11:58:30Z"_s << 0 << 1;
        // The age is 59 min 59.75 s. Dropping the fraction from the timestamp would make it
        // exactly one hour and change the unit.
        QTest::newRow("59 min 59 s, fraction") << u"2025-03-01T11:00:00.250Z"_s << 0 << 59;
        QTest::newRow("one hour") << u"2025-03-01T11:00:00Z"_s << 1 << 1;
        QTest::newRow("23 h 59 min") << u"2025-02-28T12:01:00Z"_s << 1 << 23;
        // 47 hours is one full day and 23 hours, so it counts as 1 day.
        QTest::newRow("47 h") << u"2025-02-27T13:00:00Z"_s << 2 << 1;
        // The offset has to be applied: 14:30 at +03:00 is 11:30 in UTC, 30 minutes before the
        // fixed moment.
        QTest::newRow("offset") << u"2025-03-01T14:30:00+03:00"_s << 0 << 30;
        // A time ahead of the fixed moment counts as 0 minutes instead of a negative age.
        QTest::newRow("future") << u"2025-03-01T12:10:00Z"_s << 0 << 0;
        // Six decimals must be accepted and must count: the age is just under 10 minutes, so it
        // reads 9.
        QTest::newRow("long fraction") << u"2025-03-01T11:50:00.123456Z"_s << 0 << 9;
    }

    void relativeAges()
    {
        QFETCH(QString, timestamp);
        QFETCH(int, field);
        QFETCH(int, n);
        for (const auto &home : {TavlinHomeCatalog::englishCatalog(), TavlinHomeCatalog::russianCatalog()}) {
            // The order of this array gives the field numbers in the rows their meaning. Checking
            // for the placeholder first matters, since a template without it would compare equal
            // with no number shown.
            const QString text = std::array{home.minutesAgo, home.hoursAgo, home.daysAgo}[field];
            QVERIFY(text.contains(u"{n}"_s));
            QCOMPARE(relativeAge(timestamp, now, home), QString(text).replace(u"{n}"_s, QString::number(n)));
        }
    }

    void relativeAgeFillsEveryPlaceholder()
    {
        // Only the minutes template is filled, which is enough because an age of 5 minutes uses no
        // other.
        TavlinHomeCatalog home;
        home.minutesAgo = u"{n} of {n}"_s;
        QCOMPARE(relativeAge(u"2025-03-01T11:55:00Z"_s, now, home), u"5 of 5"_s);
    }

    // The function gives no value when it cannot read the time. The list covers a missing time,
    // zone or seconds, a day that does not exist, a leading space and hour 24, so parsing is
    // strict and no zone is assumed.
    void unreadableTimestamps()
    {
        const TavlinHomeCatalog home = TavlinHomeCatalog::englishCatalog();
        for (const QString &text :
             {u""_s, u"yesterday"_s, u"2025-03-01"_s, u"2025-03-01T11:00:00"_s, u"2025-03-01T11:00Z"_s,
              u"2025-02-30T11:00:00Z"_s, u" 2025-03-01T11:00:00Z"_s, u"2025-03-01T24:00:00Z"_s})
            QVERIFY2(!relativeAge(text, now, home), qPrintable(text));
    }
};

TAVLIN_TEST(TavlinLabelsTest)

} // namespace tavlin_labels_test

#include "TavlinLabelsTest.moc"
