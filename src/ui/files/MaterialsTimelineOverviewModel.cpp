/*
 * Converts a timeline response from frames into a model in seconds and answers position queries
 * and label requests about it. make() checks the rate, groups the drawable clips by track, sorts
 * them and stores running end maxima. visibleClipRange() and clipAt() run binary searches over
 * those arrays and give right answers only while that order holds. The label functions turn
 * seconds into text and return a dash for values they cannot express.
 */
#include "ui/files/MaterialsTimelineOverviewModel.h"

#include "content/SequenceTimecode.h"
#include "core/RoundedWholeSeconds.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "media/SequenceTitle.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

using Clip = MaterialsTimelineOverviewModel::Clip;
using Track = MaterialsTimelineOverviewModel::Track;

// Puts video before audio and every other type after both. All other types share rank 2, so
// tracksInDisplayOrder() has to separate them by their text.
int typeRank(const QString &type)
{
    if (type == u"video")
        return 0;
    if (type == u"audio")
        return 1;
    return 2;
}

// Text order by Unicode scalars, not by UTF-16 units.
int compareScalars(const QString &a, const QString &b)
{
    // The two orders differ above U+FFFF: U+1F600 is stored as surrogates starting with 0xD83D, so
    // by UTF-16 units it would sort before U+FF21, while by scalars it sorts after it.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end()))
        return -1;
    return left == right ? 0 : 1;
}

bool tracksInDisplayOrder(const Track &a, const Track &b)
{
    const int rankA = typeRank(a.type);
    const int rankB = typeRank(b.type);
    if (rankA != rankB)
        return rankA < rankB;
    // Equal types are ordered by track number. Different types with equal rank can only be two of
    // the "other" kinds, and the text comparison keeps each kind together.
    if (a.type == b.type)
        return a.index < b.index;
    return compareScalars(a.type, b.type) < 0;
}

