#pragma once

#include "TimelineReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <expected>
#include <map>
#include <vector>

// The timelines a story leaves the service as, built from the clips of the uploaded timeline.
// A beat's times are times in the mix of that timeline, and the mix places every heard clip at
// its own place on the sequence, so a time in the mix is the same time on the sequence.
namespace tavlin::devcloud {

struct ExportBeat
{
    int position = 0;
    QString text;
    QString speaker;
    Rational start; // in the mix, on the export's frames
    Rational end;
};

// One stretch of a medium that a span of the mix plays.
struct SourceStretch
{
    qsizetype clip = -1; // into Timeline::clips
    Rational mixStart;
    Rational mixEnd;
    Rational sourceIn; // into the medium
    double speed = 1;  // seconds of the medium per second of the mix
};

// The clips heard in the mix, as the client mixes them: the sound clips that name a medium, or,
// when there are none, the picture clips that do.
std::vector<qsizetype> mixedClips(const Timeline &timeline);

// Spans of time kept in lanes (tracks, or a medium's tracks), each sorted by start with the
// furthest end reached so far, so that a query costs a search per lane and what it finds.
template<typename Time> class Lanes
{
public:
    void add(qint64 lane, const Time &start, const Time &end, qsizetype item)
    {
        m_lanes[lane].entries.push_back({start, end, item});
    }
    void finish()
    {
        for (auto &[key, lane] : m_lanes) {
            std::ranges::stable_sort(lane.entries, {}, &Entry::start);
            lane.reach.reserve(lane.entries.size());
            for (const Entry &entry : lane.entries)
                lane.reach.push_back(lane.reach.empty() ? entry.end : std::max(lane.reach.back(), entry.end));
        }
    }
    // Calls visit(lane, item) for every span of a lane in [first, last] that starts before `before`
    // (at it too unless strict) and ends past `past` (at it too unless strict), lane by lane upwards.
    template<typename Visit>
    void each(qint64 first, qint64 last, const Time &before, const Time &past, bool strict,
              Visit &&visit) const
    {
        for (auto lane = m_lanes.lower_bound(first); lane != m_lanes.end() && lane->first <= last; ++lane) {
            const auto &entries = lane->second.entries;
            const auto &reach = lane->second.reach;
            const auto below = strict ? std::ranges::lower_bound(entries, before, {}, &Entry::start)
                                      : std::ranges::upper_bound(entries, before, {}, &Entry::start);
            for (auto j = std::size_t(below - entries.begin()); j-- > 0;) {
                if (strict ? reach[j] <= past : reach[j] < past)
                    break;
                if (strict ? entries[j].end > past : entries[j].end >= past)
                    visit(lane->first, entries[j].item);
            }
        }
    }

private:
    struct Entry
    {
        Time start;
        Time end;
        qsizetype item;
    };
    struct Lane
    {
        std::vector<Entry> entries;
        std::vector<Time> reach; // the furthest end of the entries up to each
    };
    std::map<qint64, Lane> m_lanes;
};

// The mixed clips by track, for the stretches of many spans of the mix. A story of quotes leaves
// the editor's music out from under the other sound (the export stage says so); where music plays
// alone, a stretch keeps it.
class MixedClips
{
public:
    enum class Music { leftOut, kept };

    MixedClips(const Timeline &timeline, const std::vector<qsizetype> &mixed, Music music = Music::leftOut);
    // The stretches that [from, to) of the mix plays, in time order: where clips overlap, the one on
    // the lowest track that is not music left out, nor silenced by the editor (held at -96 dB). Gaps
    // of the mix give no stretch, nor do stretches where all the editor plays is silenced.
    std::vector<SourceStretch> stretchesOf(const Rational &from, const Rational &to) const;
    // The other clips that sound over [from, to) with `clip` (a stretch's), each within the span, in
    // track order: the editor hears them together (less the music left out). Another channel of the
    // same point of clip's medium is clip's own sound, not another clip.
    std::vector<SourceStretch> soundingWith(qsizetype clip, const Rational &from, const Rational &to) const;

private:
    bool leftOut(qsizetype clip) const;

    const Timeline &m_timeline;
    std::vector<qsizetype> m_mixed;
    Lanes<Rational> m_tracks; // items are places in m_mixed
    bool m_leaveOutMusic = false;
};

// The export frame rate's own frame, as FCPXML writes it ("1001/30000s" for 29.97), and exactly.
QString frameDurationText(double fps);
Rational exportFrame(double fps);

struct NarrativeRequest
{
    QString title;
    QList<ExportBeat> beats;
    double fps = 25;
    double buffer = 0; // seconds of head and tail around every beat
    // Where the transcript's segments are spoken in the mix: a head or tail stops short of speech
    // the story does not quote.
    QList<std::pair<Rational, Rational>> speech{};
};

QByteArray narrativeFcpxml(const Timeline &timeline, const NarrativeRequest &request);
// premiere links every picture clip item to its sound; the other editors read no links.
QByteArray narrativeXmeml(const Timeline &timeline, const NarrativeRequest &request, bool premiere);

// SubRip captions of the beats' words as the narrative timeline of the request plays them: in the
// story's order, timed from that sequence's first timecode.
QByteArray narrativeSubtitles(const Timeline &timeline, const NarrativeRequest &request);

// The beats' words in the story's order, each at its place on the uploaded sequence in that
// sequence's timecode, under a line that says so in the material's language (Russian or English).
QByteArray beatsText(const Timeline &timeline, const QList<ExportBeat> &beats, double fps, bool russian);

// A timeline of the mix alone, for a project without an uploaded one: one clip over it all.
Timeline mixTimeline(const QString &name, double duration, double fps);

// Side files of a story: a CMX 3600 edit list of the beats, its events in the order of their record
// on the uploaded sequence, and a titles timeline. A beat the timeline sounds nothing under is left
// out of the list, as it is of the story's timelines; where the timeline sounds nothing at all (none
// was uploaded), each beat stands in the list as an event of the mix itself.
QByteArray markersEdl(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                      double fps, const QString &mixName);
QByteArray titlesFcpxml(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                        double fps);

// The uploaded document itself with a marker for every beat; the reason when it cannot be.
std::expected<QByteArray, QString> annotatedTimeline(const QByteArray &uploaded, const Timeline &timeline,
                                                     const QList<ExportBeat> &beats);

} // namespace tavlin::devcloud
