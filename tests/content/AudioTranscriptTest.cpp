/*
 * Checks which speaker names transcriptSpeakerNames gathers from a transcript, and when two
 * transcripts or two transcript states count as equal. The name cases run from a table: each row
 * gives a speaker list and one label per segment, the helper turns them into a transcript, and the
 * result is compared with the names that speak, the names that don't, and a flag for gaps in the
 * attribution. The equality cases start from one transcript, copy it and change a single thing per
 * copy, so a wrong result points at that one thing.
 */
#include "content/AudioTranscript.h"
#include "content/AppModelContentStates.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

namespace audio_transcript_test {

using namespace tavlin;

namespace {

using Labels = QList<std::optional<QString>>; // one entry per segment; nullopt: no speaker

// The segment ids are random on each call, so the equality tests copy one transcript instead of
// calling this twice. The duration is left unset, which transcriptEquality relies on.
AudioTranscript transcriptWith(const QStringList &speakers, const Labels &segmentLabels)
{
    AudioTranscript transcript;
    transcript.fileID = QUuid::fromString(QStringLiteral("{6B0E2C5A-6B0E-4C2A-9C51-0A6D5B1E7F11}"));
    transcript.speakers = speakers;
    qint64 index = 0;
    for (const auto &label : segmentLabels) {
        AudioTranscriptSegment segment;
        segment.id = QUuid::createUuid();
        segment.index = index;
        // Index 2 gives a segment from 2.0 to 2.5, so segments follow each other without
        // overlapping.
        segment.startTime = double(index);
        segment.endTime = double(index) + 0.5;
        segment.text = QStringLiteral("words %1").arg(index);
        segment.speaker = label;
        transcript.segments.append(segment);
        ++index;
    }
    return transcript;
}

} // namespace

// QTest pairs a test with its table by name: speakerNames runs once per row of speakerNames_data.
// Q_OBJECT in a .cpp file also needs the .moc include at the end.
class AudioTranscriptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void speakerNames_data()
    {
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<Labels>("segmentLabels");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QStringList>("silent");
        // True as soon as list and segments fail to match up: a segment without a usable label, a
        // label missing from the list, or a list entry that is blank, repeated or silent.
        QTest::addColumn<bool>("incomplete");

        const QString anna = QStringLiteral("Anna");
        QTest::newRow("nothing at all")
            << QStringList{} << Labels{} << QStringList{} << QStringList{} << false;
        QTest::newRow("listed, no segments")
            << QStringList{anna} << Labels{} << QStringList{} << QStringList{anna} << true;
        // The list entry and all four labels trim to "Anna". Tab and newline are not enough here:
        // the no-break space, U+0085 and U+2028 must go too.
        QTest::newRow("white space around a label is one speaker")
            << QStringList{QStringLiteral("\tAnna\u2028")}
            << Labels{QStringLiteral(" Anna"), QStringLiteral("Anna\n"), anna,
                      QStringLiteral("\u00A0Anna\u0085")}
            << QStringList{anna} << QStringList{} << false;
        // The second entry trims to the first, so nobody is silent, yet the repeated entry alone
        // sets the flag.
        QTest::newRow("duplicate list entry")
            << QStringList{anna, QStringLiteral(" Anna ")} << Labels{anna, anna} << QStringList{anna}
            << QStringList{} << true;
        // A blank entry sets the flag but is not reported as a silent speaker.
        QTest::newRow("blank list entry") << QStringList{anna, QStringLiteral("   ")} << Labels{anna}
                                          << QStringList{anna} << QStringList{} << true;
        QTest::newRow("segment without speaker")
            << QStringList{anna} << Labels{anna, std::nullopt} << QStringList{anna} << QStringList{} << true;
        // The label trims to nothing and counts like a missing one: no empty name appears among
        // the used speakers.
        QTest::newRow("segment with blank speaker")
            << QStringList{anna} << Labels{QStringLiteral(" \r\n"), anna} << QStringList{anna}
            << QStringList{} << true;
        QTest::newRow("used but not listed")
            << QStringList{anna} << Labels{anna, QStringLiteral("Boris")}
            << QStringList{anna, QStringLiteral("Boris")} << QStringList{} << true;
        // Silent names come out sorted, not in list order: Vera is listed before Boris but follows
        // him here.
        QTest::newRow("listed but silent")
            << QStringList{QStringLiteral("Vera"), anna, QStringLiteral("Boris")} << Labels{anna}
            << QStringList{anna} << QStringList{QStringLiteral("Boris"), QStringLiteral("Vera")} << true;
        // Capitals sort before small letters (Z is U+005A, a is U+0061), so "Zoe" precedes "anna",
        // and "Anna" and "anna" stay two speakers.
        QTest::newRow("scalar order, case kept")
            << QStringList{QStringLiteral("bob"), anna, QStringLiteral("Zoe"), QStringLiteral("anna")}
            << Labels{QStringLiteral("bob"), anna, QStringLiteral("Zoe"), QStringLiteral("anna")}
            << QStringList{anna, QStringLiteral("Zoe"), QStringLiteral("anna"), QStringLiteral("bob")}
            << QStringList{} << false;
        // UTF-16 would put the surrogate pair (U+1D49C) before U+FB01.
        QTest::newRow("order by scalars beyond the BMP")
            << QStringList{QStringLiteral("\U0001D49C"), QStringLiteral("\uFB01")}
            << Labels{QStringLiteral("\U0001D49C"), QStringLiteral("\uFB01")}
            << QStringList{QStringLiteral("\uFB01"), QStringLiteral("\U0001D49C")} << QStringList{} << false;
        // The list has the composed spelling and the segment the decomposed one. They match, and
        // the name is returned as the segment spells it.
        QTest::newRow("canonically equivalent spellings are one speaker")
            << QStringList{QStringLiteral("Ren\u00E9e")} << Labels{QStringLiteral("Rene\u0301e")}
            << QStringList{QStringLiteral("Rene\u0301e")} << QStringList{} << false;
        // Decomposed Å (A + ring) composes to U+00C5, which sorts after B.
        QTest::newRow("sorted by composed form")
            << QStringList{} << Labels{QStringLiteral("A\u030A"), QStringLiteral("B")}
            << QStringList{QStringLiteral("B"), QStringLiteral("A\u030A")} << QStringList{} << true;
    }

