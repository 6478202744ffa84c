/*
 * Turns the JSON payload of a mixdown into the ffmpeg command lines and filter graphs that carry
 * it out. The payload is first checked and parsed into a request. ffprobe's report on each
 * distinct source then supplies the stream layout, which reaches the planners as a list in the
 * order of `sources()`. Clips are packed into lanes without overlaps, each lane becomes one joined
 * chain, and the lanes are summed, either in one pass or through raw part files that a last pass
 * adds up. While ffmpeg runs, its progress output is cut into lines and read as fractions of the
 * whole.
 */
#include "MixdownPlan.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>
#include <utility>

namespace tavlin::engine {

namespace {

// ffmpeg counts time in signed 64-bit microseconds; this keeps every time and sum well inside.
constexpr qint64 maximumMilliseconds = qint64(1) << 42;
// The division is in whole numbers, so times convert exactly only while the output rate is a
// multiple of 1000.
constexpr qint64 samplesPerMillisecond = outputSampleRate / 1000;
constexpr qint64 maximumSpeedChange = 64;

EngineError badPayload(const QString &message)
{
    return {QStringLiteral("invalid-payload"), message};
}

// `index` counts from 0, as in the payload's array: a bad third clip is reported as "clip 2: ...".
EngineError badClip(qsizetype index, const QString &message)
{
    return {QStringLiteral("invalid-clip"), QStringLiteral("clip %1: %2").arg(index).arg(message)};
}

// A whole number of milliseconds within [minimum, maximumMilliseconds].
std::optional<qint64> milliseconds(const QJsonValue &value, qint64 minimum)
{
    // JSON numbers arrive as doubles. A missing member, a string such as "1500" and a fraction
    // such as 1.5 all give nullopt; the upper bound is a power of two, so every accepted value
    // converts to qint64 without rounding.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < double(minimum) ||
        number > double(maximumMilliseconds))
        return std::nullopt;
    return qint64(number);
}

// The remainder is padded to three digits: 61005 gives "61.005", where an unpadded 5 would read as
// half a second. Expects a time of at least 0, because a negative remainder would put its sign
// after the point.
QString seconds(qint64 ms)
{
    return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The tempo change that plays the clip's stretch of its source in its duration; the filter takes
// factors from 0.5 to 100 each, so a larger change is a chain of them.
QString tempoChange(const MixdownClip &clip)
{
    if (!clip.sourceDurationMs)
        return {};
    // Above 1 plays faster, below 1 slower. For 1000 ms of source in a 10000 ms clip the factor is
    // 0.1: three halvings take it through 0.2 and 0.4 to 0.8, and 0.5 * 0.5 * 0.5 * 0.8 is 0.1
    // again.
    double factor = double(*clip.sourceDurationMs) / double(clip.durationMs);
    QStringList steps;
    for (; factor < 0.5; factor /= 0.5)
        steps << QStringLiteral("atempo=0.5");
    for (; factor > 100; factor /= 100)
        steps << QStringLiteral("atempo=100");
    steps << QStringLiteral("atempo=%1").arg(factor, 0, 'f', 9);
    // The leading comma attaches the steps to the filter before them, so that an unchanged tempo
    // can be an empty string in the same place.
    return u',' + steps.join(u',');
}

// Fixed notation, never an exponent; for times in seconds the six decimals reach down to a
// microsecond.
QString number(double value)
{
    return QString::number(value, 'f', 6);
}

// The level in decibels over the points from `first` to `last` at time t (seconds from the clip's
// start): a balanced tree of comparisons, so a long curve stays a shallow expression.
QString levelCurve(const std::vector<MixdownGainPoint> &points, size_t first, size_t last)
{
    // A single point is a constant level. The recursion ends here or at a pair, since a longer
    // range is split at a point strictly inside it.
    if (first == last)
        return number(points[first].decibels);
    if (last == first + 1) {
        const MixdownGainPoint &a = points[first], &b = points[last];
        // Two points at the same time are a jump, which takes the later level. Interpolating would
        // divide by a span of zero.
        if (b.atMs == a.atMs)
            return number(b.decibels);
        // A straight line in decibels: from 0 dB at 0 ms to -6 dB at 2000 ms, t = 1 gives 0 + (-6)
        // * (1 - 0) / 2 = -3. Clipping t to the segment holds the first level before the first
        // point and the last level after the last.
        const double from = double(a.atMs) / 1000, span = double(b.atMs - a.atMs) / 1000;
        return QStringLiteral("(%1+(%2)*(clip(t,%3,%4)-%3)/%5)")
            .arg(number(a.decibels), number(b.decibels - a.decibels), number(from), number(from + span),
                 number(span));
    }
    // The middle point belongs to both halves, so that no segment is lost: points 0 to 4 split
    // into 0 to 2 and 2 to 4.
    const size_t middle = (first + last) / 2;
    return QStringLiteral("if(lt(t,%1),%2,%3)")
        .arg(number(double(points[middle].atMs) / 1000), levelCurve(points, first, middle),
             levelCurve(points, middle, last));
}

// The fade filter's curve of the same shape; a fade out runs it backwards from the full level.
QString fadeCurve(MixdownFadeCurve curve)
{
    switch (curve) {
    case MixdownFadeCurve::linear:
        // Linear shares the "tri" below with any value outside the enumeration.
        break;
    case MixdownFadeCurve::quadratic:
        return QStringLiteral("qua");
    case MixdownFadeCurve::invertedQuadratic:
        return QStringLiteral("ipar");
    case MixdownFadeCurve::sCurve:
        return QStringLiteral("hsin");
    case MixdownFadeCurve::equalPower:
        return QStringLiteral("qsin");
    }
    return QStringLiteral("tri");
}

// The clip's level and fades, on its samples counted from its start.
QString levelChange(const MixdownClip &clip)
{
    QString chain;
    // Timestamps are rebuilt from the sample count, so that t is 0 at the clip's first sample. The
    // gain points are times within the clip and would land elsewhere on any other clock.
    if (!clip.gain.empty() || clip.fadeInMs > 0 || clip.fadeOutMs > 0)
        chain += QStringLiteral(",asetpts=N/SR/TB");
    // One point is a fixed volume; only a curve has to be evaluated for each frame. Its expression
    // turns decibels into an amplitude factor, -20 dB into 0.1, and is quoted because its commas
    // would otherwise end the filter.
    if (clip.gain.size() == 1)
        chain += QStringLiteral(",volume=volume=%1dB").arg(number(clip.gain.front().decibels));
    else if (clip.gain.size() > 1)
        chain += QStringLiteral(",volume=volume='pow(10,(%1)/20)':eval=frame")
                     .arg(levelCurve(clip.gain, 0, clip.gain.size() - 1));
    if (clip.fadeInMs > 0)
        chain += QStringLiteral(",afade=t=in:ss=0:ns=%1:curve=%2")
                     .arg(clip.fadeInMs * samplesPerMillisecond)
                     .arg(fadeCurve(clip.fadeInCurve));
    // The fade ends with the clip: 1000 ms on a clip of 5000 ms starts at the sample of 4000 ms.
    // The start cannot be negative for a parsed clip, whose fades are each no longer than the
    // clip. The two fades may overlap, and then both apply.
    if (clip.fadeOutMs > 0)
        chain += QStringLiteral(",afade=t=out:ss=%1:ns=%2:curve=%3")
                     .arg((clip.durationMs - clip.fadeOutMs) * samplesPerMillisecond)
                     .arg(clip.fadeOutMs * samplesPerMillisecond)
                     .arg(fadeCurve(clip.fadeOutCurve));
    return chain;
}

// The clip's input `index` down to one channel: the one it picks, or an even downmix of every
// channel of every stream.
QString channelSelection(const MixdownClip &clip, size_t index, const SourceSound &sound)
{
    // `sourceChannel` counts from 1 across all streams, while ffmpeg counts streams and channels
    // from 0. With streams of 1 and 2 channels, channel 3 becomes stream 1, channel 1. A channel
    // that the layout does not hold is looked for in the first stream.
    if (clip.sourceChannel) {
        const auto [stream, channel] =
            sound.locate(*clip.sourceChannel).value_or(std::pair{0, *clip.sourceChannel - 1});
        return QStringLiteral("[%1:a:%2]pan=mono|c0=c%3").arg(index).arg(stream).arg(channel);
    }
    QString inputs;
    int channels = 0, sounding = 0;
    // Streams without channels are passed over but still counted, so that each label keeps the
    // stream's own number in the file.
    for (size_t stream = 0; stream < sound.streams.size(); ++stream) {
        if (sound.streams[stream] < 1)
            continue;
        inputs += QStringLiteral("[%1:a:%2]").arg(index).arg(stream);
        channels += sound.streams[stream];
        ++sounding;
    }
    // Merging puts the channels of all streams into one stream, which lets a single pan address
    // them: streams of 2 and 1 channels are mixed as c0+c1+c2. Where no stream has channels, the
    // first one is named all the same, so that the graph still has an input.
    if (sounding > 1)
        inputs += QStringLiteral("amerge=inputs=%1,").arg(sounding);
    else if (sounding == 0)
        inputs = QStringLiteral("[%1:a:0]").arg(index);
    if (channels <= 1)
        return inputs + QStringLiteral("pan=mono|c0=c0");
    // "<" scales the gains to sum to 1: an even downmix of every channel.
    QString expression = inputs + QStringLiteral("pan=mono|c0<c0");
    for (int channel = 1; channel < channels; ++channel)
        expression += QStringLiteral("+c%1").arg(channel);
    return expression;
}

// "gain": [{"atMs", "dB"}...] in time order within the clip; "fadeInMs", "fadeOutMs" within it,
// each along "fadeInCurve", "fadeOutCurve" (a straight line where none is given).
std::expected<void, EngineError> parseLevel(const QJsonObject &object, MixdownClip &clip, qsizetype index)
{
    // Missing or null means no level change, but an empty list is an error. A later `levelCurve`
    // can therefore rely on having at least one point.
    const QJsonValue gain = object.value(QStringLiteral("gain"));
    if (!gain.isUndefined() && !gain.isNull()) {
        const QJsonArray points = gain.toArray();
        if (!gain.isArray() || points.isEmpty() || points.size() > maximumGainPoints)
            return std::unexpected(badClip(
                index, QStringLiteral("\"gain\" is not a list of 1 to %1 points").arg(maximumGainPoints)));
        for (const QJsonValue &value : points) {
            const QJsonObject point = value.toObject();
            const auto at = milliseconds(point.value(QStringLiteral("atMs")), 0);
            const QJsonValue decibels = point.value(QStringLiteral("dB"));
            const double level = decibels.toDouble(std::nan(""));
            // Equal times pass, since only a step backwards is refused; that is how a payload asks
            // for a jump in level. A point exactly at the clip's end is also allowed.
            if (!value.isObject() || !at || *at > clip.durationMs || !decibels.isDouble() ||
                !std::isfinite(level) || level < lowestGainDecibels || level > highestGainDecibels ||
                (!clip.gain.empty() && clip.gain.back().atMs > *at))
                return std::unexpected(badClip(
                    index, QStringLiteral("a \"gain\" point needs atMs within the clip, in time order, and "
                                          "dB from -144 to 24")));
            clip.gain.push_back({*at, level});
        }
    }
    // The member pointers let one loop check and store both fades. Each is held against the clip's
    // length by itself, not their sum.
    for (const auto &[key, member] : {std::pair{QStringLiteral("fadeInMs"), &MixdownClip::fadeInMs},
                                      std::pair{QStringLiteral("fadeOutMs"), &MixdownClip::fadeOutMs}}) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            continue;
        const auto fade = milliseconds(value, 0);
        if (!fade || *fade > clip.durationMs)
            return std::unexpected(badClip(
                index,
                QStringLiteral("\"%1\" is not a whole number of milliseconds within the clip").arg(key)));
        clip.*member = *fade;
    }
    for (const auto &[key, member] :
         {std::pair{QStringLiteral("fadeInCurve"), &MixdownClip::fadeInCurve},
          std::pair{QStringLiteral("fadeOutCurve"), &MixdownClip::fadeOutCurve}}) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            continue;
        static const QHash<QString, MixdownFadeCurve> curves{
            {QStringLiteral("linear"), MixdownFadeCurve::linear},
            {QStringLiteral("quadratic"), MixdownFadeCurve::quadratic},
            {QStringLiteral("invertedQuadratic"), MixdownFadeCurve::invertedQuadratic},
            {QStringLiteral("sCurve"), MixdownFadeCurve::sCurve},
            {QStringLiteral("equalPower"), MixdownFadeCurve::equalPower}};
        // The names are matched with their case. A value that is not a string looks up an empty
        // name, which the table does not hold.
        const auto curve = curves.constFind(value.toString());
        if (!value.isString() || curve == curves.constEnd())
            return std::unexpected(badClip(
                index, QStringLiteral(
                           "\"%1\" is not one of linear, quadratic, invertedQuadratic, sCurve, equalPower")
                           .arg(key)));
        clip.*member = *curve;
    }
    return {};
}

} // namespace

