/*
 * Reduces a timeline reading to comparable text for each clip and reports where two readings of
 * one cut differ. Facts are keyed by the medium's bare name and the clip's first frame on the
 * sequence, which lets documents of both dialects meet on the same keys. The comparisons walk one
 * side and look up the other, so a clip placed by just one reading is passed over. The list of
 * cuts supplies document pairs with the timecodes their media should have, and the rate check
 * holds a reading against those timecodes.
 */
#include "support/ClipSourceFacts.h"

#include "content/SequenceTimecode.h"
#include "support/TestPaths.h"

#include <cmath>

namespace tavlin::test {

using namespace Qt::StringLiterals;

namespace {

// Drops the folders and a short extension, so "media/Cam A.mov" and "Cam A" give the same key.
QString mediumKey(const QString &name)
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // An extension may be four characters at most, dot not counted: "Recorder_1.wav" loses ".wav",
    // while "Take 1.interview" stays whole. A dot in first place is kept, since cutting there
    // would leave an empty name.
    return dot > 0 && last.size() - dot <= 5 ? last.first(dot) : last;
}

std::optional<SequenceTimecode> timecodeOf(const TimelinePreviewClip &clip)
{
    // A frame number means nothing without its rate. Rates that are not finite or lie below 1 are
    // refused before the rounding below, which could otherwise yield a meaningless or zero count
    // of frames a second.
    if (!clip.sourceTimecodeFrame || !clip.sourceTimecodeFPS || !std::isfinite(*clip.sourceTimecodeFPS) ||
        *clip.sourceTimecodeFPS < 1)
        return std::nullopt;
    const double fps = *clip.sourceTimecodeFPS;
    // Labels count whole frames, so 23.976 counts in 24 and 59.94 in 60. The drop-frame flag is
    // believed only at a rate that has such labels, which is asked of the exact rate and not the
    // rounded one.
    return SequenceTimecode{*clip.sourceTimecodeFrame, std::llround(fps),
                            clip.sourceTimecodeDropFrame.value_or(false) &&
                                SequenceTimecode::labelsDropFrame(fps)};
}

} // namespace

ClipSourceFacts clipSourceFacts(const TimelinePreviewResponse &response)
{
    ClipSourceFacts facts;
    for (const TimelinePreviewClip &clip : response.clips) {
        // Without a name or a place on the sequence there is no key to compare under.
        if (!clip.sourceName || clip.startFrames < 0)
            continue;
        const std::optional<SequenceTimecode> timecode = timecodeOf(clip);
        const QString label = timecode ? SequenceTimecode::text(timecode->clockLabel(), timecode->dropFrame)
                                       : QStringLiteral("none");
        // A missing speed and one within a millionth of 1 both read as 100 %. Others keep four
        // significant digits: 0.5 gives "50 %", and a conform at 1.001 gives "100.1 %".
        const QString speed = clip.speed && std::abs(*clip.speed - 1) > 1e-6
                                  ? QString::asprintf("%.4g %%", *clip.speed * 100)
                                  : QStringLiteral("100 %");
        const QString key = mediumKey(*clip.sourceName) + u" @ "_s + QString::number(clip.startFrames);
        // The order and the separator matter: sourceFactDisagreements splits on them to take the
        // label off the front. An absent angle leaves an empty last part, so the number of parts
        // stays the same.
        const QString fact = label + u" · "_s + speed + u" · "_s + clip.angle.value_or(QString());
        // Several clips can share a key, such as the picture and sound items of one medium. This
        // has to come before the insert, which replaces the earlier fact; after a contradiction
        // the later one is kept.
        if (const auto known = facts.byClip.constFind(key);
            known != facts.byClip.constEnd() && *known != fact)
            facts.contradictions.append(key + u": "_s + *known + u" and "_s + fact);
        facts.byClip.insert(key, fact);
        if (timecode)
            facts.inFrames.insert(key, clip.inFrames);
    }
    return facts;
}

QStringList inPointDisagreements(const ClipSourceFacts &one, const ClipSourceFacts &other)
{
    QStringList disagreements;
    for (auto in = one.inFrames.cbegin(); in != one.inFrames.cend(); ++in)
        if (const auto twin = other.inFrames.constFind(in.key());
            twin != other.inFrames.cend() && *twin != *in)
            disagreements.append(u"%1: from frame %2 against %3"_s.arg(in.key()).arg(*in).arg(*twin));
    // A QHash is walked in no fixed order, so sorting keeps the report the same from run to run.
    disagreements.sort();
    return disagreements;
}

