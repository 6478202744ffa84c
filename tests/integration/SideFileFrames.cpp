/*
 * Reads an uploaded timeline, FCPXML or XMEML, into a sequence clock and a table of media, and
 * works out in frames of that sequence what the editor sounds and where. readUploaded takes the
 * clock's rate from the editor's table and its start and counting from the document. beatFrames,
 * soundedAt and playedThere take such a clock and turn the table's seconds into frames with the
 * same rounding, so their edges agree. Exact times stay integer fractions, because a 1001 rate has
 * no exact decimal. cutTranscript works the other way, from the table's cuts to a transcript whose
 * segments test those edges.
 */
#include "SideFileFrames.h"

#include "support/EditorPlays.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace dev_cloud_timeline_export_test::side_files {

// Takes its spans by value because it sorts them. Sorting by start means that a span can only
// touch or overlap the last one kept, so one pass is enough.
QList<Span> merged(QList<Span> spans)
{
    std::ranges::sort(spans);
    QList<Span> out;
    for (const Span &span : spans) {
        // Empty and reversed spans are dropped here, which lets callers clip without checking:
        // beatFrames relies on it.
        if (span.second <= span.first)
            continue;
        // The ends are exclusive, so 0-10 and 10-20 meet and become 0-20. The larger end is kept
        // because a span may lie wholly inside the one before: 0-20 with 5-10 stays 0-20.
        if (!out.isEmpty() && span.first <= out.last().second)
            out.last().second = std::max(out.last().second, span.second);
        else
            out.append(span);
    }
    return out;
}

QString spansText(const QList<Span> &spans)
{
    QStringList parts;
    for (const auto &[from, to] : spans)
        parts.append(u"%1-%2"_s.arg(from).arg(to));
    return parts.join(u' ');
}