// Each path once, in the order of its first use: clips from a, b, a give a, b. `soundsBySource`
// pairs this list with the probed sounds by position, so the order must not change.
std::vector<QString> MixdownRequest::sources() const
{
    std::vector<QString> distinct;
    QSet<QString> seen;
    for (const MixdownClip &clip : clips) {
        if (!seen.contains(clip.source)) {
            seen.insert(clip.source);
            distinct.push_back(clip.source);
        }
    }
    return distinct;
}

// The end of the clip that ends last, which need not be the last in the list, and at least
// `minimumMs`.
qint64 MixdownRequest::totalMs() const
{
    qint64 total = minimumMs;
    for (const MixdownClip &clip : clips)
        total = std::max(total, clip.startMs + clip.durationMs);
    return total;
}

// Stops at the first fault and returns it, so a caller gets either a complete request or one
// error. The clips keep the payload's order.
std::expected<MixdownRequest, EngineError> parseMixdownRequest(const QJsonObject &payload)
{
    MixdownRequest request;
    const QJsonValue artifact = payload.value(QStringLiteral("artifact"));
    if (!artifact.isString() || !isArtifactReference(artifact.toString()))
        return std::unexpected(badPayload(QStringLiteral("\"artifact\" is not an artifact reference")));
    request.artifact = artifact.toString();

    const QJsonValue output = payload.value(QStringLiteral("output"));
    if (!output.isString() || !output.toString().startsWith(QLatin1Char('/')) ||
        output.toString().endsWith(QLatin1Char('/')))
        return std::unexpected(badPayload(QStringLiteral("\"output\" is not an absolute file path")));
    request.output = output.toString();

    const QJsonValue clips = payload.value(QStringLiteral("clips"));
    if (!clips.isArray() || clips.toArray().isEmpty())
        return std::unexpected(badPayload(QStringLiteral("\"clips\" is not a non-empty array")));
    const QJsonArray array = clips.toArray();
    request.clips.reserve(size_t(array.size()));
    for (qsizetype index = 0; index < array.size(); ++index) {
        if (!array.at(index).isObject())
            return std::unexpected(badClip(index, QStringLiteral("not an object")));
        const QJsonObject object = array.at(index).toObject();
        MixdownClip clip;
        const QJsonValue source = object.value(QStringLiteral("source"));
        if (!source.isString() || !source.toString().startsWith(QLatin1Char('/')))
            return std::unexpected(badClip(index, QStringLiteral("\"source\" is not an absolute file path")));
        clip.source = source.toString();
        const auto start = milliseconds(object.value(QStringLiteral("startMs")), 0);
        const auto offset = milliseconds(object.value(QStringLiteral("offsetMs")), 0);
        const auto duration = milliseconds(object.value(QStringLiteral("durationMs")), 1);
        if (!start || !offset || !duration)
            return std::unexpected(badClip(
                index, QStringLiteral("startMs and offsetMs must be whole milliseconds of at least 0, "
                                      "durationMs of at least 1")));
        clip.startMs = *start;
        clip.offsetMs = *offset;
        clip.durationMs = *duration;
        const QJsonValue taken = object.value(QStringLiteral("sourceDurationMs"));
        if (!taken.isUndefined() && !taken.isNull()) {
            // For a clip of 1000 ms this admits 16 to 64000 ms: 16 * 64 is 1024, but 15 * 64 is
            // only 960. The products fit, since both factors are bounded: 2^42 * 64 is 2^48.
            const auto source = milliseconds(taken, 1);
            // The engine stretches sound between 1/64 and 64 times its speed.
            if (!source || *source > *duration * maximumSpeedChange ||
                *source * maximumSpeedChange < *duration)
                return std::unexpected(badClip(
                    index, QStringLiteral("\"sourceDurationMs\" is not a whole number of milliseconds within "
                                          "64 times durationMs either way")));
            // An equal length is left unset, which spares the clip a tempo filter that would
            // change nothing.
            if (*source != *duration)
                clip.sourceDurationMs = *source;
        }
        const QJsonValue channel = object.value(QStringLiteral("sourceChannel"));
        if (!channel.isUndefined() && !channel.isNull()) {
            // The upper bound is the largest int, so the conversion below cannot overflow. Whether
            // the source really has such a channel is not known before it is probed.
            const double number = channel.toDouble(-1);
            if (!channel.isDouble() || number != std::floor(number) || number < 1 || number > 2147483647.0)
                return std::unexpected(
                    badClip(index, QStringLiteral("\"sourceChannel\" is not a channel number")));
            clip.sourceChannel = int(number);
        }
        // Comes after the clip's duration is set, because gain points and fades are checked
        // against it.
        if (auto level = parseLevel(object, clip, index); !level)
            return std::unexpected(level.error());
        request.clips.push_back(std::move(clip));
    }
    return request;
}

