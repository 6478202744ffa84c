#pragma once

#include "api/TimelinePreviewResponse.h"
#include "content/ScenarioGenerationProgress.h"
#include "media/TimelinePreviewState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavlin {

// The frame rate of a laid-out timeline and the frame counted as second 0.
struct ScenarioXMLTimelineTimingCoordinates
{
    double framesPerSecond = 1; // always above 0
    qint64 zeroFrame = 0;

    // The start and end seconds of the half-open frame span [startFrame, endFrame); a span of no
    // length still lasts one frame. Nothing when the rate is unusable or a value is not finite.
    std::optional<std::pair<double, double>> seconds(qint64 startFrame, qint64 endFrame) const;

    bool operator==(const ScenarioXMLTimelineTimingCoordinates &) const = default;
};

// A half-open frame window [startFrame, endFrame) with the rate and origin its seconds are read in.
struct ScenarioXMLTimelineFrameRange
{
    qint64 startFrame = 0;
    qint64 endFrame = 1; // always above startFrame
    double framesPerSecond = 1;
    qint64 originFrame = 0;

    bool operator==(const ScenarioXMLTimelineFrameRange &) const = default;
};

// A received beat placed on the frame axis, with the clips it cuts into.
struct ScenarioXMLTimelineBeatIncision
{
    qint64 beatPosition = 0;
    qint64 startFrame = 0;
    qint64 endFrame = 1;       // exclusive, above startFrame
    QList<qint64> clipIndices; // never empty: the `index` of each clip met, in clip order

    bool operator==(const ScenarioXMLTimelineBeatIncision &) const = default;
};

// Which time spans the timed beats overlap: a span counts when some beat with both times starts
// before the span ends and ends after it starts. Built once per beat list; each query is a
// bisection.
class ScenarioXMLTimelineBeatCoverage
{
public:
    explicit ScenarioXMLTimelineBeatCoverage(const ScenarioGenerationBeatList &beats);
    bool isEmpty() const { return m_starts.isEmpty(); }
    bool covers(double startSeconds, double endSeconds) const;

private:
    QList<double> m_starts;     // ascending
    QList<double> m_latestEnds; // entry i: the latest end among the beats of m_starts 0 through i
};

// The editor timeline laid out once per preview: clips by start frame, the cut frames, one row
// per track and the frame span of the fully zoomed-out view. Queries by frame window use
// bisection over the sorted clips, so a redraw never walks the whole clip list.
class ScenarioXMLTimelineLayout
{
public:
    ScenarioXMLTimelineLayout() : ScenarioXMLTimelineLayout(TimelinePreviewResponse{}) {}
    explicit ScenarioXMLTimelineLayout(const TimelinePreviewResponse &response);
    explicit ScenarioXMLTimelineLayout(const TimelinePreview &preview)
        : ScenarioXMLTimelineLayout(preview.response)
    {
    }

    // Ascending start frame, then track type, track index and clip index.
    const QList<TimelinePreviewClip> &clips() const { return m_clips; }
    // The distinct start frames, strictly ascending.
    const QList<qint64> &cutFrames() const { return m_cutFrames; }
    // One key per track in row order: video rows, then audio rows, then any other kind.
    const QStringList &trackKeys() const { return m_trackKeys; }
    const QStringList &trackLabels() const { return m_trackLabels; }
    double durationFrameSpan() const { return m_durationFrameSpan; }
    const ScenarioXMLTimelineTimingCoordinates &timingCoordinates() const { return m_timing; }
    const QHash<QString, int> &rowByTrack() const { return m_rowByTrack; }
    // Entry i: the largest end frame among clips 0 through i.
    const QList<qint64> &prefixMaximumEndFrame() const { return m_prefixMaximumEndFrame; }

    // The track type as stored, ":" and the track index: "video:1".
    static QString trackKey(const TimelinePreviewClip &clip);
    // "V1", "A2", "T1": the track's own number, 1 for one below 1 or unreadable; the whole key
    // upper-cased when it does not read as kind and number.
    static QString trackLabel(const QString &key);
    // The row of a clip's track; 0 for a clip of another layout.
    int row(const TimelinePreviewClip &clip) const { return m_rowByTrack.value(trackKey(clip), 0); }

