/*
 * Writes story beats as text lines and as a tab-separated table, with times as timecode labels.
 * exportTimecode turns seconds into a frame count and then into a label, and the line and row
 * builders call it for both ends of a beat. Speaker and text pass through onOneLine first, so that
 * a break or tab typed by the editor cannot split a row or shift its columns. The functions keep
 * no state.
 */
#include "content/ExportTimecodeText.h"

#include "content/FrameRate.h"
#include "content/StandardFrameRate.h"
#include "core/Graphemes.h"
#include "core/RoundedWholeSeconds.h"

#include <cmath>
#include <limits>

namespace tavlin {

namespace {

using namespace Qt::StringLiterals;

QString twoDigits(qint64 value)
{
    // Pads but never cuts: 7 becomes "07", 123 stays "123".
    return QString::number(value).rightJustified(2, u'0');
}

// A text kept on its line: each run of line breaks the editor typed into a transcript line becomes
// one space, and so does each run of tabs in a cell of the table; every other character stays.
QString onOneLine(const QString &text, bool cell)
{
    const auto breaks = [cell](QChar c) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        case u'\t':
            return cell;
        default:
            return false;
        }
    };
    QString line;
    line.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!breaks(text[k])) {
            line.append(text[k]);
            continue;
        }
        line.append(u' ');
        // Skips the rest of the run, so "a\r\n\nb" becomes "a b" with one space.
        while (k + 1 < text.size() && breaks(text[k + 1]))
            ++k;
    }
    return line;
}

} // namespace

QString exportTimecode(double seconds, double fps, const std::optional<SequenceTimecode> &start)
{
    const double standard = standardFrameRate(fps).value_or(25.0);
    const FrameRate rate = FrameRate::of(standard);
    // A drop-frame start at a rate that does not drop, such as 25, is counted without dropping.
    const bool dropFrame = start && start->dropFrame && SequenceTimecode::countsDropFrame(standard);
    const qint64 first = start ? start->frameAt(standard, dropFrame) : 0;
    const double time = std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
    std::optional<qint64> frames = rate.nearestFrame(time);
    // Tested by subtraction because first + *frames could itself overflow. On failure the label
    // falls back to the start.
    if (!frames || *frames > std::numeric_limits<qint64>::max() - first)
        frames = 0;
    // Counted from the sequence's start the label is a time of day, as the editor's ruler and the
    // exports read it: past midnight it starts again from 00:00:00:00.
    qint64 frame = first + *frames;
    // At 25 frames a day has 2,160,000, so frame 2,160,000 reads 00:00:00:00 again. Without a
    // start the hours run on.
    if (start)
        frame %= SequenceTimecode::framesPerDay(rate.timebase(), dropFrame);
    return SequenceTimecode::text(SequenceTimecode::labelOf(frame, rate.timebase(), dropFrame), dropFrame);
}

QString exportDurationText(double seconds)
{
    const std::optional<qint64> whole =
        roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    if (!whole)
        return u"—"_s;
    // 125.5 rounds to 126 and reads "2:06". Minutes do not roll into hours: 3600 reads "60:00".
    return QString::number(*whole / 60) + u':' + twoDigits(*whole % 60);
}

QString beatTimecodeLine(const AudioStoryBeat &beat, double fps, const std::optional<SequenceTimecode> &start,
                         const AudioSpeakerNames &names)
{
    // The text is cut after its breaks are folded, so a run of breaks uses up one of the 120
    // characters. A speaker without a name leaves its place empty between the bars.
    return exportTimecode(beat.startTime, fps, start) + u" - "_s + exportTimecode(beat.endTime, fps, start) +
           u" | "_s + onOneLine(names.name(beat.speaker).value_or(QString()), false) + u" | "_s +
           leadingGraphemes(onOneLine(beat.text, false), 120).toString();
}

QString timecodeTableRow(qsizetype index, const AudioStoryBeat &beat, double fps,
                         const std::optional<SequenceTimecode> &start, const AudioSpeakerNames &names)
{
    // Taken from the raw seconds, not from the two labels. An end before its start reads "0:00",
    // while NaN fails the comparison below and reads as the dash.
    const double duration = beat.endTime - beat.startTime;
    const QStringList fields{
        QString::number(index + 1),
        onOneLine(names.name(beat.speaker).value_or(QString()), true),
        leadingGraphemes(onOneLine(beat.text, true), 80).toString(),
        exportTimecode(beat.startTime, fps, start),
        exportTimecode(beat.endTime, fps, start),
        exportDurationText(duration < 0 ? 0.0 : duration),
    };
    return fields.join(u'\t');
}

QString timecodeTable(const QList<AudioStoryBeat> &beats, double fps,
                      const std::optional<SequenceTimecode> &start, const AudioSpeakerNames &names)
{
    // The titles must keep the order of the fields in timecodeTableRow.
    QStringList rows{u"#\tSpeaker\tText\tIN\tOUT\tDuration"_s};
    rows.reserve(beats.size() + 1);
    for (qsizetype index = 0; index < beats.size(); ++index)
        rows.append(timecodeTableRow(index, beats.at(index), fps, start, names));
    return rows.join(u'\n');
}

} // namespace tavlin
