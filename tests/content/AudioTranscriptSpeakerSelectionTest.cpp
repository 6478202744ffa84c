/*
 * Checks two parts of choosing segments for a new speaker: speakerReassignmentConfirmed, which
 * decides whether an updated transcript is exactly the requested change, and the selection value,
 * which holds a source transcript and the chosen ids. The confirmation test starts from a valid
 * change and lets each named case disturb one or more of its four inputs. The selection test
 * replays a short string of steps and compares the ids left at the end. Both work on the same
 * three segments, A, B and C, labelled Anna, nobody and Bob.
 */
#include "content/AudioTranscriptSpeakerSelection.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>
#include <limits>
#include <map>

namespace audio_transcript_speaker_selection_test {

using namespace tavlin;

namespace {

const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid segmentA = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a");
const QUuid segmentB = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b");
const QUuid segmentC = QUuid::fromString(u"00000000-0000-4000-8000-00000000000c");
// Matches no segment; one case also uses it as a foreign file id.
const QUuid stranger = QUuid::fromString(u"00000000-0000-4000-8000-0000000000ff");

AudioTranscript transcript()
{
    return {file,
            {{segmentA, 0, 0.0, 1.5, QStringLiteral("Hello."), QStringLiteral("Anna")},
             {segmentB, 1, 1.5, 3.0, QStringLiteral("Yes."), std::nullopt},
             {segmentC, 2, 3.0, 4.0, QStringLiteral("Then."), QStringLiteral("Bob")}},
            {QStringLiteral("Anna"), QStringLiteral("Bob")},
            4.0};
}

// A and B moved to Carl, nothing else changed.
AudioTranscript reassigned()
{
    // The speaker list keeps only Anna and Bob, and the change still counts as confirmed.
    AudioTranscript t = transcript();
    t.segments[0].speaker = QStringLiteral("Carl");
    t.segments[1].speaker = QStringLiteral("Carl");
    return t;
}

using Change =
    std::function<void(AudioTranscript &before, AudioTranscript &updated, QSet<QUuid> &ids, QString &target)>;

// The map is built on first use and lives until the program ends, so the reference into it stays
// valid. Each entry pairs a function that edits the inputs with the expected answer.
const std::map<QString, std::pair<Change, bool>> &confirmationCases()
{
    static const std::map<QString, std::pair<Change, bool>> cases{
        {"exactly the change", {[](auto &, auto &, auto &, auto &) {}, true}},
        {"target in another normal form",
         {[](auto &, auto &updated, auto &, auto &target) {
              // Both spell the same name, once with U+00EB and once with e plus U+0308. They are
              // canonically equivalent, so the speaker counts as the target.
              updated.segments[0].speaker = updated.segments[1].speaker = QStringLiteral("Zo\u00EB");
              target = QStringLiteral("Zoe\u0308");
          },
          true}},
        {"another file", {[](auto &, auto &updated, auto &, auto &) { updated.fileID = stranger; }, false}},
        {"a segment fewer",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments.removeLast(); }, false}},
        {"empty selection",
         {[](auto &before, auto &updated, auto &ids, auto &) {
              // Undoes the change as well, so before and updated are equal and the empty selection
              // alone causes the refusal.
              updated = before;
              ids.clear();
          },
          false}},
        {"selected id not in the transcript",
         {[](auto &, auto &, auto &ids, auto &) { ids.insert(stranger); }, false}},
        {"unselected text changed",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[2].text = QStringLiteral("Than."); },
          false}},
        {"unselected speaker changed",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[2].speaker = QStringLiteral("Carl"); },
          false}},
        {"unselected speaker removed",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[2].speaker.reset(); }, false}},
        {"selected speaker absent",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[1].speaker.reset(); }, false}},
        {"selected speaker in other case",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[0].speaker = QStringLiteral("carl"); },
          false}},
        {"selected end time moved",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[0].endTime = 1.6; }, false}},
        {"selected index changed",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments[1].index = 7; }, false}},
        {"segments swapped",
         {[](auto &, auto &updated, auto &, auto &) { updated.segments.swapItemsAt(0, 1); }, false}},
        {"NaN time never matches",
         {[](auto &before, auto &updated, auto &, auto &) {
              // Both sides get the same value, yet NaN does not equal itself, so such a transcript
              // can never be confirmed.
              before.segments[2].startTime = updated.segments[2].startTime =
                  std::numeric_limits<double>::quiet_NaN();
          },
          false}},
        {"text in another normal form still equal",
         {[](auto &before, auto &updated, auto &, auto &) {
              // Unselected text is held to the same rule as names: U+00E9 and e plus U+0301 are
              // equal.
              before.segments[2].text = QStringLiteral("caf\u00E9");
              updated.segments[2].text = QStringLiteral("cafe\u0301");
          },
          true}},
    };
    return cases;
}

} // namespace

class AudioTranscriptSpeakerSelectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only the name goes into the row; the test looks up the function and the answer by it. The
    // rows run in the map's key order, not in the order written above.
    void confirmation_data()
    {
        QTest::addColumn<QString>("change");
        for (const auto &[name, entry] : confirmationCases())
            QTest::newRow(qPrintable(name)) << name;
    }
    void confirmation()
    {
        QFETCH(QString, change);
        const auto &[apply, expected] = confirmationCases().at(change);
        AudioTranscript before = transcript();
        AudioTranscript updated = reassigned();
        QSet<QUuid> ids{segmentA, segmentB};
        QString target = QStringLiteral("Carl");
        // Edits the four locals in place, so it has to run before the comparison. They are built
        // anew for each row, so no case affects another.
        apply(before, updated, ids, target);
        QCOMPARE(speakerReassignmentConfirmed(updated, before, ids, target), expected);
    }

    // Steps are separated by spaces and letters name segments, with X as an unknown id. The
    // expected text lists the chosen letters, or is "off" when no source may be left. An empty
    // text is not "off": an active selection may hold no ids.
    void selection_data()
    {
        QTest::addColumn<bool>("active");
        // t<id>: toggle, s<ids>: select, v<ids>: select visible, r=/r~/r0: reconcile
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("toggle adds") << true << "tA"
                                     << "A";
        QTest::newRow("toggle twice restores") << true << "tA tB tA"
                                               << "B";
        QTest::newRow("toggle of an unknown id") << true << "tA tX"
                                                 << "A";
        QTest::newRow("toggle without a source") << false << "tA"
                                                 << "";
        // select replaces what was chosen: C goes, A comes and the unknown X is dropped. With
        // selectVisible below, the earlier C stays.
        QTest::newRow("select keeps known ids only") << true << "tC sAX"
                                                     << "A";
        QTest::newRow("select nothing") << true << "tA s"
                                        << "";
        QTest::newRow("select without a source") << false << "sAB"
                                                 << "";
        QTest::newRow("select visible adds to what is chosen") << true << "tC vAX"
                                                               << "AC";
        QTest::newRow("select visible without a source") << false << "vAB"
                                                         << "";
        QTest::newRow("reconcile with an equal transcript") << true << "tA tB r="
                                                            << "AB";
        // Any other transcript ends the selection, even one where the chosen segment still exists.
        QTest::newRow("reconcile with another transcript") << true << "tA r~"
                                                           << "off";
        QTest::newRow("reconcile with no transcript") << true << "tA r0"
                                                      << "off";
        QTest::newRow("reconcile nothing with nothing") << false << "r0"
                                                        << "off";
    }
    void selection()
    {
        QFETCH(bool, active);
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        // Any letter other than A, B or C gives the stranger id, which the X steps use.
        const auto id = [](QChar c) {
            return c == u'A' ? segmentA : c == u'B' ? segmentB : c == u'C' ? segmentC : stranger;
        };
        AudioTranscriptSpeakerSelection selection;
        if (active)
            selection.source = transcript();
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            const QStringView rest = QStringView(step).mid(1);
            if (step.startsWith(u't')) {
                // A toggle step needs a letter, as front() must not be called on an empty view. A
                // bare "s" is fine, since it only passes an empty list.
                selection.toggle(id(rest.front()));
            } else if (step.startsWith(u's') || step.startsWith(u'v')) {
                QList<AudioTranscriptSegment> segments;
                // These segments share only their id with the source; index, times and text
                // differ. The steps can therefore work only if segments are matched by id.
                for (const QChar c : rest)
                    segments.append({id(c), 9, 0, 0, QStringLiteral("other copy"), {}});
                if (step.startsWith(u's'))
                    selection.select(segments);
                else
                    selection.selectVisible(segments);
            } else if (rest == u"=") {
                selection.reconcile(transcript());
            } else if (rest == u"~") {
                selection.reconcile(reassigned());
            } else {
                selection.reconcile(std::nullopt);
            }
        }
        if (expected == u"off") {
            QVERIFY(!selection.isActive());
            QVERIFY(selection.ids.isEmpty());
            return;
        }
        // Toggling and selecting neither switch a selection on nor off: it ends as active as it
        // began.
        QCOMPARE(selection.isActive(), active);
        QSet<QUuid> ids;
        for (const QChar c : expected)
            ids.insert(id(c));
        QCOMPARE(selection.ids, ids);
        // The source is still the transcript given at the start, not the copies passed to select.
        if (active)
            QCOMPARE(selection.source, std::optional(transcript()));
    }
};

TAVLIN_TEST(AudioTranscriptSpeakerSelectionTest)

} // namespace audio_transcript_speaker_selection_test

#include "AudioTranscriptSpeakerSelectionTest.moc"