    ScenarioXMLTimelineFrameRange fitRange() const;
    // Positions [first, second) of the clips that can overlap [startFrame, endFrame): every clip
    // before ends at or before startFrame, every clip after starts at or after endFrame. Clips
    // inside may still miss the window.
    std::pair<qsizetype, qsizetype> clipIndexRange(qint64 startFrame, qint64 endFrame) const;
    std::optional<qint64> nextCutFrame(qint64 frame) const;

    // The positions, ascending, of the clips that reach into the window, a clip counting as at
    // least one frame long. Costs a logarithm per clip found, not per clip of the layout; unlike
    // clipIndexRange it holds no clip that ends before the window.
    QList<qsizetype> clipPositionsReaching(qint64 startFrame, qint64 endFrame) const;

    // The incision of one beat into the clips of the layout that also reach the window (all
    // clips without one); nothing for a beat without an exact time range or that meets no clip.
    std::optional<ScenarioXMLTimelineBeatIncision>
    beatIncision(const ScenarioGenerationBeat &beat,
                 const std::optional<ScenarioXMLTimelineFrameRange> &window = std::nullopt) const;
    // Every beat's incision, ordered by start frame, end frame and beat position.
    QList<ScenarioXMLTimelineBeatIncision>
    beatIncisions(const ScenarioGenerationBeatList &beats,
                  const std::optional<ScenarioXMLTimelineFrameRange> &window = std::nullopt) const;
    // The number of those clips whose seconds overlap a beat's time range.
    qsizetype
    coveredClipCount(const ScenarioGenerationBeatList &beats,
                     const std::optional<ScenarioXMLTimelineFrameRange> &window = std::nullopt) const;

    friend bool operator==(const ScenarioXMLTimelineLayout &a, const ScenarioXMLTimelineLayout &b)
    {
        // m_reach is derived from the clips.
        return a.m_clips == b.m_clips && a.m_cutFrames == b.m_cutFrames && a.m_trackKeys == b.m_trackKeys &&
               a.m_trackLabels == b.m_trackLabels && a.m_durationFrameSpan == b.m_durationFrameSpan &&
               a.m_timing == b.m_timing && a.m_rowByTrack == b.m_rowByTrack &&
               a.m_prefixMaximumEndFrame == b.m_prefixMaximumEndFrame;
    }

private:
    // Appends the positions in [lo, hi) whose reach is above `after`, in ascending order.
    void collectReaching(qsizetype node, qsizetype nodeLo, qsizetype nodeHi, qsizetype lo, qsizetype hi,
                         qint64 after, QList<qsizetype> &out) const;
    qsizetype clipsStartingBefore(qint64 frame) const;
    // The positions of the clips that the beat frames [start, end) may meet, within the window.
    QList<qsizetype> positionsMeeting(qint64 start, qint64 end,
                                      const std::optional<ScenarioXMLTimelineFrameRange> &window) const;

    QList<TimelinePreviewClip> m_clips;
    QList<qint64> m_cutFrames;
    QStringList m_trackKeys;
    QStringList m_trackLabels;
    double m_durationFrameSpan = 1;
    ScenarioXMLTimelineTimingCoordinates m_timing;
    QHash<QString, int> m_rowByTrack;
    QList<qint64> m_prefixMaximumEndFrame;
    // A max tree over each clip's end frame (at least its start + 1): leaves from m_leaves on.
    QList<qint64> m_reach;
    qsizetype m_leaves = 0;
};

// The beat's start and end frames in a layout's timing: the start rounded down, the end up, at
// least one frame long. Nothing without an exact time range or when a frame leaves the integer range.
std::optional<std::pair<qint64, qint64>> beatFrames(const ScenarioGenerationBeat &beat,
                                                    const ScenarioXMLTimelineTimingCoordinates &timing);

} // namespace tavlin