QStringList sourceFactDisagreements(const ClipSourceFacts &one, const ClipSourceFacts &other, int *compared)
{
    QStringList disagreements;
    *compared = 0;
    for (auto fact = one.byClip.cbegin(); fact != one.byClip.cend(); ++fact) {
        const auto twin = other.byClip.constFind(fact.key());
        if (twin == other.byClip.cend())
            continue;
        // Counted for each clip found on both sides, so a caller can tell full agreement from two
        // readings that share no clip at all.
        ++*compared;
        // A medium one document gives a timecode and the other none (a file it writes without one)
        // is compared by its speed and angle alone.
        const QString label = fact->section(u" · "_s, 0, 0);
        const QString twinLabel = twin->section(u" · "_s, 0, 0);
        const bool named = label != u"none"_s && twinLabel != u"none"_s;
        // With a label on both sides the whole facts must match; otherwise the part after the
        // label decides. "10:00:00:00 · 100 % · " agrees with "none · 100 % · " but not with "none
        // · 50 % · ".
        if (named ? *twin != *fact : twin->section(u" · "_s, 1) != fact->section(u" · "_s, 1))
            disagreements.append(fact.key() + u": "_s + *fact + u" against "_s + *twin);
    }
    disagreements.sort();
    return disagreements;
}

QList<SameCut> sameCutsOfTheOverview()
{
    QList<SameCut> cuts;
    // Both names of a pair must be in the editor's table, because the lookups are dereferenced at
    // once. The timecodes are taken from the Final Cut entry and stand for both documents.
    for (const auto &[finalCut, xmeml] : sameCutInBothDialects()) {
        const EditorPlays *plays = editorPlaysOf(finalCut);
        cuts.append({editorPlaysDocumentPath(*plays), editorPlaysDocumentPath(*editorPlaysOf(xmeml)),
                     plays->timecodes});
    }
    const auto overview = [](const QString &name) { return fixturePath(u"timelines/overview/"_s + name); };
    // These documents lie in another folder than the table's structures, so their timecodes are
    // written out here. The number is the whole count of frames a second and the first flag the
    // 1000/1001 rate: 60 with true means 59.94.
    const QList<SameCut> overviewCuts{
        {u"camera-5994df-clip-tcformat.fcpxml"_s,
         u"camera-5994df-clip-tcformat.xml"_s,
         {{u"Panel Cam.mov"_s, u"15:20:00;00"_s, 60, true, true}}},
        {u"multicam-2997df-recorder-angle.fcpxml"_s,
         u"multicam-2997df-recorder-angle.xml"_s,
         {{u"Cam A.mov"_s, u"15:19:40;00"_s, 30, true, true},
          {u"Cam B.mov"_s, u"15:20:30;00"_s, 30, true, true},
          {u"Recorder.wav"_s, u"15:19:35;00"_s, 30, true, true}}},
        {u"compound-answer-2997.fcpxml"_s,
         u"nest-answer-2997.xml"_s,
         {{u"Interview.mov"_s, u"00:00:00:00"_s, 30, true, false}}},
        {u"dissolve-into-200-true24.fcpxml"_s,
         u"dissolve-into-200-true24.xml"_s,
         {{u"Interview A.mov"_s, u"14:23:00:00"_s, 24}}},
        {u"connected-lanes-25.fcpxml"_s,
         u"connected-lanes-25.xml"_s,
         {{u"Interview.mov"_s, u"10:00:00:00"_s, 25}, {u"Harbour.mov"_s, u"14:30:00:00"_s, 25}}},
        {u"replay-2398-in-5994df.fcpxml"_s,
         u"replay-2398-in-5994df.xml"_s,
         {{u"Cam 2398.mov"_s, u"11:44:48:22"_s, 24, true},
          {u"Recorder.wav"_s, u"11:44:50;00"_s, 60, true, true}}},
        {u"recorder-own-clock-meets-camera-25.fcpxml"_s,
         u"recorder-own-clock-meets-camera-25.xml"_s,
         {{u"Cam 50.mov"_s, u"10:00:00:00"_s, 50}, {u"Recorder.wav"_s, u"09:43:20:12"_s, 25}}},
        {u"recorder-mono-files-under-two-rates-25.fcpxml"_s,
         u"recorder-mono-files-under-two-rates-25.xml"_s,
         {{u"Cam A.mov"_s, u"10:00:00:00"_s, 25},
          {u"Cam B.mov"_s, u"10:00:00:00"_s, 30},
          {u"Recorder_1.wav"_s, u"10:00:00:00"_s, 25},
          {u"Recorder_2.wav"_s, u"10:00:00:00"_s, 25}}},
        {u"recorder-441-halfway-under-5994-in-24.fcpxml"_s,
         u"recorder-441-halfway-under-5994-in-24.xml"_s,
         {{u"Cam 5994.mov"_s, u"10:00:00:00"_s, 60, true}, {u"Recorder.wav"_s, u"10:00:00:00"_s, 60, true}}},
    };
    for (const SameCut &cut : overviewCuts)
        cuts.append({overview(cut.finalCut), overview(cut.xmeml), cut.timecodes});
    // Cameras at another rate than the sequence: conformed to it one frame a frame (film at 24 and
    // 23.976 in 25, PAL in 24, 30 in 29.97), one at 50 at 200 % in 59.94, one at a whole 30 whose
    // timecode counts drop frame, and a 59.94 drop-frame multicam whose shown angle auditions two
    // takes.
    const auto rates = [](const QString &name) { return fixturePath(u"timelines/rates/"_s + name); };
    const QList<SameCut> rateCuts{
        {u"film-24-in-25.fcpxml"_s, u"film-24-in-25.xml"_s, {{u"A001_R1.mov"_s, u"01:00:00:00"_s, 24}}},
        {u"film-2398-in-25.fcpxml"_s,
         u"film-2398-in-25.xml"_s,
         {{u"B014_C003.mov"_s, u"14:00:00:00"_s, 24, true}}},
        {u"pal-25-in-24.fcpxml"_s, u"pal-25-in-24.xml"_s, {{u"TAPE_0412.mov"_s, u"10:00:00:00"_s, 25}}},
        {u"video-30-in-2997.fcpxml"_s,
         u"video-30-in-2997.xml"_s,
         {{u"IMG_3318.mov"_s, u"00:00:00:00"_s, 30}}},
        {u"camera-50-at-200-in-5994.fcpxml"_s,
         u"camera-50-at-200-in-5994.xml"_s,
         {{u"C0042.MP4"_s, u"00:00:00:00"_s, 50}}},
        {u"camera-30-df-in-2997df.fcpxml"_s,
         u"camera-30-df-in-2997df.xml"_s,
         {{u"B013_C001.mov"_s, u"08:20:00;00"_s, 30, false, true}}},
        {u"multicam-audition-angle-5994df.fcpxml"_s,
         u"multicam-audition-angle-5994df.xml"_s,
         {{u"Cam A.mov"_s, u"15:20:00;00"_s, 60, true, true}}},
    };
    for (const SameCut &cut : rateCuts)
        cuts.append({rates(cut.finalCut), rates(cut.xmeml), cut.timecodes});
    return cuts;
}

