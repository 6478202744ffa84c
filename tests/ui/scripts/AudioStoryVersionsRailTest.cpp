/*
 * Checks the scripts rail at two levels: free functions that turn a story or a number into text,
 * colours or a filtered list, and the presenter that combines them. The function tests compare
 * results with literal expected values, some through Qt Test data tables. The presenter tests
 * build a fixture, push a complete values object or a theme into it, then read back its rows,
 * texts, build count and the signals it emitted. Relative dates are measured from a fixed noon on
 * 10 March 2025 UTC, passed in explicitly, so expected labels such as "3 hr. ago" do not depend on
 * the machine's clock.
 */
#include "ui/scripts/AudioStoryVersionsRail.h"
#include "ScriptsStageFixtures.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryVersionCard.h"
#include "ui/scripts/AudioVersionsRelativeDate.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace audio_story_versions_rail_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

namespace {

// Pads n with zeros to twelve decimal digits, the length of a UUID's last group, so id(3) ends in
// 000000000003. The padding also makes the identifiers' text sort in the same order as the small
// numbers used here, which the tie-break in filtering() relies on.
QUuid id(int n)
{
    return QUuid::fromString(QStringLiteral("cccccccc-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Starts from the shared summary fixture and overrides just the fields that sorting and kind
// filtering depend on. Segment count and duration keep the fixture's values.
AudioStorySummary created(int n, QString title, QDateTime at, bool isShort = false)
{
    AudioStorySummary s = summary(id(n), std::move(title));
    s.createdAt = at;
    s.isShort = isShort;
    return s;
}

// Keeps the input order, so a single list comparison checks both which stories survived a filter
// and how they were sorted.
QStringList titles(const QList<AudioStorySummary> &stories)
{
    QStringList list;
    for (const AudioStorySummary &story : stories)
        list.append(story.title);
    return list;
}

// A rail whose requests are counted.
struct Rail
{
    // The fixed instant is the "now" against which the rail words its card dates. Changing it
    // changes the labels expected in railContentAndEquality().
    Rail() : rail(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC))
    {
        using Presenter = AudioStoryVersionsRailPresenter;
        // The lambdas capture this and run synchronously, since sender and context are the same
        // object on one thread. A test can therefore read the recorders right after calling the
        // rail, without spinning an event loop.
        QObject::connect(&rail, &Presenter::createScriptRequested, &rail, [this] { ++creates; });
        QObject::connect(&rail, &Presenter::storySelected, &rail,
                         [this](QUuid storyID) { selected.append(storyID); });
        // Rename and delete requests carry a whole summary, but the identifier is enough to tell
        // which story was meant.
        QObject::connect(&rail, &Presenter::renameRequested, &rail,
                         [this](const AudioStorySummary &s) { renamed.append(s.id); });
        QObject::connect(&rail, &Presenter::deleteRequested, &rail,
                         [this](const AudioStorySummary &s) { deleted.append(s.id); });
        QObject::connect(&rail, &Presenter::queryWritten, &rail,
                         [this](const QString &q) { queries.append(q); });
        QObject::connect(&rail, &Presenter::kindFilterWritten, &rail,
                         [this](AudioStoryKindFilter f) { filters.append(f); });
    }

    int creates = 0;
    QList<QUuid> selected;
    QList<QUuid> renamed;
    QList<QUuid> deleted;
    QStringList queries;
    QList<AudioStoryKindFilter> filters;
    // Declared last so that it is constructed after the recorders and destroyed before them. Its
    // connections then never outlive the lists their lambdas write to.
    AudioStoryVersionsRailPresenter rail;
};

} // namespace

class AudioStoryVersionsRailTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before recipes() and then runs recipes() once per row. The six rows cover
    // each of the three interactions in both appearances. Column names and types must match the
    // QFETCH lines exactly, because they are looked up at run time.
    void recipes_data()
    {
        QTest::addColumn<AudioVersionsCardInteraction>("interaction");
        QTest::addColumn<AudioVersionsCardAppearance>("appearance");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("border");
        // Within one appearance the expected primary text colour is the same for all three
        // interactions; surface and border are what change.
        QTest::addColumn<QString>("primary");
        using I = AudioVersionsCardInteraction;
        using A = AudioVersionsCardAppearance;
        QTest::newRow("light idle") << I::idle << A::light << "#FFFFFF"
                                    << "#E7E4D9"
                                    << "#1F1E1D";
        QTest::newRow("light hovered") << I::hovered << A::light << "#F0EEE7"
                                       << "#D4D0C4"
                                       << "#1F1E1D";
        QTest::newRow("light selected") << I::selected << A::light << "#F7ECE6"
                                        << "#C6613F"
                                        << "#1F1E1D";
        QTest::newRow("dark idle") << I::idle << A::dark << "#2C2C2A"
                                   << "#3A3A36"
                                   << "#F8F8F4";
        QTest::newRow("dark hovered") << I::hovered << A::dark << "#34332F"
                                      << "#52514A"
                                      << "#F8F8F4";
        QTest::newRow("dark selected") << I::selected << A::dark << "#3A241C"
                                       << "#D97757"
                                       << "#F8F8F4";
    }
    void recipes()
    {
        QFETCH(AudioVersionsCardInteraction, interaction);
        QFETCH(AudioVersionsCardAppearance, appearance);
        QFETCH(QString, surface);
        QFETCH(QString, border);
        QFETCH(QString, primary);
        const auto recipe = AudioVersionsCardVisualRecipe::resolve(interaction, appearance);
        QCOMPARE(recipe.surfaceHex, surface);
        QCOMPARE(recipe.borderHex, border);
        QCOMPARE(recipe.primaryTextHex, primary);
        // The recipe exposes its surface both as a hex string and as a colour, and the two must
        // agree.
        QCOMPARE(recipe.surface(), colorFromHex(surface));
    }

    void interaction()
    {
        // Selection wins over hover; an absent selection never selects.
        QCOMPARE(versionCardInteraction(storyA, storyA, true), AudioVersionsCardInteraction::selected);
        // With no selection the hovered card falls through to hovered. The next check has a
        // selection on another card and no hover, which leaves idle.
        QCOMPARE(versionCardInteraction(std::nullopt, storyA, true), AudioVersionsCardInteraction::hovered);
        QCOMPARE(versionCardInteraction(storyB, storyA, false), AudioVersionsCardInteraction::idle);
    }

    // The placeholder dash is chosen from the raw value, not the rounded one: 0.0 gives the dash,
    // while 0.4 gives 0:00.
    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "\u2014";
        QTest::newRow("0.4") << 0.4 << "\u2248 0:00";
        // Rounding has to happen before splitting into minutes and seconds: 59.5 becomes 60, then
        // 1:00. Splitting first could show 0:60.
        QTest::newRow("59.5") << 59.5 << "\u2248 1:00";
        QTest::newRow("61") << 61.0 << "\u2248 1:01";
        // There is no hours field, so minutes run past 59.
        QTest::newRow("an hour") << 3600.0 << "\u2248 60:00";
        QTest::newRow("negative") << -3.0 << "\u2014";
        // NaN compares false with everything, so a plain "not positive" test would let it through.
        // The next row is far beyond any integer type, where a direct conversion would be
        // undefined behaviour.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
        QTest::newRow("too large") << 1e30 << "\u2014";
    }
    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(versionDurationText(seconds), text);
    }

    void relativeDates()
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        // The distant past stands for a missing date and reads as a dash in either language,
        // rather than as a huge number of years.
        QCOMPARE(relativeDateLabel(storyDistantPast(), now, TavlinPresentationLocale::en),
                 QStringLiteral("\u2014"));
        QCOMPARE(relativeDateLabel(storyDistantPast(), now, TavlinPresentationLocale::ru),
                 QStringLiteral("\u2014"));
        QCOMPARE(relativeDateLabel(now.addSecs(-3 * 3600), now, TavlinPresentationLocale::en),
                 QStringLiteral("3 hr. ago"));
        QCOMPARE(relativeDateLabel(now.addDays(-2), now, TavlinPresentationLocale::ru),
                 QStringLiteral("2 дн. назад"));
        QCOMPARE(relativeDateLabel(now.addDays(-1), now, TavlinPresentationLocale::en),
                 QStringLiteral("1 day ago"));
        // Forty days moves up to the month unit and reads as one month.
        QCOMPARE(relativeDateLabel(now.addDays(-40), now, TavlinPresentationLocale::en),
                 QStringLiteral("1 mo. ago"));
        QCOMPARE(relativeDateLabel(now.addSecs(300), now, TavlinPresentationLocale::en),
                 QStringLiteral("in 5 min."));

        // The sign rule over a formatter's text.
        QCOMPARE(withoutLeadingSign(QStringLiteral("  -5 min")), QStringLiteral("5 min"));
        // The typographic minus U+2212 counts as a sign just like the ASCII hyphen, and the
        // trailing no-break space is trimmed too.
        QCOMPARE(withoutLeadingSign(QStringLiteral("\u22122 days\u00A0")), QStringLiteral("2 days"));
        // A hyphen inside the text is part of a range and must survive.
        QCOMPARE(withoutLeadingSign(QStringLiteral("in 2-3 days")), QStringLiteral("in 2-3 days"));
        // A leading line break is kept while the sign after it still goes, so the trimming is
        // narrower than QString::trimmed(), which would remove the break.
        QCOMPARE(withoutLeadingSign(QStringLiteral("\n-1 hr.")), QStringLiteral("\n1 hr."));
        QCOMPARE(withoutLeadingSign(QString()), QString());
        // Text made of spaces alone comes back unchanged, although leading spaces before a sign
        // are dropped above.
        QCOMPARE(withoutLeadingSign(QStringLiteral("   ")), QStringLiteral("   "));
    }

    // One story is modified step by step, so each check depends on the fields left by the earlier
    // ones; reordering the blocks changes the expected texts.
    void badgesAndSummary()
    {
        const TavlinVersionsCatalog english = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        const TavlinVersionsCatalog russian = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru);
        const auto &en = AudioVersionsStageCatalog::catalog(TavlinPresentationLocale::en);
        const auto &ru = AudioVersionsStageCatalog::catalog(TavlinPresentationLocale::ru);
        AudioStorySummary story = summary(storyA, QStringLiteral("Vows"));
        QCOMPARE(shortsBadgeText(story, en, TavlinPresentationLocale::en), QString());
        story.isShort = true;
        story.shortCategory = QStringLiteral("behind_the_scenes");
        QCOMPARE(shortsBadgeText(story, en, TavlinPresentationLocale::en),
                 QStringLiteral("BEHIND THE SCENES"));
        // The category is optional, so an empty string and an absent value are different states.
        // Both must fall back to the general badge; the reset below covers the absent one.
        story.shortCategory = QString();
        QCOMPARE(shortsBadgeText(story, en, TavlinPresentationLocale::en), QStringLiteral("SHORTS"));
        story.shortCategory.reset();
        QCOMPARE(shortsBadgeText(story, ru, TavlinPresentationLocale::ru), QStringLiteral("ШОРТС"));
        // The service's category words read in the interface language.
        story.shortCategory = QStringLiteral("hook");
        QCOMPARE(shortsBadgeText(story, ru, TavlinPresentationLocale::ru), QStringLiteral("ЗАЦЕПКА"));
        QCOMPARE(shortsBadgeText(story, en, TavlinPresentationLocale::en), QStringLiteral("HOOK"));
        story.shortCategory = QStringLiteral("behind_the_scenes");
        // This category reads the same in Russian as in English: its words in capitals, with
        // underscores turned into spaces.
        QCOMPARE(shortsBadgeText(story, ru, TavlinPresentationLocale::ru),
                 QStringLiteral("BEHIND THE SCENES"));
        // Clears the category so that the spoken summary below ends with the general badge. The
        // story stays a short.
        story.shortCategory.reset();

        QCOMPARE(versionCardMetaText(story, english), QStringLiteral("3 segments \u00B7 \u2248 1:01"));
        QCOMPARE(versionCardAccessibilitySummary(story, russian, QStringLiteral("\u2014"), ru),
                 QStringLiteral("Vows, 3 сегмента, \u2248 1:01, \u2014, ШОРТС"));
        // The noun agrees with the count in both languages.
        story.beatsCount = 1;
        QCOMPARE(versionCardMetaText(story, english), QStringLiteral("1 segment \u00B7 \u2248 1:01"));
        story.beatsCount = 5;
        QCOMPARE(versionCardMetaText(story, russian), QStringLiteral("5 сегментов \u00B7 \u2248 1:01"));
        // Russian picks the noun form from the last digits, not from one versus many: 21 takes the
        // singular, 5 the genitive plural, and the 3 checked above a third form.
        story.beatsCount = 21;
        QCOMPARE(versionCardMetaText(story, russian), QStringLiteral("21 сегмент \u00B7 \u2248 1:01"));
    }

    void filtering()
    {
        const QDateTime t(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
        // Deliberately out of order. "FIRST DANCE" is a day newer and must come first; the other
        // three share one instant and must follow as 3, 4, 5. The first query is only whitespace
        // and must count as no query.
        const QList<AudioStorySummary> stories{
            created(3, QStringLiteral("Café speeches"), t),
            created(1, QStringLiteral("FIRST DANCE"), t.addDays(1)),
            created(5, QStringLiteral("Teaser"), t, true),
            created(4, QStringLiteral("Same instant"), t),
        };
        // Newest first; equal instants by the identifiers' text.
        QCOMPARE(titles(filteredStories(stories, AudioStoryKindFilter::all, QStringLiteral(" \n"))),
                 (QStringList{"FIRST DANCE", "Café speeches", "Same instant", "Teaser"}));
        QCOMPARE(titles(filteredStories(stories, AudioStoryKindFilter::all, QStringLiteral("first"))),
                 QStringList{"FIRST DANCE"});
        // Matching ignores case, as the previous check shows, but not accents: "cafe" does not
        // find "Café".
        QVERIFY(filteredStories(stories, AudioStoryKindFilter::all, QStringLiteral("cafe")).isEmpty());
        QCOMPARE(titles(filteredStories(stories, AudioStoryKindFilter::shorts, {})), QStringList{"Teaser"});
        // One of the four stories is a short, which leaves three.
        QCOMPARE(filteredStories(stories, AudioStoryKindFilter::full, {}).size(), 3);
    }

    void railContentAndEquality()
    {
        Rail r;
        AudioStoryVersionsRailValues values;
        values.stories = {
            created(1, QStringLiteral("Vows"), QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC)),
            created(2, QStringLiteral("Toasts"), storyDistantPast())};
        values.selectedStoryID = id(1);
        values.strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        // Neither story is a short, so this filter hides both. The header still reports 2 because
        // it counts the stories before filtering.
        values.equalityKindFilterRawValue = QStringLiteral("shorts");
        r.rail.setValues(values);
        // Taken after the first setValues, so the checks below measure differences and do not
        // depend on how many builds the setup needed.
        const qsizetype builds = r.rail.buildCount();
        QCOMPARE(r.rail.headerText(), QStringLiteral("SCRIPTS  2"));
        QVERIFY(r.rail.showsEmptyFilter());
        QCOMPARE(r.rail.emptyFilterText(), QStringLiteral("No matching scripts."));

        // Equal values rebuild nothing; another filter or query does.
        r.rail.setValues(values);
        QCOMPARE(r.rail.buildCount(), builds);
        values.equalityKindFilterRawValue = QStringLiteral("all");
        r.rail.setValues(values);
        QCOMPARE(r.rail.buildCount(), builds + 1);
        QVERIFY(!r.rail.showsEmptyFilter());
        // All reads through this reference come before the next setValues, which can rebuild the
        // rows.
        const auto &rows = r.rail.cardRows().rows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].selected && !rows[1].selected);
        // The story was created at 09:00 and the fixture's now is 12:00, hence three hours.
        QCOMPARE(rows[0].date, QStringLiteral("3 hr. ago"));
        QCOMPARE(rows[1].date, QStringLiteral("\u2014"));

        // A present but empty progress line stays empty.
        values.isGenerating = true;
        // Assigning a null QString still leaves the optional engaged, so the text stays empty.
        // Only the reset below brings in the default wording.
        values.generationProgressLabel = QString();
        r.rail.setValues(values);
        QCOMPARE(r.rail.pendingProgressText(), QString());
        values.generationProgressLabel.reset();
        r.rail.setValues(values);
        QCOMPARE(r.rail.pendingProgressText(), QStringLiteral("Generating\u2026"));

        // Menu items by their represented objects; the blank title item and others do nothing.
        const QString card = id(2).toString(QUuid::WithoutBraces);
        // The card is named by its identifier's text without braces; the rail has to turn that
        // back into the story it puts in the signal.
        r.rail.performAction(card, QStringLiteral("audio-story-rename"));
        r.rail.performAction(card, QStringLiteral("audio-story-delete"));
        r.rail.performAction(card, QString());
        QCOMPARE(r.renamed, QList{id(2)});
        QCOMPARE(r.deleted, QList{id(2)});
        r.rail.selectStory(card);
        r.rail.createScript();
        r.rail.chooseKindFilter(QStringLiteral("full"));
        // An unknown filter value must emit nothing, so the recorder ends up holding just the full
        // filter.
        r.rail.chooseKindFilter(QStringLiteral("movies"));
        QCOMPARE(r.selected, QList{id(2)});
        QCOMPARE(r.creates, 1);
        QCOMPARE(r.filters, QList{AudioStoryKindFilter::full});
    }

    void schemeColours()
    {
        Rail r;
        // No theme has been set yet, so these are the light defaults.
        QCOMPARE(r.rail.selectedChipText(), colorFromHex(u"#FFFFFF"));
        QCOMPARE(r.rail.selectedChipBackground(), colorFromHex(u"#272727"));
        QCOMPARE(r.rail.idleCardRecipe().surfaceHex, QStringLiteral("#FFFFFF"));
        // The cards read their look from properties that announce the change.
        QSignalSpy changed(&r.rail, &AudioStoryVersionsRailPresenter::changed);
        r.rail.setThemeRawValue(QStringLiteral("dark"));
        // The whole theme switch is announced once, not once per colour. The recipes read below
        // match the dark rows of recipes_data().
        QCOMPARE(changed.count(), 1);
        QCOMPARE(r.rail.idleCardRecipe().surfaceHex, QStringLiteral("#2C2C2A"));
        QCOMPARE(r.rail.hoveredCardRecipe().surfaceHex, QStringLiteral("#34332F"));
        QCOMPARE(r.rail.selectedCardRecipe().surfaceHex, QStringLiteral("#3A241C"));
        // The selected chip inverts with the theme: light text on a dark fill becomes dark text on
        // a light fill.
        QCOMPARE(r.rail.selectedChipText(), colorFromHex(u"#272727"));
        QCOMPARE(r.rail.selectedChipBackground(), colorFromHex(u"#F8F8F4"));
        QCOMPARE(r.rail.accentWashColor(), colorFromHex(u"#4A2A22"));
    }
};

TAVLIN_TEST(AudioStoryVersionsRailTest)

} // namespace audio_story_versions_rail_test

#include "AudioStoryVersionsRailTest.moc"
