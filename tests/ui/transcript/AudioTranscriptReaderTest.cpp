/*
 * Tests the transcript reader from the bottom up: rounding and time labels, speaker colours, the
 * values that describe a row and a list, the presenter that turns list changes into redraws and
 * scrolls, and at last the QML view. Most tests fill an AudioTranscriptSegmentList, change one
 * field and compare what comes out. The presenter gets the whole list again through setList after
 * each change, updates the row model at once and asks for a scroll only after the event loop has
 * turned. Tests of scrolling therefore wait, while tests of redrawing read their signals right
 * after the call.
 */
#include "core/RoundedWholeSeconds.h"
#include "support/ContrastRatio.h"
#include "support/NamedSpeakers.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTextContrast.h"
#include "ui/transcript/AudioTranscriptDockLayout.h"
#include "ui/transcript/AudioTranscriptManualScrollObserver.h"
#include "ui/transcript/AudioTranscriptSegmentList.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>

namespace audio_transcript_reader_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Rule = WholeSecondsRoundingRule;
using ScrollEvent = AudioTranscriptManualScrollEvent;

namespace {

// Pads n with zeros to twelve decimal digits, so uuid(7) ends in 000000000007. The same n gives
// the same id everywhere, which lets a test name a quote by its number.
QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The hue of each palette slot, in degrees.
constexpr double slotHues[12] = {42, 28, 60, 78, 95, 112, 128, 18, 50, 70, 8, 38};

// A plain difference, with no wrap at 360 degrees. That holds because the slots lie between 8 and
// 128, so two of them are never more than 120 apart.
double hueDistance(int a, int b)
{
    return std::abs(slotHues[a] - slotHues[b]);
}

// The id, the index and the text all come from n, so an expectation can use any of the three. Each
// quote lasts one second; pass std::nullopt for a quote without a speaker.
AudioTranscriptSegment segment(int n, double start, std::optional<QString> speaker = QStringLiteral("Anna"))
{
    return {uuid(n), n, start, start + 1, QStringLiteral("Quote %1").arg(n), std::move(speaker)};
}

// Quote i stands at row i and starts at i × 5 seconds. Many expectations below use the row, the
// index and the id number as the same number, which is true until a quote is removed.
QList<AudioTranscriptSegment> segments(int count)
{
    QList<AudioTranscriptSegment> made;
    for (int i = 0; i < count; ++i)
        made.append(segment(i, i * 5.0));
    return made;
}

// Following and permitted, so only the active id decides the reveal request.
AudioTranscriptSegmentList followingList(QList<AudioTranscriptSegment> list, std::optional<QUuid> active)
{
    // The following state is left at its default, which is on with no return requested.
    AudioTranscriptSegmentList made;
    made.segments = std::move(list);
    made.activeID = active;
    made.permitsFollowing = true;
    return made;
}

// An event in the right window, at a point over the list but off the scroller, which covers x from
// 390 to 400. Each case then sets its own keys, deltas or place, so that one condition decides.
ScrollEvent scrollEvent(ScrollEvent::Kind kind)
{
    ScrollEvent event;
    event.kind = kind;
    event.sameWindow = true;
    event.hasWindow = true;
    event.scrollViewFrame = QRectF(0, 0, 400, 300);
    event.verticalScroller = QRectF(390, 0, 10, 300);
    event.location = QPointF(100, 100);
    return event;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return test::findQuickItem(root, name);
}

} // namespace

