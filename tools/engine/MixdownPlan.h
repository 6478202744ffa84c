#pragma once

#include "EngineWire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace tavlin::engine {

// A point of a clip's level: its gain in decibels at a time of the clip, in milliseconds from its
// start. Between points the level runs in a straight line of decibels.
struct MixdownGainPoint
{
    qint64 atMs = 0;
    double decibels = 0;

    bool operator==(const MixdownGainPoint &) const = default;
};

// How a fade's amplitude runs between silence and the full level, by the share q of the way from
// silence: "linear" q, "quadratic" q² (slowly out of silence), "invertedQuadratic" 1 - (1 - q)²
// (quickly out of it), "sCurve" (1 - cos πq) / 2 (slowly at both ends), "equalPower" sin(πq / 2)
// (a crossfade that keeps the power of the two sounds).
enum class MixdownFadeCurve { linear, quadratic, invertedQuadratic, sCurve, equalPower };

// One clip of an "audio.mixdown" request, in whole milliseconds.
struct MixdownClip
{
    QString source;
    qint64 startMs = 0;
    qint64 offsetMs = 0;
    qint64 durationMs = 0;
    std::optional<int> sourceChannel; // counted from 1
    // The stretch of the source the clip plays in its duration, when that is not its duration:
    // the source then plays faster or slower, at its own pitch.
    std::optional<qint64> sourceDurationMs;

    // The clip's level as the editor set it, in time order; none plays it as recorded, one point
    // holds it, more follow a curve.
    std::vector<MixdownGainPoint> gain;
    // Fades at its ends (also the halves of a crossfade): the amplitude rises from silence over the
    // first fadeInMs and falls to silence over the last fadeOutMs, each along its curve.
    qint64 fadeInMs = 0;
    qint64 fadeOutMs = 0;
    MixdownFadeCurve fadeInCurve = MixdownFadeCurve::linear;
    MixdownFadeCurve fadeOutCurve = MixdownFadeCurve::linear;

    // Not part of the request: how long before its offset the source is opened and decoded, for a
    // codec whose frames need the frames before them (MP3's bit reservoir, the overlap of AAC and
    // AC-3), so that the clip's first samples are not lost to the seek. At most offsetMs is used.
    qint64 seekPrerollMs = 0;
    // Not part of the request either: where the medium's own time begins among its container's
    // timestamps, in microseconds (a transport stream's first picture at about 1.4 s); offsetMs
    // counts from there.
    qint64 mediumStartUs = 0;

    qint64 sourceMs() const { return sourceDurationMs.value_or(durationMs); }
    qint64 prerollMs() const { return std::min(seekPrerollMs, offsetMs); }

    bool operator==(const MixdownClip &) const = default;
};

// The most points of a clip's level that the engine follows, and the range of their decibels.
inline constexpr qsizetype maximumGainPoints = 4096;
inline constexpr double lowestGainDecibels = -144; // silence
inline constexpr double highestGainDecibels = 24;

struct MixdownRequest
{
    QString artifact;
    QString output;
    std::vector<MixdownClip> clips;
    // The output lasts at least this long, so that clips left out at its end keep its length.
    qint64 minimumMs = 0;

    // The distinct sources in the order of their first clip.
    std::vector<QString> sources() const;
    qint64 totalMs() const;
};

std::expected<MixdownRequest, EngineError> parseMixdownRequest(const QJsonObject &payload);

// The sound of a source: the channel count of each of its audio streams, in stream order. Cameras
// and recorders often write several streams (a camera's four mono tracks, a recorder's mix and then
// its isolated channels); the editors number the channels across the streams in that order, so
// those are channels 1 to 4 of the camera's file.
struct SourceSound
{
    std::vector<int> streams;

    SourceSound() = default;
    SourceSound(int channels) : streams{channels} {} // a single stream
    explicit SourceSound(std::vector<int> channelsOfStreams) : streams(std::move(channelsOfStreams)) {}

    int channels() const;
    // The stream (its audio index, from 0) and the channel within it (from 0) of a channel counted
    // from 1 across the streams; none beyond the last.
    std::optional<std::pair<int, int>> locate(int channel) const;