// Negative counts add nothing, and the sum is held at the largest int instead of overflowing.
int SourceSound::channels() const
{
    qint64 total = 0;
    for (const int channels : streams)
        total = std::min<qint64>(total + std::max(0, channels), std::numeric_limits<int>::max());
    return int(total);
}

// Finds the stream and the channel within it, both from 0, for a channel counted from 1 through
// all streams. With streams of 2, 0 and 1 channels, channel 3 passes the first two and gives
// stream 2, channel 0. A channel below 1 or beyond the last gives nullopt.
std::optional<std::pair<int, int>> SourceSound::locate(int channel) const
{
    if (channel < 1)
        return std::nullopt;
    int before = 0;
    for (size_t stream = 0; stream < streams.size(); ++stream) {
        const int channels = std::max(0, streams[stream]);
        // `before` is always less than `channel` here, so the difference is at least 1 and a
        // stream without channels can never match.
        if (channel - before <= channels)
            return std::pair{int(stream), channel - before - 1};
        before += channels;
    }
    return std::nullopt;
}

namespace {

// ffprobe writes these times as JSON strings. A missing value, a JSON number or text such as "N/A"
// gives nullopt.
std::optional<double> reportedSeconds(const QJsonValue &value)
{
    bool number = false;
    const double parsed = value.toString().toDouble(&number);
    if (!number || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

} // namespace

// A report that cannot be parsed acts like one without streams: the result then has no sound
// layout and no length.
ProbedSource probedSource(const QByteArray &report)
{
    const QJsonObject document = QJsonDocument::fromJson(report).object();
    const QJsonArray streams = document.value(QStringLiteral("streams")).toArray();
    const QJsonValue start =
        document.value(QStringLiteral("format")).toObject().value(QStringLiteral("start_time"));
    ProbedSource probed;
    const std::optional<double> mediumStart = reportedSeconds(start);
    // Ten days: no container starts its timestamps later.
    if (mediumStart && std::abs(*mediumStart) <= 864000)
        probed.mediumStartUs = std::llround(*mediumStart * 1e6);
    bool everyLengthTold = true;
    double soundEnd = 0;
    for (const QJsonValue &entry : streams) {
        const QJsonObject stream = entry.toObject();
        // Every entry adds an element, even one without a channel count, so that positions here
        // match ffmpeg's numbering of the audio streams.
        probed.sound.streams.push_back(std::max(0, stream.value(QStringLiteral("channels")).toInt()));
        // Any of a source's streams may be the one a clip picks: one that is not PCM needs the preroll.
        const QString codec = stream.value(QStringLiteral("codec_name")).toString();
        if (!codec.isEmpty() && !codec.startsWith(QStringLiteral("pcm_")))
            probed.seekPrerollMs = seekPrerollMs;
        // A stream that does not say how long it is may sound to the end of any clip.
        const std::optional<double> duration = reportedSeconds(stream.value(QStringLiteral("duration")));
        const std::optional<double> streamStart = reportedSeconds(stream.value(QStringLiteral("start_time")));
        // Stream times are on the medium's clock, and the end is wanted from the medium's start.
        // With a medium starting at 1.4 s, a stream starting at 1.5 s and lasting 10 s ends at
        // 10100 ms.
        const double late = streamStart && mediumStart ? std::max(0.0, *streamStart - *mediumStart) : 0.0;
        const double endMs = duration ? (late + *duration) * 1000 : 0.0;
        if (!duration || *duration < 0 || !std::isfinite(endMs)) {
            everyLengthTold = false;
            continue;
        }
        soundEnd = std::max(soundEnd, endMs);
    }
    // One stream of unknown length leaves the whole length unset, since the longest of the others
    // might be too short. So does a report without streams, rather than claiming a length of 0.
    if (everyLengthTold && !streams.isEmpty())
        probed.soundMs = soundEnd;
    return probed;
}

namespace {

// Clips in start order, each to the lane that has been free longest, if it is free by then.
std::vector<std::vector<size_t>> packLanes(const std::vector<MixdownClip> &clips)
{
    std::vector<size_t> order(clips.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so that clips starting together keep the order of the request and the same request
    // gives the same graph.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t left, size_t right) { return clips[left].startMs < clips[right].startMs; });
    std::vector<std::vector<size_t>> lanes;
    using LaneEnd = std::pair<qint64, size_t>;
    // Earliest end on top, the lower lane number first among equal ends. If the lane on top is
    // still busy, every other lane is too, and a new one is opened.
    std::priority_queue<LaneEnd, std::vector<LaneEnd>, std::greater<>> freeAt;
    for (const size_t index : order) {
        const MixdownClip &clip = clips[index];
        size_t lane = lanes.size();
        // A clip may start exactly where another ends. Clips at 0-1000, 500-1500 and 1000-2000 ms
        // take two lanes: the third follows the first.
        if (!freeAt.empty() && freeAt.top().first <= clip.startMs) {
            lane = freeAt.top().second;
            freeAt.pop();
        } else {
            lanes.emplace_back();
        }
        lanes[lane].push_back(index);
        freeAt.emplace(clip.startMs + clip.durationMs, lane);
    }
    return lanes;
}

// Input `index` of the graph turned into the clip's samples, cut to `samples`.
using ClipChain = std::function<QString(size_t index, qint64 samples)>;

// Each lane's clips joined end to end with the silence between them and delayed to the first; the
// lanes summed (and limited where `limit`), to `totalSamples`.
QString laneGraph(const std::vector<MixdownClip> &clips, const std::vector<std::vector<size_t>> &lanes,
                  const ClipChain &chainOf, bool limit, qint64 totalSamples)
{
    // Labels carry the numbers: [c0] is clip 0 and [l0] is lane 0. Every lane must have a member,
    // its members in start order and without overlap, as `packLanes` leaves them.
    QString graph;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        const std::vector<size_t> &members = lanes[lane];
        for (size_t position = 0; position < members.size(); ++position) {
            const size_t index = members[position];
            const MixdownClip &clip = clips[index];
            const qint64 samples = clip.durationMs * samplesPerMillisecond;
            // Each clip carries the silence up to the next clip of its lane.
            const qint64 span =
                position + 1 < members.size()
                    ? (clips[members[position + 1]].startMs - clip.startMs) * samplesPerMillisecond
                    : samples;
            // Placeholders are filled one after another, so the text from `chainOf` must not
            // contain a % followed by a digit. Of a 400 ms clip whose successor starts 1000 ms
            // after it, 600 ms are padding. The padding only lengthens, which is why clips of one
            // lane must not overlap.
            graph += QStringLiteral("%2,apad=whole_len=%3[c%1];\n")
                         .arg(index)
                         .arg(chainOf(index, samples))
                         .arg(span);
        }
        for (const size_t index : members)
            graph += QStringLiteral("[c%1]").arg(index);
        QStringList chain;
        // Joining needs at least two inputs; a single clip goes straight on to the delay.
        if (members.size() > 1)
            chain << QStringLiteral("concat=n=%1:v=0:a=1").arg(members.size());
        const qint64 lead = clips[members.front()].startMs * samplesPerMillisecond;
        if (lead > 0)
            chain << QStringLiteral("adelay=delays=%1S:all=1").arg(lead);
        // A lane of one clip at time 0 needs no filter, yet the graph needs one between two
        // labels; anull passes the sound through.
        if (chain.isEmpty())
            chain << QStringLiteral("anull");
        graph += chain.join(QLatin1Char(',')) + QStringLiteral("[l%1];\n").arg(lane);
    }
    for (size_t lane = 0; lane < lanes.size(); ++lane)
        graph += QStringLiteral("[l%1]").arg(lane);
    if (lanes.size() > 1) {
        // Overlaps are summed at full level.
        graph += QStringLiteral("amix=inputs=%1:duration=longest:dropout_transition=0:normalize=0,")
                     .arg(lanes.size());
    }
    // The limiter holds peaks at -1 dBFS without delaying.
    if (limit)
        graph += QStringLiteral("alimiter=level=0:latency=1:limit=0.891,");
    // Padding followed by trimming makes the result exactly `totalSamples` long, whether the lanes
    // end before or after that.
    graph += QStringLiteral("apad=whole_len=%1,atrim=end_sample=%1[out]\n").arg(totalSamples);
    return graph;
}

// Progress goes to standard output as key=value lines, the form `MixdownProgressReader` takes,
// while standard error carries only errors.
QStringList commonArguments()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"),        QStringLiteral("-nostats"), QStringLiteral("-progress"),
            QStringLiteral("pipe:1")};
}

// Every clip its own input, seeked and cut at the demuxer, from its preroll on.
QStringList clipInputs(const std::vector<MixdownClip> &clips)
{
    // One input per clip, in list order, even where clips share a source: the graph's input
    // numbers are the clips' positions in this list. The options stand before their -i because
    // they apply to the input that follows.
    QStringList arguments;
    for (const MixdownClip &clip : clips) {
        arguments << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
        const qint64 from = clip.offsetMs - clip.prerollMs();
        // ffmpeg counts -ss from a start of its own: in a transport stream whose sound starts after
        // its picture, the sound's. The medium's start as probed is given instead, a microsecond
        // early: an input opened at exactly its start is re-dated by ffmpeg from the streams it
        // reads, the sound alone here, which moves the sound onto the picture's first frame.
        if (clip.mediumStartUs != 0) {
            // With a medium starting at 1400000 us and a point 2000 ms in, this is 3399999,
            // written "3.399999". The sign is written separately because the whole seconds of,
            // say, -500000 us are 0 and would lose it.
            const qint64 at = clip.mediumStartUs + from * 1000 - 1;
            arguments << QStringLiteral("-seek_timestamp") << QStringLiteral("1") << QStringLiteral("-ss")
                      << QStringLiteral("%1%2.%3")
                             .arg(at < 0 ? QStringLiteral("-") : QString())
                             .arg(std::abs(at) / 1000000)
                             .arg(std::abs(at) % 1000000, 6, 10, QLatin1Char('0'));
        } else {
            arguments << QStringLiteral("-ss") << seconds(from);
        }
        // Reading starts earlier by the preroll, so it has to last longer by the same amount or
        // the clip would lose its end.
        arguments << QStringLiteral("-t") << seconds(clip.sourceMs() + clip.prerollMs())
                  << QStringLiteral("-i") << QStringLiteral("file:") + clip.source;
    }
    return arguments;
}

// The returned function keeps references to both arguments and must not outlive them; the planners
// use it up within the call that creates it.
ClipChain clipChain(const std::vector<MixdownClip> &clips, const QHash<QString, SourceSound> &soundsBySource)
{
    return [&clips, &soundsBySource](size_t index, qint64 samples) {
        // A stream that starts after the point the input is opened at (a camera's sound a few frames
        // after its picture, a transport stream's sound after its first picture) starts that much
        // into the clip: the resampler fills the time before its first sample with silence, to the
        // sample, so that every later filter may count samples.
        static const QString format =
            QStringLiteral("aresample=%1:first_pts=0:min_comp=0.00001,aformat=sample_fmts=fltp:sample_"
                           "rates=%1:channel_layouts=mono")
                .arg(outputSampleRate);
        const MixdownClip &clip = clips[index];
        // The preroll is cut before the tempo changes, while samples still count source time. The
        // timestamps then restart at 0 for the filters that follow.
        const QString preroll = clip.prerollMs() > 0
                                    ? QStringLiteral(",atrim=start_sample=%1,asetpts=N/SR/TB")
                                          .arg(clip.prerollMs() * samplesPerMillisecond)
                                    : QString();
        // The cut to the clip's length comes after the tempo change, whose output is not sure to
        // be sample-exact, and the level comes last because its points and fades are in the clip's
        // own time.
        return QStringLiteral("%1,%2%3%4,atrim=end_sample=%5%6")
            .arg(channelSelection(clip, index, soundsBySource.value(clip.source, SourceSound(1))), format,
                 preroll, tempoChange(clip))
            .arg(samples)
            .arg(levelChange(clip));
    };
}

// The graph is read from a file, so the plan's `filterGraph` has to be in `filterScript` before
// ffmpeg starts.
QStringList filterAndOutput(const QString &filterScript)
{
    return {QStringLiteral("-filter_complex_script"), filterScript, QStringLiteral("-map"),
            QStringLiteral("[out]")};
}

// The format is named outright, so the temporary file's name need not reveal it. With -y ffmpeg
// writes over an existing file; as standard input is off, it could not ask.
QStringList encodedOutput(const QString &temporaryOutputPath)
{
    return {QStringLiteral("-map_metadata"),
            QStringLiteral("-1"),
            QStringLiteral("-map_chapters"),
            QStringLiteral("-1"),
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-b:a"),
            QString::number(outputBitRate),
            QStringLiteral("-ar"),
            QString::number(outputSampleRate),
            QStringLiteral("-ac"),
            QStringLiteral("1"),
            QStringLiteral("-f"),
            QStringLiteral("ipod"),
            QStringLiteral("-y"),
            QStringLiteral("file:") + temporaryOutputPath};
}

// A part: raw mono float samples at the output rate, as the final pass reads them back.
QStringList rawFormat()
{
    // Raw samples have no header, so writer and reader must be given the same description. Both
    // take it from here.
    return {QStringLiteral("-f"),  QStringLiteral("f32le"),
            QStringLiteral("-ar"), QString::number(outputSampleRate),
            QStringLiteral("-ac"), QStringLiteral("1")};
}

QHash<QString, SourceSound> soundsBySource(const MixdownRequest &request,
                                           const std::vector<SourceSound> &sounds)
{
    const std::vector<QString> sources = request.sources();
    QHash<QString, SourceSound> bySource;
    // `sounds` must have an entry for each distinct source; a shorter list makes `at` throw.
    for (size_t index = 0; index < sources.size(); ++index)
        bySource.insert(sources[index], sounds.at(index));
    return bySource;
}

} // namespace