// No state is shared between the slots: each builds its own lists and presenters, so they may run
// alone or in any order.
class AudioTranscriptReaderTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // A result exists only for a finite value that is not negative and whose rounded form fits
    // into qint64. Everything else gives no value, not a clamped number.
    void roundedWholeSeconds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<std::optional<qint64>>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // The empty result needs the column's own type. A bare std::nullopt has another type, and
        // Qt Test refuses data that does not match its column.
        const std::optional<qint64> none;
        QTest::newRow("half away") << 2.5 << Rule::toNearestOrAwayFromZero << std::optional<qint64>(3);
        // A tie goes to the even neighbour: 2.5 down to 2, but 3.5 in the next row up to 4.
        QTest::newRow("half even") << 2.5 << Rule::toNearestOrEven << std::optional<qint64>(2);
        QTest::newRow("half even up") << 3.5 << Rule::toNearestOrEven << std::optional<qint64>(4);
        QTest::newRow("nearest") << 59.5 << Rule::toNearestOrAwayFromZero << std::optional<qint64>(60);
        QTest::newRow("down") << 59.9 << Rule::down << std::optional<qint64>(59);
        QTest::newRow("toward zero") << 59.9 << Rule::towardZero << std::optional<qint64>(59);
        QTest::newRow("up") << 1.2 << Rule::up << std::optional<qint64>(2);
        QTest::newRow("away") << 1.2 << Rule::awayFromZero << std::optional<qint64>(2);
        // Minus zero is equal to zero and so passes as 0. Minus a half is refused even where
        // rounding up would bring it to zero, so the sign of the value before rounding counts.
        QTest::newRow("negative zero") << -0.0 << Rule::down << std::optional<qint64>(0);
        QTest::newRow("negative half") << -0.5 << Rule::up << none;
        QTest::newRow("negative half nearest") << -0.5 << Rule::toNearestOrAwayFromZero << none;
        // The largest qint64 is 2^63 − 1, so 2^63 itself is the first double that does not fit.
        QTest::newRow("2^63") << std::ldexp(1.0, 63) << Rule::down << none;
        // Doubles just below 2^63 are 1024 apart. The nearest one is 2^63 − 1024, that is the
        // maximum less 1023; it is whole already, and rounding up leaves it as it is.
        QTest::newRow("rounds to 2^63") << std::nextafter(std::ldexp(1.0, 63), 0.0) << Rule::up
                                        << std::optional<qint64>(std::numeric_limits<qint64>::max() - 1023);
        QTest::newRow("infinity") << infinity << Rule::down << none;
        QTest::newRow("nan") << nan << Rule::toNearestOrEven << none;
    }

    void roundedWholeSeconds()
    {
        QFETCH(double, value);
        QFETCH(Rule, rule);
        QFETCH(std::optional<qint64>, expected);
        // The namespace is needed: inside the class the plain name finds this slot, which hides
        // the function under test.
        QCOMPARE(tavlin::roundedWholeSeconds(value, rule), expected);
    }

    // The fraction is cut off, so 65.9 shows 01:05 and not 01:06. Minutes run on past 59: 3725
    // seconds are 62 minutes and 5 seconds. A negative or non-finite start shows a dash.
    void timeLabel_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("label");
        QTest::newRow("65.9") << 65.9 << "01:05";
        QTest::newRow("hours stay minutes") << 3725.0 << "62:05";
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("negative") << -1.0 << "\u2014";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "\u2014";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "\u2014";
    }

    void timeLabel()
    {
        QFETCH(double, start);
        QFETCH(QString, label);
        QCOMPARE(audioTranscriptTimeLabel(start), label);
    }

    // The label is trimmed before it is hashed, so spaces around A change nothing, and what is
    // empty after that shares the slot of the question mark. Case is kept: A and a land in
    // different slots.
    void speakerPalette_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("slot");
        QTest::newRow("question mark") << "?" << 3;
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("blank") << " \n\t" << 3;
        QTest::newRow("A") << "A" << 5;
        QTest::newRow("a") << "a" << 1;
        QTest::newRow("spaced A") << "  A\n" << 5;
        QTest::newRow("most negative hash") << QStringLiteral("wguyvnboh\u112f") << 8;
    }

    void speakerPalette()
    {
        QFETCH(QString, label);
        QFETCH(int, slot);
        QCOMPARE(speakerPaletteIndex(label), slot);
    }

    // The expected numbers are indices into slotHues. For two diarised speakers slot 0 is 42
    // degrees and slot 6 is 128, which turns a distance of 14 into 86. Anna and Peter at 95 and 50
    // are 45 apart and stay.
    void projectSpeakersAreToldApart_data()
    {
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<QList<int>>("expected");
        // The diarisation labels hash to neighbouring slots (42 and 28 degrees): the second moves away.
        QTest::newRow("two diarised") << QStringList{u"SPEAKER_00"_s, u"SPEAKER_01"_s} << QList<int>{0, 6};
        QTest::newRow("three diarised")
            << QStringList{u"SPEAKER_02"_s, u"SPEAKER_01"_s, u"SPEAKER_00"_s} << QList<int>{3, 6, 0};
        // Far enough apart already: both keep their own slots.
        QTest::newRow("named, apart") << QStringList{u"Anna"_s, u"Peter"_s} << QList<int>{4, 8};
        // The same speaker spelled with spaces counts once.
        QTest::newRow("one speaker") << QStringList{u"SPEAKER_01"_s, u" SPEAKER_01\n"_s} << QList<int>{1, 1};
    }

    void projectSpeakersAreToldApart()
    {
        QFETCH(QStringList, speakers);
        QFETCH(QList<int>, expected);
        const SpeakerPalette palette(speakers);
        for (qsizetype i = 0; i < speakers.size(); ++i) {
            // The label goes in as it was written, with its spaces, so the lookup has to trim as
            // well as the constructor.
            QCOMPARE(palette.slot(speakers[i]), expected[i]);
            QCOMPARE(palette.color(speakers[i], TavlinTheme::dark),
                     palette.color(speakers[i].trimmed(), TavlinTheme::dark));
        }
        // The order of the list and surrounding spaces change nothing.
        QStringList reversed(speakers.rbegin(), speakers.rend());
        for (QString &speaker : reversed)
            speaker = u' ' + speaker;
        // The palette depends on the set of speakers, not on who is listed first. If the order
        // mattered, a transcript sorted differently would change its colours.
        QCOMPARE(SpeakerPalette(reversed), palette);
    }

    // Named, a speaker keeps the colour of her voice: over the transcript that now carries her name,
    // for a record that still carries the old label, and whatever colour her name alone would get.
    void aNamedSpeakerKeepsHerVoicesColour()
    {
        const QString host = u"Ведущая"_s;
        const QString guest = u"Гость"_s;
        // The reference: the two voices under their labels, before anyone has named them.
        const SpeakerPalette before({u"SPEAKER_00"_s, u"SPEAKER_01"_s});
        // The first argument lists the speakers as the transcript now shows them, the second maps
        // each voice label to its name. Through that map the palette finds the voice behind a name
        // and can keep its slot.
        const SpeakerPalette named({host, guest},
                                   test::namedSpeakers({{u"SPEAKER_00"_s, host}, {u"SPEAKER_01"_s, guest}}));
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            QCOMPARE(named.color(host, theme), before.color(u"SPEAKER_00", theme));
            QCOMPARE(named.color(guest, theme), before.color(u"SPEAKER_01", theme));
            // The old label must go on working beside the name, since both can be asked for at the
            // same time.
            QCOMPARE(named.color(u"SPEAKER_00", theme), before.color(u"SPEAKER_00", theme));
        }
        QCOMPARE(named.names().name(u"SPEAKER_01"_s), guest);
        // By the names alone the two would trade places: the fault naming used to show.
        QVERIFY(SpeakerPalette({host, guest}).color(host, TavlinTheme::light) !=
                before.color(u"SPEAKER_00", TavlinTheme::light));
    }

    void anyTwoSpeakersOfAProjectDifferInHue()
    {
        const QStringList names{u"Anna"_s,       u"Tom"_s,        u"Peter"_s,      u"Clara"_s,
                                u"Boris"_s,      u"Olga"_s,       u"Ivan"_s,       u"Maria"_s,
                                u"SPEAKER_00"_s, u"SPEAKER_01"_s, u"SPEAKER_02"_s, u"SPEAKER_03"_s,
                                u"Host"_s,       u"Guest"_s,      u"A"_s,          u"a"_s};
        // Starting j after i takes each pair once and never pairs a name with itself. Every pair
        // gets a palette of its own, as the promise holds for two speakers; with more, the twelve
        // slots run short.
        for (qsizetype i = 0; i < names.size(); ++i)
            for (qsizetype j = i + 1; j < names.size(); ++j) {
                const SpeakerPalette palette({names[i], names[j]});
                QVERIFY2(hueDistance(palette.slot(names[i]), palette.slot(names[j])) >=
                             SpeakerPalette::minimumHueDistance,
                         qPrintable(names[i] + u" and "_s + names[j]));
            }
        // A label the transcript does not hold keeps its own slot; more speakers than slots still place.
        const SpeakerPalette pair({u"SPEAKER_00"_s, u"SPEAKER_01"_s});
        QCOMPARE(pair.slot(u"SPEAKER_05"), speakerPaletteIndex(u"SPEAKER_05"));
        QCOMPARE(pair.color(u"Anna", TavlinTheme::light), speakerColor(u"Anna", TavlinTheme::light));
        // Thirty speakers cannot all have a slot of their own, so hues must repeat. What remains
        // to check is that each one still gets a valid index from 0 to 11.
        QStringList crowd;
        for (int n = 0; n < 30; ++n)
            crowd.append(u"Speaker %1"_s.arg(n));
        const SpeakerPalette crowded(crowd);
        // std::as_const keeps the range loop from detaching the list.
        for (const QString &speaker : std::as_const(crowd))
            QVERIFY(crowded.slot(speaker) >= 0 && crowded.slot(speaker) < 12);
    }

    void speakerColors()
    {
        // Stable per label and scheme, trimmed, and different between the schemes.
        QCOMPARE(speakerColor(u"Anna", TavlinTheme::light), speakerColor(u" Anna\n", TavlinTheme::light));
        QCOMPARE(speakerColor(u"Anna", TavlinTheme::dark), speakerColor(u"Anna", TavlinTheme::dark));
        QVERIFY(speakerColor(u"Anna", TavlinTheme::light) != speakerColor(u"Anna", TavlinTheme::dark));
        QVERIFY(speakerColor(u"A", TavlinTheme::light) != speakerColor(u"a", TavlinTheme::light));
        // The speaker's colour itself is opaque. Transparency comes in with the badge and the tint
        // of a row.
        QCOMPARE(speakerColor(u"Anna", TavlinTheme::light).alphaF(), 1.0f);

        // With no chroma the colour is a pure grey, so lightness 1 gives white and 0 gives black
        // whatever the hue.
        QCOMPARE(oklchColor(1, 0, 0).name(), QStringLiteral("#ffffff"));
        QCOMPARE(oklchColor(0, 0, 0).name(), QStringLiteral("#000000"));
        // Out-of-gamut channels clamp instead of wrapping; NaN becomes 0.
        const QColor vivid = oklchColor(0.7, 0.4, 30);
        // This chroma lies outside sRGB: red would exceed 1 and green would fall below 0. Both
        // must stop at the limit, as a wrapped channel would give a quite different colour.
        QCOMPARE(vivid.redF(), 1.0f);
        QCOMPARE(vivid.greenF(), 0.0f);
        QCOMPARE(oklchColor(std::numeric_limits<double>::quiet_NaN(), 0, 0).name(),
                 QStringLiteral("#000000"));
        // Slot 3 in the light table: OKLCH(0.628, 0.090, 78) is a muted ochre.
        const QColor ochre = speakerColor(u"?", TavlinTheme::light);
        // Compares the order of the channels and not their exact values, which is enough to tell
        // an ochre.
        QVERIFY(ochre.red() > ochre.green() && ochre.green() > ochre.blue());
    }

    // A speaker's name reads on its badge whatever the speaker's colour, the theme and the row's
    // tint, on any ground the list lies on; the badge and the chevron keep the speaker's own colour.
    void speakerNamesReadOnTheirBadges()
    {
        // Numbers labels upwards until each of the twelve slots has one label. The limit of 500
        // ends the search if some slot is never hit.
        QSet<int> paletteSlots;
        QStringList labels;
        for (int i = 0; paletteSlots.size() < 12 && i < 500; ++i) {
            const QString label = u"SPEAKER_%1"_s.arg(i, 2, 10, QChar(u'0'));
            if (!paletteSlots.contains(speakerPaletteIndex(label))) {
                paletteSlots.insert(speakerPaletteIndex(label));
                labels.append(label);
            }
        }
        // Without this check a slot that no label reached would go untested unnoticed.
        QCOMPARE(paletteSlots.size(), 12);
        // Two themes, twelve labels, tinted or not, and three grounds: 144 combinations, each with
        // its own row.
        for (const TavlinTheme theme : {TavlinTheme::light, TavlinTheme::dark}) {
            const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
            for (const QString &label : labels)
                for (const bool tinted : {false, true})
                    for (const QString &base : {palette.canvas, palette.surface, palette.hover}) {
                        AudioTranscriptReadableRow row;
                        row.segment = segment(1, 5, label);
                        row.colorScheme = theme;
                        row.isActive = tinted;
                        // rgb() leaves the alpha out, so the badge may be translucent as long as
                        // its hue is the speaker's.
                        QCOMPARE(row.speakerBadgeColor().rgb(), row.speakerColor().rgb());
                        // Layers are put together as they lie on the screen, from the inside out:
                        // the row's tint over the ground, then the badge over both. The text is
                        // measured against that result, not against the badge colour alone.
                        const QColor ground = composited(row.speakerBadgeColor(),
                                                         composited(row.tintColor(), colorFromHex(base)));
                        const double ratio = test::contrastRatio(row.speakerTextColor(), ground);
                        QVERIFY2(ratio >= 4.5, qPrintable(u"%1 %2 tinted %3: %4 on %5 (%6)"_s.arg(
                                                   rawValue(theme), label, QString::number(tinted),
                                                   row.speakerTextColor().name(), ground.name(),
                                                   QString::number(ratio, 'f', 2))));
                    }
        }
    }

    // Goes through one row twice, first in English, active, playing and checked, then in Russian,
    // at rest and without a speaker.
    void rowTextsAndIdentifiers()
    {
        AudioTranscriptReadableRow row;
        // Index 7 and 65 seconds: the 7 appears in each identifier and the 65 as 01:05 in each
        // spoken label.
        row.segment = segment(7, 65);
        row.isActive = true;
        row.isPlaying = true;
        row.isChecked = true;
        // Identifiers are built from the quote's index, not from its id. The view test finds its
        // items by these same strings, so a change here breaks that lookup too.
        QCOMPARE(row.checkIdentifier(), QStringLiteral("audio-transcript-check-7"));
        QCOMPARE(row.checkFrameIdentifier(), QStringLiteral("audio-transcript-check-7-frame"));
        QCOMPARE(row.rowFrameIdentifier(), QStringLiteral("audio-transcript-row-7-frame"));
        QCOMPARE(row.playIdentifier(), QStringLiteral("audio-transcript-segment-7"));
        QCOMPARE(row.playFrameIdentifier(), QStringLiteral("audio-transcript-play-7-frame"));
        QCOMPARE(row.reassignIdentifier(), QStringLiteral("audio-transcript-reassign-7"));
        QCOMPARE(row.reassignFrameIdentifier(), QStringLiteral("audio-transcript-reassign-7-frame"));
        QCOMPARE(row.textFrameIdentifier(), QStringLiteral("audio-transcript-text-7-frame"));
        QCOMPARE(row.editIdentifier(), QStringLiteral("audio-transcript-edit-7"));
        QCOMPARE(row.editFrameIdentifier(), QStringLiteral("audio-transcript-edit-7-frame"));
        QCOMPARE(row.checkFrameLabel(), QStringLiteral("selected"));
        QCOMPARE(row.playAccessibilityLabel(), QStringLiteral("Pause, 01:05"));
        QCOMPARE(row.playSymbol(), QStringLiteral("pause.fill"));
        QCOMPARE(row.checkAccessibilityLabel(), QStringLiteral("Select quote, 01:05"));
        QCOMPARE(row.editText(), QStringLiteral("Edit quote text"));
        QCOMPARE(row.reassignToolTip(), QStringLiteral("Assign another speaker to this quote"));

        // The row stays active, so the symbol changes because playing has stopped and for no other
        // reason.
        row.isPlaying = false;
        row.isChecked = false;
        row.locale = TavlinPresentationLocale::ru;
        row.segment.speaker.reset();
        QCOMPARE(row.checkFrameLabel(), QStringLiteral("unselected"));
        QCOMPARE(row.playAccessibilityLabel(), QStringLiteral("Слушать реплику, 01:05"));
        QCOMPARE(row.playSymbol(), QStringLiteral("play.fill"));
        QCOMPARE(row.checkAccessibilityLabel(), QStringLiteral("Выбрать реплику, 01:05"));
        QCOMPARE(row.editText(), QStringLiteral("Править текст реплики"));
        QCOMPARE(row.reassignToolTip(), QStringLiteral("Назначить другого спикера этой реплике"));
        QCOMPARE(row.speakerName(), QStringLiteral("Неизвестный спикер"));
        // Without a speaker there is no label to hash, so the row takes the theme's secondary text
        // colour. The scheme was not set, and light is the default.
        QCOMPARE(row.speakerColor(),
                 colorFromHex(TavlinThemePalette::palette(TavlinTheme::light).secondaryText));
        row.isPlaying = true;
        QCOMPARE(row.playAccessibilityLabel(), QStringLiteral("Пауза, 01:05"));

        // The divider is fixed per theme, so setting the scheme on the same row is enough to
        // change it.
        QCOMPARE(row.dividerColor(), colorFromHex(u"#e7e4d9"));
        row.colorScheme = TavlinTheme::dark;
        QCOMPARE(row.dividerColor(), colorFromHex(u"#3a3a36"));

        AudioTranscriptSegmentList list;
        QCOMPARE(list.emptyText(), QStringLiteral("No matching quotes"));
        list.locale = TavlinPresentationLocale::ru;
        QCOMPARE(list.emptyText(), QStringLiteral("Нет подходящих реплик"));
    }

    void rowDerivation()
    {
        // The callbacks below write into these lists by reference, so they are declared before the
        // list and its rows and outlive both.
        QList<QUuid> toggled;
        QList<qint64> played, reassigned, edited;
        AudioTranscriptSegmentList list;
        // Each row gets one state of its own: the first is checked, the second active, the third
        // selected and without a speaker. That shows which state causes which look.
        list.segments = {segment(0, 0), segment(1, 5), segment(2, 10, std::nullopt)};
        list.activeID = uuid(1);
        list.selectedID = uuid(2);
        list.checkedIDs = {uuid(0)};
        list.isPlaying = true;
        list.isAvailable = true;
        // canReassign stays off although a reassign callback is set further down.
        list.canEdit = true;
        list.isSelecting = true;
        list.toggleSelection = [&](const QUuid &id) { toggled.append(id); };
        list.play = [&](const AudioTranscriptSegment &s) { played.append(s.index); };
        list.reassign = [&](const AudioTranscriptSegment &s) { reassigned.append(s.index); };
        list.edit = [&](const AudioTranscriptSegment &s) { edited.append(s.index); };

        const auto rows = list.rows(TavlinTheme::dark);
        QCOMPARE(rows.size(), std::size_t(3));
        // Only the active row plays; a checked row is tinted without the active bar.
        QCOMPARE(rows[0].playSymbol(), QStringLiteral("play.fill"));
        QCOMPARE(rows[1].playSymbol(), QStringLiteral("pause.fill"));
        QCOMPARE(rows[2].playSymbol(), QStringLiteral("play.fill"));
        QVERIFY(rows[0].isChecked && rows[0].isTinted() && !rows[0].showsActiveBar());
        QVERIFY(rows[1].isActive && rows[1].showsActiveBar() && !rows[1].isChecked);
        QVERIFY(rows[2].isSelected && rows[2].isTinted() && !rows[2].isActive);
        // QColor stores its channels as 16-bit integers, so 0.08 does not come back exactly and
        // needs a tolerance.
        QVERIFY(qAbs(rows[0].tintColor().alphaF() - 0.08f) < 0.001f);
        for (const auto &row : rows)
            QVERIFY(row.isAvailable && row.canEdit && !row.canReassign && row.isSelecting);
        QCOMPARE(rows[2].speakerName(), QStringLiteral("Unknown speaker"));
        QCOMPARE(rows[0].speakerColor(), speakerColor(u"Anna", TavlinTheme::dark));

        // A filtered list colours its rows by the whole transcript's speakers.
        AudioTranscriptSegmentList filtered;
        filtered.segments = {segment(9, 0, u"SPEAKER_01"_s)};
        filtered.speakerPalette = SpeakerPalette({u"SPEAKER_00"_s, u"SPEAKER_01"_s});
        // SPEAKER_01 alone would keep its own slot. In the palette of both speakers it has been
        // moved away from SPEAKER_00, and the filtered list must show it there, or colours would
        // jump while filtering.
        const QColor moved = filtered.rows(TavlinTheme::dark)[0].speakerColor();
        QCOMPARE(moved, filtered.speakerPalette.color(u"SPEAKER_01", TavlinTheme::dark));
        QVERIFY(moved != speakerColor(u"SPEAKER_01", TavlinTheme::dark));
        // Named, the row's speaker reads as the editor named her, in the colour she had.
        filtered.speakerPalette = SpeakerPalette({u"SPEAKER_00"_s, u"SPEAKER_01"_s},
                                                 test::namedSpeakers({{u"SPEAKER_01"_s, u"Гость"_s}}));
        QCOMPARE(filtered.rows(TavlinTheme::dark)[0].speakerName(), u"Гость"_s);
        QCOMPARE(filtered.rows(TavlinTheme::dark)[0].speakerColor(), moved);

        // Each row has bound its own id or quote into the callbacks, so they take no argument.
        rows[2].toggleSelection();
        rows[1].play();
        // The call goes through although canReassign is off. The row's flag tells what to show and
        // does not block the callback.
        rows[0].reassign();
        rows[2].edit();
        QCOMPARE(toggled, QList<QUuid>{uuid(2)});
        QCOMPARE(played, QList<qint64>{1});
        QCOMPARE(reassigned, QList<qint64>{0});
        QCOMPARE(edited, QList<qint64>{2});
    }

    void equalities()
    {
        AudioTranscriptSegmentList base = followingList(segments(3), uuid(1));
        AudioTranscriptSegmentList other = base;
        other.play = [](const AudioTranscriptSegment &) {};
        other.manualScroll = [] {};
        // reduceMotion and its override affect how a scroll runs, not what the rows show, so they
        // take no part in the comparison.
        other.reduceMotion = true;
        other.reduceMotionOverride = false;
        QVERIFY(base == other); // callbacks and environment are not compared

        const QList<std::function<void(AudioTranscriptSegmentList &)>> changes{
            [](auto &l) { l.segments[1].text = QStringLiteral("edited"); },
            [](auto &l) { l.activeID = uuid(2); },
            [](auto &l) { l.selectedID = uuid(2); },
            [](auto &l) { l.isPlaying = true; },
            [](auto &l) { l.isAvailable = true; },
            [](auto &l) { l.canEdit = true; },
            [](auto &l) { l.canReassign = true; },
            [](auto &l) { l.isSelecting = true; },
            [](auto &l) { l.checkedIDs.insert(uuid(0)); },
            [](auto &l) { l.locale = TavlinPresentationLocale::ru; },
            [](auto &l) { l.following.isFollowing = false; },
            [](auto &l) { l.following.returnRequest = 1; },
            [](auto &l) { l.permitsFollowing = false; },
        };
        // Each change starts from a fresh copy of the base, so that one difference alone must be
        // noticed. The number in the message is the position of the failing change in the list
        // above.
        for (qsizetype i = 0; i < changes.size(); ++i) {
            AudioTranscriptSegmentList changed = base;
            changes[i](changed);
            QVERIFY2(!(changed == base), qPrintable(QString::number(i)));
        }

        AudioTranscriptReadableRow row = base.row(base.segments[0], TavlinTheme::light);
        AudioTranscriptReadableRow dark = base.row(base.segments[0], TavlinTheme::dark);
        dark.play = [] {};
        // Rows compare equal across themes, and their callbacks do not count either. Comparing
        // rows therefore cannot reveal a change of theme; code that redraws has to look at the
        // theme separately.
        QVERIFY(row == dark);
        dark.isChecked = true;
        QVERIFY(!(row == dark));
    }

    // A request needs all three at once: following is on, it is permitted, and the active quote is
    // in the list. The last row has an active id, but no quote among the three carries it.
    void revealRequest_data()
    {
        QTest::addColumn<bool>("isFollowing");
        QTest::addColumn<bool>("permits");
        QTest::addColumn<std::optional<QUuid>>("active");
        QTest::addColumn<bool>("present");
        QTest::newRow("following") << true << true << std::optional<QUuid>(uuid(2)) << true;
        QTest::newRow("not following") << false << true << std::optional<QUuid>(uuid(2)) << false;
        QTest::newRow("not permitted") << true << false << std::optional<QUuid>(uuid(2)) << false;
        QTest::newRow("no active") << true << true << std::optional<QUuid>() << false;
        QTest::newRow("active not listed") << true << true << std::optional<QUuid>(uuid(9)) << false;
    }

    void revealRequest()
    {
        QFETCH(bool, isFollowing);
        QFETCH(bool, permits);
        QFETCH(std::optional<QUuid>, active);
        QFETCH(bool, present);
        AudioTranscriptSegmentList list = followingList(segments(3), active);
        // The 4 is an arbitrary count of returns. It must come through unchanged, as a new count
        // is what makes a request new when the target stays the same.
        list.following = {isFollowing, 4};
        list.permitsFollowing = permits;
        const auto request = list.revealRequest();
        QCOMPARE(request.has_value(), present);
        if (present) {
            // Reading the active id here relies on the table: wherever a request is expected, the
            // id is set.
            QCOMPARE(request->targetID, *active);
            QCOMPARE(request->returnRequest, quint64(4));
            QCOMPARE(request->segments, list.segments);
        }
    }

    // The override wins when it is set, otherwise the system setting decides. Animation is the
    // opposite of the result: override off with the setting on still animates.
    void following_data()
    {
        QTest::addColumn<std::optional<bool>>("override");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("animated");
        QTest::newRow("default") << std::optional<bool>() << false << true;
        QTest::newRow("setting") << std::optional<bool>() << true << false;
        QTest::newRow("override on") << std::optional<bool>(true) << false << false;
        QTest::newRow("override off") << std::optional<bool>(false) << true << true;
    }

    void following()
    {
        // A variable may be called override, as the word is special only after a member function's
        // declarator.
        QFETCH(std::optional<bool>, override);
        QFETCH(bool, setting);
        QFETCH(bool, animated);
        int manualScrolls = 0;
        AudioTranscriptSegmentListPresenter presenter;
        // The signal carries the row number and whether to animate.
        QSignalSpy reveals(&presenter, &AudioTranscriptSegmentListPresenter::revealRow);
        AudioTranscriptSegmentList list = followingList(segments(5), uuid(1));
        list.reduceMotion = setting;
        list.reduceMotionOverride = override;
        list.manualScroll = [&] { ++manualScrolls; };

        // Two changes within one turn: only the second scrolls, and only after the turn.
        presenter.setList(list);
        list.activeID = uuid(3);
        presenter.setList(list);
        // Nothing may be sent inside setList itself. A direct signal would scroll for the first
        // list and again for the second.
        QCOMPARE(reveals.size(), 0);
        QTRY_COMPARE(reveals.size(), 1);
        // Row 3 is the quote with uuid(3). Taking the signal out empties the spy, so each later
        // step counts from zero again.
        QCOMPARE(reveals.takeFirst(), (QVariantList{3, animated}));

        // A search stops the following without changing the state; clearing it scrolls back.
        list.permitsFollowing = false;
        list.activeID = uuid(4);
        presenter.setList(list);
        // Lets the event loop run so that a wrongly queued scroll would arrive. Checking at once
        // would pass even with one pending.
        QTest::qWait(20);
        QCOMPARE(reveals.size(), 0);
        // The active quote changed while following was not permitted. The scroll after the search
        // goes to where playback is now, row 4, and not to the last row revealed.
        list.permitsFollowing = true;
        presenter.setList(list);
        QTRY_COMPARE(reveals.size(), 1);
        QCOMPARE(reveals.takeFirst().at(0).toInt(), 4);

        // A manual scroll: the stage stops following and the list stays put.
        presenter.reportManualScroll();
        QCOMPARE(manualScrolls, 1);
        list.following.isFollowing = false;
        presenter.setList(list);
        list.activeID = uuid(2);
        presenter.setList(list);
        QTest::qWait(20);
        QCOMPARE(reveals.size(), 0);

        // The return brings the active quote back even when it did not change.
        list.following = {true, list.following.returnRequest + 1};
        presenter.setList(list);
        QTRY_COMPARE(reveals.size(), 1);
        QCOMPARE(reveals.takeFirst().at(0).toInt(), 2);
        // The same list once more, with the same return count, must not scroll again.
        presenter.setList(list);
        QTest::qWait(20);
        QCOMPARE(reveals.size(), 0);

        // A superseded request never scrolls, even when the later one has nothing to show.
        list.activeID = uuid(0);
        presenter.setList(list);
        // The list becomes empty before the event loop turns. The scroll queued for row 0 has to
        // be dropped, as that row no longer exists.
        list.segments = {};
        presenter.setList(list);
        QTest::qWait(20);
        QCOMPARE(reveals.size(), 0);
    }

    void rowsRedrawOnlyWhatChanged()
    {
        AudioTranscriptSegmentListPresenter presenter;
        // The presenter keeps one row model for its whole life. The spies are attached once and
        // would miss later changes if setList replaced it.
        AudioTranscriptRowListModel &rows = *presenter.rowModel();
        AudioTranscriptSegmentList list = followingList(segments(4), uuid(1));
        presenter.setList(list);
        QCOMPARE(rows.rowCount(), 4);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

        list.activeID = uuid(2);
        presenter.setList(list);
        // The row that loses the mark and the row that gains it, each with a signal of its own and
        // the lower row first.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changed.at(1).at(0).value<QModelIndex>().row(), 2);

        // New callbacks alone redraw nothing, yet the controls reach them.
        changed.clear();
        QList<qint64> played;
        // Playback has to be available, or the presenter would ignore the play calls below. This
        // changes all the rows, so the signals are cleared once more before the real check.
        list.isAvailable = true;
        presenter.setList(list);
        changed.clear();
        // The new list is equal to the old one because callbacks are not compared. The presenter
        // must still take it over, or the buttons would call an outdated function.
        list.play = [&](const AudioTranscriptSegment &s) { played.append(s.index); };
        presenter.setList(list);
        QCOMPARE(changed.size(), 0);
        presenter.play(3);
        // There is no quote 9 among the four, so the call is ignored.
        presenter.play(9);
        QCOMPARE(played, QList<qint64>{3});
        list.isAvailable = false;
        presenter.setList(list);
        presenter.play(3); // a disabled play button does nothing
        QCOMPARE(played, QList<qint64>{3});

        list.segments.removeAt(0);
        presenter.setList(list);
        // Removing a quote shifts the rows after it, and the model answers with one reset. Row 0
        // then shows quote 1.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.data(rows.index(0), AudioTranscriptRowListModel::PlayIdentifierRole).toString(),
                 QStringLiteral("audio-transcript-segment-1"));
    }

    // In a long transcript each change redraws exactly the rows it touches, and only a change
    // every row shares redraws them all.
    void changesRedrawOnlyTheRowsTheyTouch_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<int>>("redrawn"); // rows signalled, in order; empty: every row
        // Playing belongs to the active row alone. When it moves on, two rows change; when
        // playback pauses, just row 10, as the others show the play symbol already.
        QTest::newRow("the playing quote moves on") << 0 << QList<int>{10, 11};
        QTest::newRow("playback pauses") << 1 << QList<int>{10};
        QTest::newRow("another quote is selected") << 2 << QList<int>{10, 500};
        QTest::newRow("a quote is checked") << 3 << QList<int>{7};
        // Whether the list follows playback appears in no row, so no row is signalled.
        QTest::newRow("following stops") << 4 << QList<int>{};
        QTest::newRow("playback becomes unavailable") << 5 << QList<int>{-1};
    }

    void changesRedrawOnlyTheRowsTheyTouch()
    {
        QFETCH(int, change);
        QFETCH(QList<int>, redrawn);
        // A long list, so that redrawing too much would show clearly in the number of signals.
        constexpr int count = 20000;
        AudioTranscriptSegmentListPresenter presenter;
        AudioTranscriptRowListModel &rows = *presenter.rowModel();
        AudioTranscriptSegmentList list = followingList(segments(count), uuid(10));
        list.following.isFollowing = true;
        // The list starts out playing and available, with row 10 both active and selected. The
        // cases that pause, select another quote or make playback unavailable thus have something
        // to change.
        list.isPlaying = true;
        list.isAvailable = true;
        list.selectedID = uuid(10);
        presenter.setList(list);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

        switch (change) {
        case 0:
            list.activeID = uuid(11);
            break;
        case 1:
            list.isPlaying = false;
            break;
        case 2:
            list.selectedID = uuid(500);
            break;
        case 3:
            list.checkedIDs.insert(uuid(7));
            break;
        case 4:
            list.following.isFollowing = false;
            break;
        case 5:
            list.isAvailable = false;
            break;
        }
        presenter.setList(list);

        // A reset would also bring the right rows to the view, but it would rebuild them all.
        QCOMPARE(reset.size(), 0);
        QList<int> signalled;
        for (const QList<QVariant> &signal : std::as_const(changed))
            signalled.append(signal.at(0).value<QModelIndex>().row());
        // A lone −1 marks the change shared by every row, and then each of the 20000 rows sends
        // its own signal. Any other list, an empty one too, is compared as it stands: empty means
        // that no row was signalled.
        if (redrawn == QList<int>{-1})
            QCOMPARE(signalled.size(), count);
        else
            QCOMPARE(signalled, redrawn);
        // What the view shows is what a full rebuild would show.
        const std::vector<AudioTranscriptReadableRow> rebuilt = list.rows(presenter.theme());
        QVERIFY(rows.rows() == rebuilt);
    }

    // Three kinds of input count as a manual scroll: a wheel with some movement over the list, a
    // press on the scroller, and a scrolling key while the list has the focus. The rows change one
    // condition at a time.
    void manualScrollDecision_data()
    {
        QTest::addColumn<ScrollEvent>("event");
        QTest::addColumn<bool>("manual");
        using Kind = ScrollEvent::Kind;
        using Focus = ScrollEvent::Focus;
        // By default the pointer is at (100, 100), inside the 400 × 300 frame.
        auto wheel = [](double dx, double dy, QPointF at = {100, 100}) {
            ScrollEvent event = scrollEvent(Kind::scrollWheel);
            event.deltaX = dx;
            event.deltaY = dy;
            event.location = at;
            return event;
        };
        auto key = [](int code, Focus focus) {
            ScrollEvent event = scrollEvent(Kind::keyDown);
            event.key = code;
            event.focus = focus;
            return event;
        };
        auto click = [](QPointF at) {
            ScrollEvent event = scrollEvent(Kind::leftMouseDown);
            event.location = at;
            return event;
        };
        QTest::newRow("wheel over list") << wheel(0, -3) << true;
        QTest::newRow("horizontal wheel") << wheel(2, 0) << true;
        // NaN is unequal to zero, so it passes as movement.
        QTest::newRow("nan delta") << wheel(std::numeric_limits<double>::quiet_NaN(), 0) << true;
        // x = 500 lies to the right of the frame.
        QTest::newRow("wheel elsewhere") << wheel(0, -3, {500, 100}) << false;
        QTest::newRow("zero deltas") << wheel(0, 0) << false;
        ScrollEvent otherWindow = wheel(0, -3);
        otherWindow.sameWindow = false;
        QTest::newRow("other window") << otherWindow << false;
        ScrollEvent noScrollView = wheel(0, -3);
        noScrollView.scrollViewFrame.reset();
        QTest::newRow("no scroll view") << noScrollView << false;
        // x = 395 falls within the scroller's strip, while the next row's x = 100 is inside the
        // list but beside the strip. A press on a quote is not a scroll.
        QTest::newRow("click on scroller") << click({395, 50}) << true;
        QTest::newRow("click on row") << click({100, 50}) << false;
        QTest::newRow("down in list") << key(Qt::Key_Down, Focus::scrollView) << true;
        QTest::newRow("home in list") << key(Qt::Key_Home, Focus::scrollView) << true;
        // In a text editor the same key moves the cursor, so the focus matters as much as the key.
        QTest::newRow("down in editor") << key(Qt::Key_Down, Focus::editableText) << false;
        QTest::newRow("page down outside") << key(Qt::Key_PageDown, Focus::elsewhere) << false;
        QTest::newRow("no focus") << key(Qt::Key_PageUp, Focus::none) << false;
        // The list has the focus, but Return does not scroll.
        QTest::newRow("return") << key(Qt::Key_Return, Focus::scrollView) << false;
        QTest::newRow("other") << scrollEvent(Kind::other) << false;
    }

    void manualScrollDecision()
    {
        QFETCH(ScrollEvent, event);
        QFETCH(bool, manual);
        QCOMPARE(AudioTranscriptManualScrollObserver::isManualScroll(event), manual);
    }

    void dockLayout()
    {
        const AudioTranscriptDockLayout layout{8};
        const std::vector<QSizeF> three(3, QSizeF(80, 20));
        // Two children take 80 + 8 + 80 = 168 of 200 points, and a third would need 256, so it
        // opens a second row. The height is 20 + 8 + 20 = 48.
        QCOMPARE(layout.sizeThatFits(200.0, three), QSizeF(200, 48));
        using Placement = AudioTranscriptDockLayout::Placement;
        // The very last child goes to the right edge: 200 − 80 = 120. The others follow one
        // another from the left.
        QCOMPARE(layout.placeSubviews(QRectF(0, 0, 200, 48), three),
                 (std::vector<Placement>{{{0, 0}, {80, 20}}, {{88, 0}, {80, 20}}, {{120, 28}, {80, 20}}}));
        // Unspecified width: one spacing per child, all in one row.
        QCOMPARE(layout.sizeThatFits(std::nullopt, three), QSizeF(264, 20));

        // A child wider than the width still opens its row; shorter children are centred.
        const std::vector<QSizeF> mixed{{300, 30}, {40, 10}, {40, 20}};
        // The answer is the offered width, although the first child is 300 wide and sticks out.
        // The height is 30 + 8 + 20 = 58.
        QCOMPARE(layout.sizeThatFits(100.0, mixed), QSizeF(100, 58));
        // The second row starts at 30 + 8 = 38 and is 20 high, so the child of height 10 sits 5
        // lower, at 43. The last child ends at the right edge, 10 + 100 = 110, and so starts at
        // 70.
        QCOMPARE(layout.placeSubviews(QRectF(10, 0, 100, 58), mixed),
                 (std::vector<Placement>{{{10, 0}, {300, 30}}, {{10, 43}, {40, 10}}, {{70, 38}, {40, 20}}}));
        QVERIFY(layout.placeSubviews(QRectF(0, 0, 100, 0), {}).empty());
    }

    void view()
    {
        int manualScrolls = 0;
        // Declared before the engine and the item, so it is destroyed after them. The item holds a
        // pointer to it.
        AudioTranscriptSegmentListPresenter presenter;
        AudioTranscriptSegmentList list;
        list.manualScroll = [&] { ++manualScrolls; };
        list.isSelecting = true;
        presenter.setList(list);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nAudioTranscriptSegmentList { width: 400; height: 300 }\n",
                          QUrl());
        // Shows the QML error text if the import or the type cannot be loaded.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The presenter is passed in during creation, so the item's bindings find it when they
        // first run.
        std::unique_ptr<QQuickItem> feed(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}})));
        QVERIFY2(feed, qPrintable(component.errorString()));
        QQuickWindow window;
        // The window is 200 points wider than the list, which leaves room for the wheel event
        // outside it.
        window.resize(600, 300);
        // Sets the visual parent and not the owner; the unique_ptr still deletes the item.
        feed->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto item = [&](const QString &name) { return findItem(feed.get(), name); };

        QCOMPARE(feed->objectName(), QStringLiteral("audio-transcript-feed"));
        QVERIFY(item("audio-transcript-document-viewport"));
        // A presenter with an empty list shows the text for no matches.
        QVERIFY(item("audio-transcript-empty")->isVisible());
        QCOMPARE(item("audio-transcript-empty")->property("text").toString(),
                 QStringLiteral("No matching quotes"));

        // The assignment replaces the whole list, so the callback and the selecting flag have to
        // be set again.
        list = followingList(segments(60), uuid(0));
        list.manualScroll = [&] { ++manualScrolls; };
        list.isSelecting = true;
        list.checkedIDs = {uuid(1)};
        list.isPlaying = true;
        // Without animation the list jumps, so the position can be measured below as soon as the
        // row exists.
        list.reduceMotion = true;
        presenter.setList(list);
        // Waits for the view to create its rows. The checks after it look the items up directly
        // and rely on this.
        QTRY_VERIFY(item("audio-transcript-segment-1"));
        QVERIFY(!item("audio-transcript-empty")->isVisible());
        QVERIFY(!item("audio-transcript-segment-59")); // built lazily
        QVERIFY(item("audio-transcript-row-1-frame"));
        QVERIFY(item("audio-transcript-text-1-frame"));
        QVERIFY(!item("audio-transcript-edit-1")->isVisible());
        QCOMPARE(item("audio-transcript-check-1-frame")->property("accessibilityLabel").toString(),
                 QStringLiteral("selected"));
        QCOMPARE(item("audio-transcript-check-2-frame")->property("accessibilityLabel").toString(),
                 QStringLiteral("unselected"));
        // Row 0 is the active one and therefore shows pause; row 1 shows play although the list as
        // a whole is playing.
        QCOMPARE(item("audio-transcript-segment-0-symbol")->property("symbol").toString(),
                 QStringLiteral("pause.fill"));
        QCOMPARE(item("audio-transcript-segment-1-symbol")->property("symbol").toString(),
                 QStringLiteral("play.fill"));
        // isAvailable was never turned on, so the button is there but disabled.
        QVERIFY(!item("audio-transcript-segment-1")->isEnabled());

        // A new active quote far down is centred once the event loop turns.
        auto *listView = item("audio-transcript-list");
        list.activeID = uuid(40);
        presenter.setList(list);
        QTRY_VERIFY(item("audio-transcript-segment-40"));
        QQuickItem *active = item("audio-transcript-row-40-frame");
        // Translates the row into the coordinates of the visible list, where 0 is its upper edge
        // whatever has been scrolled.
        const QRectF frame = active->mapRectToItem(listView, QRectF(0, 0, active->width(), active->height()));
        // Asks that the whole row is inside the visible part, clear of both edges. The exact
        // middle is not required.
        QVERIFY2(frame.top() > 0 && frame.bottom() < listView->height(),
                 qPrintable(QString::number(frame.top())));

        // Wheel input over the list counts as a manual scroll; over the rest of the window it does not.
        auto wheel = [&](QPointF at, QPoint delta) {
            // The movement goes in as the angle delta, with the pixel delta left empty, as an
            // ordinary mouse wheel sends it.
            QWheelEvent event(at, window.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent delivers before it returns, so the counter can be read without waiting.
            QCoreApplication::sendEvent(&window, &event);
        };
        wheel({100, 100}, {0, -120});
        QCOMPARE(manualScrolls, 1);
        // Outside the list, then over it without any movement: neither raises the count.
        wheel({500, 100}, {0, -120});
        wheel({100, 100}, {0, 0});
        QCOMPARE(manualScrolls, 1);
    }
};

TAVLIN_TEST(AudioTranscriptReaderTest)

} // namespace audio_transcript_reader_test

#include "AudioTranscriptReaderTest.moc"