QStringList timecodeRateFaults(const TimelinePreviewResponse &response,
                               const QList<MediumTimecode> &timecodes, int *told)
{
    QStringList faults;
    *told = 0;
    for (const TimelinePreviewClip &clip : response.clips) {
        // Both names go through mediumKey, so the table may name a file with its extension where
        // the reading leaves it out. The first matching entry is used.
        const auto own = std::ranges::find_if(timecodes, [&](const MediumTimecode &timecode) {
            return clip.sourceName && mediumKey(timecode.medium) == mediumKey(*clip.sourceName);
        });
        if (own == timecodes.end())
            continue;
        // Counts clips, not media, and does so before the check, so clips with faults are
        // included.
        ++*told;
        const std::optional<SequenceTimecode> timecode = timecodeOf(clip);
        // A timebase of 30 becomes about 29.97003 here.
        const double expectedFPS = own->ntsc ? own->timebase * 1000.0 / 1001.0 : double(own->timebase);
        // The tolerance lets a rate written as 29.97 pass, being 0.00003 off, but catches 24 in
        // place of 23.976. The missing timecode is tested first because the later terms read
        // through it and the rate; a medium in the table without a usable timecode is itself a
        // fault.
        if (!timecode || std::abs(*clip.sourceTimecodeFPS - expectedFPS) > 1e-3 ||
            timecode->dropFrame != own->dropFrame)
            faults.append(QStringLiteral("%1 @ %2: %3 at %4%5 where it counts at %6%7")
                              .arg(*clip.sourceName)
                              .arg(clip.startFrames)
                              .arg(timecode
                                       ? SequenceTimecode::text(timecode->clockLabel(), timecode->dropFrame)
                                       : QStringLiteral("no timecode"))
                              .arg(clip.sourceTimecodeFPS.value_or(0))
                              .arg(timecode && timecode->dropFrame ? QStringLiteral(" DF") : QString())
                              .arg(expectedFPS)
                              .arg(own->dropFrame ? QStringLiteral(" DF") : QString()));
    }
    return faults;
}

} // namespace tavlin::test