MixdownPlan planMixdown(const MixdownRequest &request, const std::vector<SourceSound> &sounds,
                        const QString &filterScript, const QString &temporaryOutputPath)
{
    const QHash<QString, SourceSound> soundsOf = soundsBySource(request, sounds);
    const std::vector<std::vector<size_t>> lanes = packLanes(request.clips);
    MixdownPlan plan;
    plan.totalSamples = request.totalMs() * samplesPerMillisecond;
    plan.laneCount = int(lanes.size());
    // More than one lane means that clips overlap somewhere, and only then is the limiter put in.
    plan.filterGraph = laneGraph(request.clips, lanes, clipChain(request.clips, soundsOf), lanes.size() > 1,
                                 plan.totalSamples);
    plan.arguments = commonArguments() + clipInputs(request.clips) + filterAndOutput(filterScript) +
                     encodedOutput(temporaryOutputPath);
    return plan;
}

// Gives one pass for each group of at most `clipsPerStage` clips, then the final pass that adds up
// their files.
std::vector<MixdownPlan> planStagedMixdown(const MixdownRequest &request,
                                           const std::vector<SourceSound> &sounds,
                                           const QString &filterScript, const QString &partFolder,
                                           const QString &temporaryOutputPath)
{
    const QHash<QString, SourceSound> soundsOf = soundsBySource(request, sounds);
    std::vector<size_t> order(request.clips.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Grouping in start order keeps each part to a short stretch of the timeline, instead of files
    // padded with long silences.
    std::stable_sort(order.begin(), order.end(), [&](size_t left, size_t right) {
        return request.clips[left].startMs < request.clips[right].startMs;
    });

    std::vector<MixdownPlan> passes;
    std::vector<MixdownClip> parts; // each part as a clip of the final pass
    for (size_t first = 0; first < order.size(); first += clipsPerStage) {
        std::vector<MixdownClip> clips;
        for (size_t position = first; position < std::min(order.size(), first + clipsPerStage); ++position)
            clips.push_back(request.clips[order[position]]);
        // The sorted group's first clip starts earliest, and the part begins there. Clips at
        // 10000-12000 and 11000-15000 ms move to 0 and 1000 in these copies, and the part becomes
        // a 5000 ms clip at 10000.
        const qint64 startMs = clips.front().startMs;
        qint64 endMs = startMs;
        for (MixdownClip &clip : clips) {
            endMs = std::max(endMs, clip.startMs + clip.durationMs);
            clip.startMs -= startMs;
        }
        const QString path = QStringLiteral("%1/part-%2.f32").arg(partFolder).arg(passes.size());
        const std::vector<std::vector<size_t>> lanes = packLanes(clips);
        MixdownPlan pass;
        pass.totalSamples = (endMs - startMs) * samplesPerMillisecond;
        pass.laneCount = int(lanes.size());
        // No limiter here: float samples keep peaks above full scale, so that limiting happens
        // once, on the full sum.
        pass.filterGraph = laneGraph(clips, lanes, clipChain(clips, soundsOf), false, pass.totalSamples);
        // Every pass names the same `filterScript`, so each graph has to be written just before
        // its own pass.
        pass.arguments = commonArguments() + clipInputs(clips) + filterAndOutput(filterScript) +
                         QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")} + rawFormat() +
                         QStringList{QStringLiteral("-y"), QStringLiteral("file:") + path};
        passes.push_back(std::move(pass));
        MixdownClip part;
        part.source = path;
        part.startMs = startMs;
        part.durationMs = endMs - startMs;
        parts.push_back(std::move(part));
    }

    // The parts summed as the clips would have been, with the limiter wherever clips overlap at all.
    const std::vector<std::vector<size_t>> lanes = packLanes(parts);
    MixdownPlan final;
    final.totalSamples = request.totalMs() * samplesPerMillisecond;
    // Counted over the request's clips, not the parts: clips that overlap inside one part would go
    // unnoticed if the parts themselves follow one another in a single lane.
    final.laneCount = int(packLanes(request.clips).size());
    final.filterGraph = laneGraph(
        parts, lanes,
        [](size_t index, qint64 samples) {
            // Parts are already mono, at the output rate and cut to length, so they need none of
            // the filters that a clip from a source gets.
            return QStringLiteral("[%1:a:0]atrim=end_sample=%2").arg(index).arg(samples);
        },
        final.laneCount > 1, final.totalSamples);
    final.arguments = commonArguments();
    for (const MixdownClip &part : parts)
        final.arguments << QStringLiteral("-protocol_whitelist") << QStringLiteral("file") << rawFormat()
                        << QStringLiteral("-i") << QStringLiteral("file:") + part.source;
    final.arguments += filterAndOutput(filterScript) + encodedOutput(temporaryOutputPath);
    // Last, because it reads the files of all the others; the passes must run in the order of the
    // list.
    passes.push_back(std::move(final));
    return passes;
}

// Output may arrive cut at any byte, so an unfinished line waits in `m_line` for the next call:
// "out_time_us=50" followed by "0000\n" is read once, as 500000.
QList<double> MixdownProgressReader::take(QByteArrayView bytes)
{
    QList<double> fractions;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        if (!m_skipping) {
            // An overlong line is dropped whole up to its newline, which keeps the buffer bounded
            // and prevents its tail from being read as a line of its own.
            if (m_line.size() + piece.size() > maximumLineBytes) {
                m_line.clear();
                m_skipping = true;
            } else {
                m_line.append(piece);
            }
        }
        if (end < 0)
            break;
        if (!m_skipping)
            readLine(m_line, fractions);
        m_line.clear();
        m_skipping = false;
        bytes = bytes.sliced(end + 1);
    }
    return fractions;
}

// Other keys and values that are not numbers add nothing, and the check on the total prevents a
// division by zero. For a total of 10 s, 2500000 gives 0.25.
void MixdownProgressReader::readLine(QByteArrayView line, QList<double> &fractions) const
{
    const QByteArrayView key("out_time_us=");
    line = line.trimmed();
    if (!line.startsWith(key) || m_totalMicroseconds <= 0)
        return;
    bool ok = false;
    const qint64 microseconds = line.sliced(key.size()).toLongLong(&ok);
    // Held below 1, since reaching the last sample does not yet mean that ffmpeg has finished the
    // file; a negative time counts as 0.
    if (ok)
        fractions.append(std::clamp(double(microseconds) / double(m_totalMicroseconds), 0.0, 0.999));
}

} // namespace tavlin::engine