bool isLineBreak(char32_t scalar)
{
    // U+2028 and U+2029 are the cases that isControl() would miss, because Unicode files them as
    // separators and not as control characters.
    switch (scalar) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Whole seconds as "m:ss" or "h:mm:ss"; s is 0 or more.
QString wholeSecondsLabel(qint64 s)
{
    // The hour part appears from 3600 on: 3599 gives "59:59" and 3600 gives "1:00:00".
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

// The first double too large for a qint64. It is exact as a double, while the largest qint64 is
// not, so range checks compare against this with >=.
constexpr double twoToThe63 = 9223372036854775808.0;

// The timecode of a clip's medium at its in point, at the medium's own rate, when the reading gave one.
std::optional<SequenceTimecode> sourceTimecodeOf(const TimelinePreviewClip &clip)
{
    if (!clip.sourceTimecodeFrame || !clip.sourceTimecodeFPS || *clip.sourceTimecodeFrame < 0 ||
        !std::isfinite(*clip.sourceTimecodeFPS) || !(*clip.sourceTimecodeFPS >= 1) ||
        *clip.sourceTimecodeFPS > 1000)
        return std::nullopt;
    const double fps = *clip.sourceTimecodeFPS;
    // The label rate is a whole number, so 29.97 becomes 30. Drop-frame counting is kept only if
    // the clip asks for it and the unrounded rate supports it; a missing flag counts as no.
    return SequenceTimecode{*clip.sourceTimecodeFrame, std::llround(fps),
                            clip.sourceTimecodeDropFrame.value_or(false) &&
                                SequenceTimecode::labelsDropFrame(fps)};
}

} // namespace

std::optional<MaterialsTimelineOverviewModel>
MaterialsTimelineOverviewModel::make(const TimelinePreviewResponse &response)
{
    // Applies even when the response carries its own fps, so a bad timebase rejects the timeline
    // in either case.
    if (response.timebase < 1 || response.timebase > 1'000'000)
        return std::nullopt;
    double rate = 0;
    // An explicit fps wins over the timebase. Without one, an NTSC timebase of 30 gives 30 * 1000
    // / 1001, about 29.97 frames per second.
    if (response.fps) {
        rate = *response.fps;
        if (!std::isfinite(rate) || !(rate > 0) || rate > 1000)
            return std::nullopt;
    } else {
        rate = response.ntsc ? double(response.timebase) * 1000.0 / 1001.0 : double(response.timebase);
    }

    MaterialsTimelineOverviewModel model;
    model.framesPerSecond = rate;
    // Maps a track's type and number to its position in model.tracks. Positions survive the vector
    // growing, where pointers would not, but they become stale once the tracks are sorted below.
    QHash<QPair<QString, qint64>, qsizetype> trackByKey;
    double maximumEnd = 0;
    for (qsizetype position = 0; position < response.clips.size(); ++position) {
        const TimelinePreviewClip &clip = response.clips[position];
        // Skipped clips are counted but still use up their position. If clip 1 of clips 0, 1 and 2
        // is skipped, the remaining ids are 0 and 2, so an id still indexes response.clips.
        if (!MaterialsLocalXMLOverviewParser::isDrawnClip(clip)) {
            ++model.omittedClipCount;
            continue;
        }
        const double start = double(clip.startFrames) / rate;
        const double end = double(clip.endFrames) / rate;
        maximumEnd = std::max(maximumEnd, end);
        const QPair<QString, qint64> key{clip.trackType, clip.trackIndex};
        auto found = trackByKey.constFind(key);
        if (found == trackByKey.constEnd()) {
            found = trackByKey.insert(key, qsizetype(model.tracks.size()));
            model.tracks.push_back(
                Track{.type = clip.trackType, .index = clip.trackIndex, .clips = {}, .prefixEnds = {}});
        }
        model.tracks[*found].clips.push_back(
            Clip{.id = position,
                 .name = overviewDisplayName(clip.name),
                 .start = start,
                 .end = end,
                 .sourceStart = double(std::max<qint64>(0, clip.inFrames)) / rate,
                 .sourceTimecode = sourceTimecodeOf(clip),
                 .role = clip.role.value_or(QString()),
                 .channel = clip.sourceTrackIndex,
                 .enabled = clip.enabled.value_or(true),
                 .soundEnabled = clip.soundEnabled.value_or(true),
                 .angle = clip.angle.value_or(QString()),
                 .medium = overviewDisplayName(clip.sourceName.value_or(QString())),
                 .speed = clip.speed});
    }

    // The timeline lasts as long as the later of the last clip end and the declared length. At 25
    // fps, a last clip ending at frame 250 and 300 declared frames give max(10, 12) = 12 seconds.
    // If no clip was drawable, a declared length alone still yields a model, one without tracks.
    const double declared = response.durationFrames >= 1 ? double(response.durationFrames) / rate : 0;
    model.duration = std::max(maximumEnd, declared);
    if (!std::isfinite(model.duration) || !(model.duration > 0))
        return std::nullopt;
    model.name = overviewSequenceName(response.sequenceName.value_or(QStringLiteral("XML")));
    if (const std::optional<SequenceTimecode> start = SequenceTimecode::of(response))
        model.sequenceStart = start->labelSeconds();

    std::sort(model.tracks.begin(), model.tracks.end(), tracksInDisplayOrder);
    for (Track &track : model.tracks) {
        // The id breaks ties between clips with the same start, so the order is the same on every
        // run although std::sort is not stable.
        std::sort(track.clips.begin(), track.clips.end(), [](const Clip &a, const Clip &b) {
            return a.start != b.start ? a.start < b.start : a.id < b.id;
        });
        track.prefixEnds.reserve(track.clips.size());
        // Overlapping clips can end out of order, and a binary search needs rising values. Clips
        // 0-10, 2-4 and 12-15 have the ends 10, 4, 15 but the running maxima 10, 10, 15.
        double runningEnd = 0;
        for (const Clip &clip : track.clips) {
            runningEnd = std::max(runningEnd, clip.end);
            track.prefixEnds.push_back(runningEnd);
        }
    }
    return model;
}

namespace {

// Without line breaks or control characters, at most 240 characters.
QString overviewCleanedName(const QString &last)
{
    QString cleaned;
    qsizetype kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, last);
    qsizetype from = 0;
    // The limit counts kept grapheme clusters, so a letter with a combining accent counts once and
    // is never cut in half, and dropped clusters do not use up the allowance.
    while (kept < 240) {
        const qsizetype to = finder.toNextBoundary();
        if (to < 0 || to <= from)
            break;
        const QStringView cluster = QStringView(last).sliced(from, to - from);
        from = to;
        const QList<uint> scalars = cluster.toUcs4();
        // Testing the first scalar is enough for line breaks, because they never join a preceding
        // cluster. Control and format characters are looked for in the whole cluster, and one of
        // them drops all of it.
        bool keep = scalars.isEmpty() || !isLineBreak(scalars.constFirst());
        for (qsizetype i = 0; keep && i < scalars.size(); ++i)
            keep = !isControl(scalars[i]);
        if (keep) {
            cleaned.append(cluster);
            ++kept;
        }
    }
    return cleaned;
}

} // namespace