// Gives nothing for text that is not whole or rational seconds, such as "1.5s". The fraction is
// not reduced, so two results must be compared by value, as sameTime does, and not member by
// member.
std::optional<std::pair<qint64, qint64>> exactTime(QStringView text)
{
    static const QRegularExpression rational(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
    const auto match = rational.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // Whole seconds have no second capture and get the denominator 1: "3600s" becomes 3600 over 1.
    // The pattern allows a sign on the numerator alone, so a denominator that passes the zero
    // check is positive.
    const qint64 den = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
    if (den == 0)
        return std::nullopt;
    return std::pair{match.captured(1).toLongLong(), den};
}

// Compares by cross multiplication, in 128 bits because the product of two 64-bit numbers may not
// fit in 64. 1001/30000s equals 2002/60000s, as both products are 60060000. A time that cannot be
// read equals nothing, not even the same text.
bool sameTime(QStringView a, QStringView b)
{
    const auto x = exactTime(a);
    const auto y = exactTime(b);
    return x && y && __int128(x->first) * y->second == __int128(y->first) * x->second;
}

QString fileNameOf(const QString &url)
{
    return tavlin::test::mediumNameOfLocator(url);
}

QString xmemlFrame(const QList<ReadElement> &elements, qsizetype rate)
{
    // A missing rate element (a negative index) and a timebase below 1 both end as an empty text,
    // which callers take as "no rate given".
    const qint64 base = rate < 0 ? 0 : childText(elements, rate, u"timebase"_s).toLongLong();
    if (base < 1)
        return {};
    // Written in the form of an FCPXML frameDuration, so that both formats can be read alike
    // afterwards: timebase 30 with ntsc gives 1001/30000s, timebase 25 without it 1/25s.
    return childText(elements, rate, u"ntsc"_s) == u"TRUE"_s ? u"1001/%1s"_s.arg(base * 1000)
                                                             : u"1/%1s"_s.arg(base);
}

// Gives nothing when the sequence is not found, when an FCPXML start is not a whole frame, or when
// the XMEML sequence has no timecode. Media alone are not enough.
std::optional<Uploaded> readUploaded(const test::EditorPlays &plays, const QByteArray &document)
{
    const QList<ReadElement> elements = readElements(document);
    Uploaded uploaded;
    // The rate must be set before the document is walked, since framesOf counts the sequence's
    // start with it.
    uploaded.clock.base = plays.timebase;
    uploaded.clock.ntsc = plays.ntsc;
    uploaded.xmeml = !test::isFinalCutFixture(plays.fixture);
    bool found = false;
    if (!uploaded.xmeml) {
        QHash<QString, QString> dropFormats; // by asset id: the counting of the first clip of it
        for (const ReadElement &element : elements)
            if (const QString ref = element.attribute(u"ref"_s);
                !ref.isEmpty() && element.attributes.hasAttribute(u"tcFormat"_s) &&
                !dropFormats.contains(ref))
                dropFormats.insert(ref, element.attribute(u"tcFormat"_s));
        for (qsizetype k = 0; k < elements.size(); ++k) {
            const ReadElement &element = elements[k];
            // Only a sequence directly under a project is the timeline; one nested elsewhere, as
            // in a compound clip, must not overwrite the clock.
            if (element.name == u"sequence"_s && element.parent >= 0 &&
                elements[element.parent].name == u"project"_s) {
                // At 30 with ntsc, 18018/5s (3603.6 seconds) is exactly 108000 frames, while 3600s
                // falls between two frames and ends the reading.
                const auto start = uploaded.clock.framesOf(element.attribute(u"tcStart"_s));
                if (!start)
                    return std::nullopt;
                uploaded.clock.start = *start;
                uploaded.clock.dropFrame = element.attribute(u"tcFormat"_s) == u"DF"_s;
                found = true;
            } else if (element.name == u"asset"_s) {
                Medium medium;
                const qsizetype rep = childNamed(elements, k, u"media-rep"_s);
                // An older asset names its file itself.
                medium.file =
                    fileNameOf(rep < 0 ? element.attribute(u"src"_s) : elements[rep].attribute(u"src"_s));
                if (medium.file.isEmpty())
                    medium.file = element.attribute(u"name"_s);
                medium.startText = element.attribute(u"start"_s);
                medium.start = rationalSeconds(medium.startText).value_or(0);
                // A missing or zero duration leaves the length unset, so that it reads as unknown
                // and not as an empty medium.
                if (const auto length = rationalSeconds(element.attribute(u"duration"_s));
                    length && *length > 0)
                    medium.seconds = length;
                medium.mono = holdsOneSoundChannel(elements, k);
                // Without a clip that tells its counting, dropFrame stays unset and not false: at
                // an ntsc rate Uploaded::labelsDropFrame then falls back on the sequence's
                // counting.
                if (const QString format = dropFormats.value(element.attribute(u"id"_s)); !format.isEmpty())
                    medium.dropFrame = format == u"DF"_s;
                for (const ReadElement &format : elements) {
                    if (format.name != u"format"_s ||
                        format.attribute(u"id"_s) != element.attribute(u"format"_s))
                        continue;
                    // Only a picture fills `frame`. Sound leaves it empty and takes the timecode
                    // fields instead, and the pass over the table further down tells the two apart
                    // by that.
                    if (element.attribute(u"hasVideo"_s) == u"1"_s) {
                        medium.frame = format.attribute(u"frameDuration"_s);
                        continue;
                    }
                    // A sound file's own timecode counts at its format's rate, where the file
                    // starts on a frame of it (a recorder at 29.97 in a 30 fps cut).
                    const auto frame = rationalSeconds(format.attribute(u"frameDuration"_s));
                    const std::optional<qint64> count =
                        frame ? wholeFrameCount(medium.start, *frame) : std::nullopt;
                    if (!count)
                        continue;
                    const bool drop = medium.dropFrame.value_or(false);
                    medium.timecodeFrame = format.attribute(u"frameDuration"_s);
                    medium.timecodeCount = *count;
                    medium.timecodeFormat = drop ? u"DF"_s : u"NDF"_s;
                    // Labels are counted at the nominal whole rate, so 1001/30000s, which is 29.97
                    // frames a second, is rounded to 30.
                    medium.timecodeLabel = SequenceTimecode::text(
                        SequenceTimecode::labelOf(medium.timecodeCount, std::lround(1 / *frame), drop), drop);
                }
                uploaded.media.insert(element.attribute(u"name"_s), medium);
            }
        }
        // A sound file whose rate FCPXML does not give counts its timecode as the table says the
        // editor's application does: at the rate of the camera it is jam-synced to.
        for (Medium &medium : uploaded.media) {
            // Matched by file name, not by the asset name that keys the hash.
            const auto own = std::ranges::find(plays.timecodes, medium.file, &test::MediumTimecode::medium);
            // The table only fills a gap: a picture, or a sound file already counted at its
            // format's rate, keeps what the document gave.
            if (own == plays.timecodes.end() || !medium.frame.isEmpty() || !medium.timecodeFrame.isEmpty())
                continue;
            const QString frame =
                own->ntsc ? u"1001/%1s"_s.arg(own->timebase * 1000) : u"1/%1s"_s.arg(own->timebase);
            const std::optional<qint64> count = wholeFrameCount(medium.start, *rationalSeconds(frame));
            if (!count)
                continue;
            medium.dropFrame = own->dropFrame;
            medium.timecodeFrame = frame;
            medium.timecodeCount = *count;
            medium.timecodeFormat = own->dropFrame ? u"DF"_s : u"NDF"_s;
            // The label is the table's own, while the count above comes from the start in the
            // document.
            medium.timecodeLabel = own->label;
        }
        return found ? std::optional(uploaded) : std::nullopt;
    }
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &element = elements[k];
        if (element.name == u"sequence"_s && childText(elements, k, u"name"_s) == plays.sequenceName) {
            const qsizetype timecode = childNamed(elements, k, u"timecode"_s);
            if (timecode < 0)
                return std::nullopt;
            // XMEML writes the start as a frame count already, so it needs no conversion from
            // seconds, unlike tcStart.
            uploaded.clock.start = childText(elements, timecode, u"frame"_s).toLongLong();
            uploaded.clock.dropFrame = childText(elements, timecode, u"displayformat"_s) == u"DF"_s;
            found = true;
        } else if (element.name == u"file"_s && childNamed(elements, k, u"name"_s) >= 0) {
            // A file element without a name is passed over: XMEML describes a file once and may
            // refer to it later by id alone, which would give an empty medium.
            Medium medium;
            const QString path = childText(elements, k, u"pathurl"_s);
            medium.file = path.isEmpty() ? childText(elements, k, u"name"_s) : fileNameOf(path);
            // The duration is in frames of the file's own rate, so it needs both elements: 250
            // frames at 1/25s are 10 seconds.
            if (const auto frame = rationalSeconds(xmemlFrame(elements, childNamed(elements, k, u"rate"_s)));
                frame && childNamed(elements, k, u"duration"_s) >= 0)
                medium.seconds = childText(elements, k, u"duration"_s).toDouble() * *frame;
            if (const qsizetype timecode = childNamed(elements, k, u"timecode"_s); timecode >= 0) {
                const qsizetype rate = childNamed(elements, timecode, u"rate"_s);
                const double base =
                    rate < 0 ? plays.timebase : childText(elements, rate, u"timebase"_s).toDouble();
                const bool ntsc = rate >= 0 && childText(elements, rate, u"ntsc"_s) == u"TRUE"_s;
                // Divides by the true rate, not the nominal one: frame 108000 at timebase 30 with
                // ntsc begins at 3603.6 seconds, not 3600.
                medium.start =
                    childText(elements, timecode, u"frame"_s).toDouble() / (ntsc ? base * 1000 / 1001 : base);
                medium.dropFrame = childText(elements, timecode, u"displayformat"_s) == u"DF"_s;
                medium.timecodeFrame =
                    xmemlFrame(elements, rate < 0 ? childNamed(elements, k, u"rate"_s) : rate);
                medium.timecodeLabel = childText(elements, timecode, u"string"_s);
                medium.timecodeCount = childText(elements, timecode, u"frame"_s).toLongLong();
                medium.timecodeFormat = childText(elements, timecode, u"displayformat"_s);
            }
            medium.mono = holdsOneSoundChannel(elements, k);
            // A picture's own rate: its samples', else its file's.
            if (const qsizetype media = childNamed(elements, k, u"media"_s); media >= 0)
                if (const qsizetype video = childNamed(elements, media, u"video"_s); video >= 0) {
                    const qsizetype samples = childNamed(elements, video, u"samplecharacteristics"_s);
                    // The index -1 makes xmemlFrame return an empty text, which leads to the
                    // file's rate below. A file without a video element never gets here and keeps
                    // an empty frame, as sound does.
                    medium.frame =
                        xmemlFrame(elements, samples < 0 ? -1 : childNamed(elements, samples, u"rate"_s));
                    if (medium.frame.isEmpty())
                        medium.frame = xmemlFrame(elements, childNamed(elements, k, u"rate"_s));
                }
            // A still has no frames of its own, whatever rate its file is written at.
            if (const qsizetype item = element.parent;
                item >= 0 && elements[item].name == u"clipitem"_s &&
                childText(elements, item, u"stillframe"_s).toUpper() == u"TRUE"_s)
                medium.frame.clear();
            uploaded.media.insert(childText(elements, k, u"name"_s), medium);
        }
    }
    return found ? std::optional(uploaded) : std::nullopt;
}