    void speakerNames()
    {
        QFETCH(QStringList, speakers);
        QFETCH(Labels, segmentLabels);
        QFETCH(QStringList, used);
        QFETCH(QStringList, silent);
        QFETCH(bool, incomplete);

        const TranscriptSpeakerNames names = transcriptSpeakerNames(transcriptWith(speakers, segmentLabels));
        // QStringList compares code units, so this checks the order and the exact spelling of each
        // name.
        QCOMPARE(names.usedSpeakers, used);
        QCOMPARE(names.silentSpeakers, silent);
        QCOMPARE(names.attributionIncomplete, incomplete);
    }

    void transcriptEquality()
    {
        // The {} label becomes nullopt, so segment 1 has no speaker. The blank speaker case below
        // depends on that.
        AudioTranscript base =
            transcriptWith({QStringLiteral("Ren\u00E9e")}, {QStringLiteral("Ren\u00E9e"), {}});
        base.segments[1].text = QStringLiteral("caf\u00E9");

        // Speaker list, label and text each switch to a decomposed spelling. A plain QString
        // comparison would call all three different.
        AudioTranscript decomposed = base;
        decomposed.speakers = {QStringLiteral("Rene\u0301e")};
        decomposed.segments[0].speaker = QStringLiteral("Rene\u0301e");
        decomposed.segments[1].text = QStringLiteral("cafe\u0301");
        QCOMPARE(decomposed, base);

        // Both segments are still there with their own ids and indexes; only their place in the
        // list changed, and that counts.
        AudioTranscript swapped = base;
        swapped.segments.swapItemsAt(0, 1);
        QVERIFY(swapped != base);

        // An unknown duration must stay distinct from a known duration of zero.
        AudioTranscript absentDuration = base;
        AudioTranscript zeroDuration = base;
        zeroDuration.durationSeconds = 0.0;
        QVERIFY(absentDuration != zeroDuration);
        // -0.0 and 0.0 are equal as doubles but differ in their bits, so a bytewise comparison
        // would fail here.
        AudioTranscript negativeZero = base;
        negativeZero.durationSeconds = -0.0;
        QCOMPARE(negativeZero, zeroDuration);

        AudioTranscript unattributed = base;
        unattributed.segments[0].speaker.reset();
        QVERIFY(unattributed != base);
        // An empty string is still a value, unlike nullopt. Equality keeps the two apart although
        // speakerNames treats blank and missing labels alike.
        AudioTranscript blankSpeaker = base;
        blankSpeaker.segments[1].speaker = QString();
        QVERIFY(blankSpeaker != base);
    }

    void stateEquality()
    {
        using Kind = AudioTranscriptState::Kind;
        const AudioTranscript transcript = transcriptWith({}, {});
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((AudioTranscriptState{Kind::loading, std::nullopt}),
                 (AudioTranscriptState{Kind::loading, std::nullopt}));
        for (const Kind other : {Kind::idle, Kind::loading, Kind::unavailable})
            QVERIFY((AudioTranscriptState::loaded(transcript) != AudioTranscriptState{other, std::nullopt}));
        // A stray transcript on a case without one does not make two equal states differ.
        QCOMPARE((AudioTranscriptState{Kind::unavailable, transcript}),
                 (AudioTranscriptState{Kind::unavailable, std::nullopt}));
        // For two loaded states the kind is the same, so the transcript has to decide; here only
        // its file id differs.
        AudioTranscript other = transcript;
        other.fileID = QUuid::createUuid();
        QVERIFY(AudioTranscriptState::loaded(transcript) != AudioTranscriptState::loaded(other));
    }
};

TAVLIN_TEST(AudioTranscriptTest)

} // namespace audio_transcript_test

#include "AudioTranscriptTest.moc"
