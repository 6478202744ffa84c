#include "content/ExportTimecodeText.h"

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
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString exportTimecode(double seconds, double fps, const std::optional<SequenceTimecode> &start)
{
    const double rate = standardFrameRate(fps).value_or(25.0);
    const qint64 nominal = std::llround(rate);
    const bool dropFrame = start && start->dropFrame && SequenceTimecode::countsDropFrame(rate);
    const qint64 first = start ? start->frameAt(rate, dropFrame) : 0;
    const double time = std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
    // One step up first, so a product that lands a hair below a whole frame still counts it.
    const double product = std::nextafter(time * rate, std::numeric_limits<double>::infinity());
    std::optional<qint64> frames = roundedWholeSeconds(product, WholeSecondsRoundingRule::down);
    if (!frames || *frames > std::numeric_limits<qint64>::max() - first)
        frames = 0;
    if (dropFrame)
        return SequenceTimecode::text(SequenceTimecode::labelOf(first + *frames, nominal, true), true);
    const qint64 count = first + *frames;
    const qint64 wholeSeconds = count / nominal;
    return twoDigits(wholeSeconds / 3600) + u':' + twoDigits(wholeSeconds / 60 % 60) + u':' +
           twoDigits(wholeSeconds % 60) + u':' + twoDigits(count % nominal);
}

QString exportDurationText(double seconds)
{
    const std::optional<qint64> whole =
        roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    if (!whole)
        return u"—"_s;
    return QString::number(*whole / 60) + u':' + twoDigits(*whole % 60);
}

QString beatTimecodeLine(const AudioStoryBeat &beat, double fps, const std::optional<SequenceTimecode> &start)
{
    return exportTimecode(beat.startTime, fps, start) + u" - "_s + exportTimecode(beat.endTime, fps, start) +
           u" | "_s + beat.speaker.value_or(QString()) + u" | "_s +
           leadingGraphemes(beat.text, 120).toString();
}

QString timecodeTableRow(qsizetype index, const AudioStoryBeat &beat, double fps,
                         const std::optional<SequenceTimecode> &start)
{
    const double duration = beat.endTime - beat.startTime;
    const QStringList fields{
        QString::number(index + 1),
        beat.speaker.value_or(QString()),
        leadingGraphemes(beat.text, 80).toString(),
        exportTimecode(beat.startTime, fps, start),
        exportTimecode(beat.endTime, fps, start),
        exportDurationText(duration < 0 ? 0.0 : duration),
    };
    return fields.join(u'\t');
}

QString timecodeTable(const QList<AudioStoryBeat> &beats, double fps,
                      const std::optional<SequenceTimecode> &start)
{
    QStringList rows{u"#\tSpeaker\tText\tIN\tOUT\tDuration"_s};
    rows.reserve(beats.size() + 1);
    for (qsizetype index = 0; index < beats.size(); ++index)
        rows.append(timecodeTableRow(index, beats.at(index), fps, start));
    return rows.join(u'\n');
}

} // namespace tavlin