// Returns one entry for each beat, in the order given, even where nothing sounds; its `sounding`
// is then empty.
QList<BeatFrames> beatFrames(const QJsonArray &beats, const test::EditorPlays &plays,
                             const SequenceClock &clock)
{
    QList<BeatFrames> out;
    for (const auto &value : beats) {
        const QJsonObject beat = value.toObject();
        BeatFrames frames{clock.frames(beat[u"start_time"_s].toDouble()),
                          clock.frames(beat[u"end_time"_s].toDouble()),
                          beat[u"text"_s].toString().simplified(),
                          {}};
        if (const QString speaker = beat[u"speaker"_s].toString(); !speaker.isEmpty())
            frames.marker = speaker + u": "_s + frames.marker;
        // Each stretch is clipped to the beat. One outside it comes out reversed, as 250-200 for a
        // stretch at 250-300 and a beat at 100-200, and merged drops it. Stretches on several
        // channels over the same frames become one span, so no frame is counted twice.
        QList<Span> sounding;
        for (const test::PlayedStretch &stretch : plays.heard)
            if (!stretch.silenced()) // what the editor silenced sounds nothing, as in a gap
                sounding.append({std::max(frames.from, clock.frames(stretch.at)),
                                 std::min(frames.to, clock.frames(stretch.end))});
        frames.sounding = merged(sounding);
        out.append(frames);
    }
    return out;
}