    bool operator==(const SourceSound &) const = default;
};

// How long before a clip's offset a source that is not PCM is decoded: PCM decodes every sample
// alone, compressed sound needs the frames before a cut.
inline constexpr qint64 seekPrerollMs = 500;

// What ffprobe's JSON report of a source says of its sound ("-select_streams a -show_entries
// stream=channels,codec_name,start_time,duration:format=start_time -of json"), read once.
struct ProbedSource
{
    SourceSound sound; // its audio streams in the report's order; none when it names none
    // How long before a clip's offset it is decoded: seekPrerollMs when any audio stream is not PCM.
    qint64 seekPrerollMs = 0;
    // Where its medium's time begins in its container, in whole microseconds; 0 where none is named.
    qint64 mediumStartUs = 0;
    // Where its sound ends, in milliseconds of its medium's time (from the container's start): the
    // latest end of its audio streams, a stream that starts after the picture ending that much
    // later; none when a stream does not say how long it is. A file cut short (a recorder's card
    // pulled mid-take, a header that promises more than follows) reports what it holds.
    std::optional<double> soundMs;

    bool operator==(const ProbedSource &) const = default;
};
ProbedSource probedSource(const QByteArray &report);

// The output: mono AAC-LC at 16 kHz, the form a speech transcriber reads at its native rate.
inline constexpr int outputSampleRate = 16000;
inline constexpr int outputBitRate = 48000;

// One ffmpeg pass: every clip is its own input, seeked and cut by ffmpeg at the demuxer, so only
// the audio that plays is decoded. Clips that do not overlap share a lane, joined end to end with
// silence between them; lanes are summed and a limiter keeps overlapping speech from clipping.
struct MixdownPlan
{
    QStringList arguments; // ffmpeg reads the filter graph from `filterScript`
    QString filterGraph;
    qint64 totalSamples = 0;
    int laneCount = 0;
};

// `sounds` holds the sound of each source of `request.sources()`, in that order.
MixdownPlan planMixdown(const MixdownRequest &request, const std::vector<SourceSound> &sounds,
                        const QString &filterScript, const QString &temporaryOutputPath);

// ffmpeg's filter scheduler looks over every filter of a graph for each step it takes, so one graph
// of a long timeline costs its clip count times its length. Beyond this many clips the mix runs in
// stages, each holding as many inputs and filters as one short timeline.
inline constexpr size_t clipsPerStage = 32;

// The staged mix: the clips in start order, clipsPerStage at a time, each group mixed into a part
// in `partFolder` (raw mono float samples at the output rate, from the group's first start to its
// last end, without the limiter), then a final pass that lays the parts out in lanes as the clips
// would be, sums them, limits them where clips overlap and encodes the output. The passes run in
// order; each reads its graph from `filterScript`.
std::vector<MixdownPlan> planStagedMixdown(const MixdownRequest &request,
                                           const std::vector<SourceSound> &sounds,
                                           const QString &filterScript, const QString &partFolder,
                                           const QString &temporaryOutputPath);

// Reads what ffmpeg writes with "-progress pipe:1" (key=value lines) as it arrives, into the
// fraction of the mix written so far: each complete "out_time_us=<decimal>" line gives its time
// over the mix's length, clamped to 0..0.999 (only the finished file is 1). Other lines and values
// that are no number are passed over. An unfinished line is kept for the next bytes, but never more
// than maximumLineBytes of it: a longer line is no progress line, and is skipped to its end.
class MixdownProgressReader
{
public:
    static constexpr qsizetype maximumLineBytes = 256;

    explicit MixdownProgressReader(qint64 totalMicroseconds) : m_totalMicroseconds(totalMicroseconds) {}

    // The fractions of the complete progress lines that these bytes finish, in order.
    QList<double> take(QByteArrayView bytes);

    qsizetype pendingBytes() const { return m_line.size(); }

private:
    void readLine(QByteArrayView line, QList<double> &fractions) const;

    qint64 m_totalMicroseconds = 0;
    QByteArray m_line;
    bool m_skipping = false; // inside a line that outgrew the limit
};

} // namespace tavlin::engine
