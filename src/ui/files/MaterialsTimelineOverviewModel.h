#pragma once

#include "api/TimelinePreviewResponse.h"
#include "content/SequenceTimecode.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tavlin {

// A timeline preview as tracks of clips on a time axis in seconds, for the read-only overview.
struct MaterialsTimelineOverviewModel
{
    struct Clip
    {
        qint64 id = 0; // position in the response's clip list, unique within a model
        QString name;
        double start = 0;
        double end = 0;                                   // always after start
        double sourceStart = 0;                           // where the clip starts in its medium, in seconds
        std::optional<SequenceTimecode> sourceTimecode{}; // the medium's timecode there, where it has one
        QString role{};                  // the roles it sounds, as the reading gave them; may be empty
        std::optional<qint64> channel{}; // the one channel of its medium it plays, when known
        bool enabled = true;             // false: the editor switched the clip or its track off
        bool soundEnabled = true;        // false: a picture clip plays with its sound off
        QString angle{};                 // the multicam angle it shows or sounds; may be empty
        QString medium{};                // the medium it plays there (a multicam's: its angle's), where told
        std::optional<double> speed{};   // how far its medium goes each second, where not 1

        bool operator==(const Clip &) const = default;
    };

    struct Track
    {
        QString type; // as received: "video", "audio" or any other text
        qint64 index = 0;
        std::vector<Clip> clips;        // ascending by start, ties by id
        std::vector<double> prefixEnds; // entry i: the largest end of clips 0...i, never below 0

        bool operator==(const Track &) const = default;
    };

    QString name;
    double duration = 0; // finite and above 0
    double framesPerSecond = 0;
    // The sequence's first timecode in seconds of its clock; times on the axis count from 0, the
    // labels of the ruler and of the clips from this.
    double sequenceStart = 0;
    std::vector<Track> tracks;
    qint64 omittedClipCount = 0; // clips left out for a negative start or an end not after the start

    bool operator==(const MaterialsTimelineOverviewModel &) const = default;

    // Nothing when the response has no usable time scale.
    static std::optional<MaterialsTimelineOverviewModel> make(const TimelinePreviewResponse &response);
};

// The last path component of a clip's name, without line breaks or control characters,
// at most 240 characters.
QString overviewDisplayName(QStringView raw);
// A sequence's name the same way, its slashes kept unless it is written as a path ("Interview 2/3"
// stays whole).
QString overviewSequenceName(QStringView raw);

// Positions [lo, hi) of a track's clips to consider for the window from..to. Every clip that
// overlaps the window is inside; so may be short clips that end before `from`.
struct OverviewClipRange
{
    qsizetype lo = 0;
    qsizetype hi = 0;
    bool operator==(const OverviewClipRange &) const = default;
};
OverviewClipRange visibleClipRange(const std::vector<MaterialsTimelineOverviewModel::Clip> &clips,
                                   const std::vector<double> &prefixEnds, double from, double to);

// The clip under `time` in track row `row`; among overlapping clips the one drawn last.
std::optional<MaterialsTimelineOverviewModel::Clip>
clipAt(qint64 row, const std::vector<MaterialsTimelineOverviewModel::Track> &tracks, double time);

// "V1", "A3": the track's kind and number as the editor labels it ("T" for any other kind).
QString overviewTrackLabel(const MaterialsTimelineOverviewModel::Track &track);

// "m:ss" or "h:mm:ss" of the whole seconds; "—" for a time out of range.
QString overviewTimeLabel(double seconds);
// A length, such as the sequence's, to the nearest whole second (halves away from zero), as every other
// duration of the files stage is shown; a time on the ruler stays in the second it falls in.
QString overviewDurationLabel(double seconds);
// The whole-second label with milliseconds, "m:ss.mmm"; "—" for a time out of range.
QString overviewPreciseTimeLabel(double seconds);
// The ruler's label of a time on the axis: the sequence's clock, from its first timecode.
QString overviewRulerLabel(const MaterialsTimelineOverviewModel &model, double seconds);

} // namespace tavlin