// Maps the sequence frame into the medium: its in point plus the frames since the stretch began,
// times the speed. At 25 fps, a stretch placed at 10 seconds from 4 seconds of its medium plays
// frame 110 at sequence frame 260, or 120 at double speed. An empty set means that it is not
// sounded there.
QSet<int> soundedAt(const test::EditorPlays &plays, const SequenceClock &clock, const QString &medium,
                    qint64 frame, double mediumFrame, double slack, bool heardOnly)
{
    QSet<int> channels;
    for (const test::PlayedStretch &stretch : plays.heard) {
        const qint64 at = clock.frames(stretch.at);
        // The end is exclusive, so at a cut only the incoming stretch counts. For a stretch that
        // passes, `slack` applies at speed 1 alone, with a tiny margin so that an exact half frame
        // is not lost to floating point; a retimed one is allowed a whole frame.
        if (stretch.medium != medium || frame < at || frame >= clock.frames(stretch.end) ||
            (heardOnly && stretch.silenced()))
            continue;
        // From where the editor placed it, which may lie between two frames (a connected recording).
        const double played =
            stretch.in * clock.rate() + (double(frame) - stretch.at * clock.rate()) * stretch.speed;
        // A medium at another rate may stand half way between two frames of the sequence.
        if (std::abs(played - mediumFrame) <= (stretch.speed == 1 ? slack + 1e-6 : 1.0))
            channels.insert(stretch.channel);
    }
    return channels;
}

