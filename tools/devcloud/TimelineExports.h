#pragma once

#include "TimelineReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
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

// The stretches that [from, to) of the mix plays, in time order: where clips overlap, the one on
// the lowest track. Gaps of the mix give no stretch.
std::vector<SourceStretch> stretchesOf(const Timeline &timeline, const std::vector<qsizetype> &mixed,
                                       const Rational &from, const Rational &to);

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
// sequence's timecode, under a line that says so.
QByteArray beatsText(const Timeline &timeline, const QList<ExportBeat> &beats, double fps);

// A timeline of the mix alone, for a project without an uploaded one: one clip over it all.
Timeline mixTimeline(const QString &name, double duration, double fps);

// Side files of a story: a CMX 3600 edit list of the beats and a titles timeline. A beat the
// timeline plays no clip under stands in the list as an event of the mix itself.
QByteArray markersEdl(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                      double fps, const QString &mixName);
QByteArray titlesFcpxml(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                        double fps);

// The uploaded document itself with a marker for every beat; the reason when it cannot be.
std::expected<QByteArray, QString> annotatedTimeline(const QByteArray &uploaded, const Timeline &timeline,
                                                     const QList<ExportBeat> &beats);

} // namespace tavlin::devcloud