QString overviewDisplayName(QStringView raw)
{
    // Reduces a path in either slash style to its last part: "C:\media\a.mov" gives "a.mov" and
    // "/clips/" gives "clips". Empty input or slashes alone give an empty name.
    QString path = raw.toString();
    path.replace(u'\\', u'/');
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return {};
    return overviewCleanedName(components.constLast());
}

QString overviewSequenceName(QStringView raw)
{
    return overviewCleanedName(sequenceTitle(raw));
}

// Returns a half-open index range that may include clips already over by `from`, so callers must
// check each one. With clips 0-10, 2-4 and 12-15, asking for 5 to 5 gives {0, 2}, although the
// clip 2-4 has ended.
OverviewClipRange visibleClipRange(const std::vector<MaterialsTimelineOverviewModel::Clip> &clips,
                                   const std::vector<double> &prefixEnds, double from, double to)
{
    const auto count = qsizetype(std::min(clips.size(), prefixEnds.size()));
    const auto endsBegin = prefixEnds.begin();
    const qsizetype lo =
        std::partition_point(endsBegin, endsBegin + count, [from](double end) { return !(end >= from); }) -
        endsBegin;
    const auto clipsBegin = clips.begin();
    // The search starts at lo, so hi is never smaller than lo and the range is at worst empty.
    const qsizetype hi = std::partition_point(clipsBegin + lo, clipsBegin + count,
                                              [to](const Clip &clip) { return !(clip.start > to); }) -
                         clipsBegin;
    return {lo, hi};
}

std::optional<MaterialsTimelineOverviewModel::Clip>
clipAt(qint64 row, const std::vector<MaterialsTimelineOverviewModel::Track> &tracks, double time)
{
    if (!std::isfinite(time) || row < 0 || row >= qint64(tracks.size()))
        return std::nullopt;
    const Track &track = tracks[size_t(row)];
    const OverviewClipRange range = visibleClipRange(track.clips, track.prefixEnds, time, time);
    // Walks backwards so that the latest-starting clip wins where clips overlap: with 0-10 and
    // 2-4, time 3 finds 2-4 and time 5 finds 0-10. The end is exclusive, so at a cut the following
    // clip is chosen.
    for (qsizetype i = range.hi; i > range.lo; --i) {
        const Clip &clip = track.clips[size_t(i - 1)];
        if (clip.start <= time && time < clip.end)
            return clip;
    }
    return std::nullopt;
}

QString overviewTrackLabel(const MaterialsTimelineOverviewModel::Track &track)
{
    const QString prefix = track.type == u"video"   ? QStringLiteral("V")
                           : track.type == u"audio" ? QStringLiteral("A")
                                                    : QStringLiteral("T");
    return prefix + QString::number(track.index);
}

QString overviewTimeLabel(double seconds)
{
    // Converting a double of this size to qint64 would be undefined behaviour, so it is stopped
    // here. Negative values are allowed and shown as 0:00.
    if (!std::isfinite(seconds) || seconds >= twoToThe63)
        return QStringLiteral("\u2014");
    return wholeSecondsLabel(qint64(std::floor(std::max(seconds, 0.0))));
}

QString overviewDurationLabel(double seconds)
{
    // Rounds to the nearest second where overviewTimeLabel() rounds down: 59.6 gives "1:00" here
    // and "0:59" there.
    const std::optional<qint64> whole =
        roundedWholeSeconds(std::max(seconds, 0.0), WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    return whole ? wholeSecondsLabel(*whole) : QStringLiteral("\u2014");
}

QString overviewPreciseTimeLabel(double seconds)
{
    // The upper bound is about a thousandth of the qint64 range, because the value is multiplied
    // by 1000 next. Negative input gives a dash here, not zero.
    if (!std::isfinite(seconds) || seconds < 0 || !(seconds < 9'223'372'036'854'774.0))
        return QStringLiteral("\u2014");
    // Rounding happens once, on the total milliseconds, so it carries into the seconds: 59.9996
    // becomes 60000 ms and prints "1:00.000".
    const qint64 ms = std::llround(seconds * 1000);
    return wholeSecondsLabel(ms / 1000) + QString::asprintf(".%03lld", ms % 1000);
}

QString overviewRulerLabel(const MaterialsTimelineOverviewModel &model, double seconds)
{
    // Ruler positions count from the start of the model, so the sequence's own start is added:
    // with sequenceStart at 3600, position 5 reads "1:00:05".
    return overviewTimeLabel(model.sequenceStart + seconds);
}

} // namespace tavlin