// Uses the same mapping as soundedAt but lists every medium and leaves silenced stretches in, so a
// message can name a medium that a heardOnly check passed over.
QString playedThere(const test::EditorPlays &plays, const SequenceClock &clock, qint64 frame)
{
    QStringList played;
    for (const test::PlayedStretch &stretch : plays.heard) {
        const qint64 at = clock.frames(stretch.at);
        if (frame >= at && frame < clock.frames(stretch.end))
            played.append(u"%1 frame %2"_s.arg(stretch.medium)
                              .arg(stretch.in * clock.rate() +
                                       (double(frame) - stretch.at * clock.rate()) * stretch.speed,
                                   0, 'f', 2));
    }
    return played.isEmpty() ? u"nothing"_s : played.join(u", "_s);
}

QByteArray cutTranscript(const test::EditorPlays &plays)
{
    QList<double> bounds{0, plays.durationSeconds};
    for (const test::PlayedStretch &stretch : plays.heard)
        for (const double cut : {stretch.at, stretch.end})
            if (cut > 0 && cut < plays.durationSeconds)
                bounds.append(cut);
    std::ranges::sort(bounds);
    // Half way between two cuts too, a third of a frame off the grid.
    const qsizetype cuts = bounds.size();
    // The count is taken before the loop because it appends to the list it reads; new midpoints
    // are not halved again. Cuts at 0 and 10 seconds add 5.013.
    for (qsizetype k = 0; k + 1 < cuts; ++k)
        if (bounds[k + 1] - bounds[k] > 2)
            bounds.append((bounds[k] + bounds[k + 1]) / 2 + 0.013);
    std::ranges::sort(bounds);
    // Stretches on several channels share their cuts, so equal bounds are common. Of two closer
    // than 0.3 seconds the earlier stays, which keeps segments from becoming too short.
    bounds.erase(
        std::unique(bounds.begin(), bounds.end(), [](double a, double b) { return std::abs(a - b) < 0.3; }),
        bounds.end());
    // The end itself may just have been dropped: with a cut at 9.9 in 10 seconds, 9.9 stays and is
    // moved to 10 here.
    bounds.last() = plays.durationSeconds;
    QJsonArray segments;
    // The step is taken at the foot of the loop, since a segment may cover two bounds. With a
    // duration of zero only one bound is left and the transcript is an empty array.
    for (qsizetype k = 0; k + 1 < bounds.size();) {
        // Every third segment runs on over the next cut.
        const qsizetype to = std::min(bounds.size() - 1, k + (segments.size() % 3 == 2 ? 2 : 1));
        // Every other one ends short of its cut, the others on it.
        const double end =
            bounds[to] - (segments.size() % 2 ? 0 : std::min(0.1, (bounds[to] - bounds[k]) / 4));
        // The numbers make each text different, so a marker can be traced to one segment. The keys
        // are those beatFrames reads.
        segments.append(
            QJsonObject{{u"start_time"_s, bounds[k]},
                        {u"end_time"_s, end},
                        {u"text"_s, u"Line %1 of the interview, about the harbour in winter number %2."_s
                                        .arg(segments.size() + 1)
                                        .arg(1950 + segments.size())},
                        {u"speaker"_s, segments.size() % 2 ? u"Host"_s : u"Guest"_s}});
        // The next segment opens on the bound itself even when this one ended short of it, which
        // leaves a gap of at most 0.1 seconds between them.
        k = to;
    }
    return QJsonDocument(segments).toJson(QJsonDocument::Compact);
}

} // namespace dev_cloud_timeline_export_test::side_files
