// The side files of a story: the edit list, the titles timeline, captions and the beats as text.
#include "TimelineExportParts.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <numeric>
#include <ranges>
#include <span>

namespace tavlin::devcloud {

using namespace exports;

namespace {

// The sound channels of an edit list event, which name the record's channels and the medium's
// channels taken alike: "A", "A2" or "AA" for channels 1 and 2, and for any later channel a line of
// its own ("AUD  3", "AUD  4", "AUD  3    4", "AUD  6"), in an event of no other channel ("NONE")
// or beside those of the first pair.
struct SoundChannels
{
    QString field;
    QString audio; // the "AUD" line, if any
    // The channels named are some of a medium of more than two, which a reader takes by number:
    // laid on other channels they would take other microphones.
    bool own = false;
    // The medium has one channel, which "AA" names twice.
    bool mono = false;

    // Off the first pair: on channels its "AUD" line names (and those its field names).
    bool onOwnLine() const { return !audio.isEmpty(); }
    bool names(int channel) const
    {
        return onOwnLine() && audio.mid(3).split(u' ', Qt::SkipEmptyParts).contains(QString::number(channel));
    }
    bool onThirdOrFourth() const { return names(3) || names(4); }
};

// The channels of a stretch: only those of its medium it sounds (its other channels switched off, or
// listed apart as the same point of the medium on other tracks). A medium sounded as it is, and any
// mix of channels past the fourth, stays "AA"; one channel past the first pair, as a
// polyphonic recorder's radio microphone, is named on its own line rather than taken for the first
// pair, which may hold the recorder's mix the editor switched off.
SoundChannels soundChannels(const Timeline &timeline, const MixedBySource &bySource,
                            const SourceStretch &stretch)
{
    const TimelineSource &medium = timeline.sources[timeline.clips[stretch.clip].source];
    // A picture of a medium without sound (a timeline of pictures alone) is an event of its
    // picture only.
    if (holdsNoSound(timeline, medium))
        return {};
    const int mediumChannels = medium.audioChannels;
    const QList<qint64> channels = channelsHeard(timeline, bySource, stretch);
    if (mediumChannels == 1 || channels.isEmpty())
        return {QStringLiteral("AA"), {}, false, mediumChannels == 1};
    const bool some = mediumChannels > 2 && channels.size() < mediumChannels;
    if (channels == QList<qint64>{1})
        return {QStringLiteral("A"), {}, some};
    if (channels == QList<qint64>{2})
        return {QStringLiteral("A2"), {}, some};
    if (channels.size() == 1 && channels.front() >= 3)
        return {QStringLiteral("NONE"), QStringLiteral("AUD  %1").arg(channels.front()), some};
    if (channels == QList<qint64>{3, 4})
        return {QStringLiteral("NONE"), QStringLiteral("AUD  3    4"), some};
    // Channels of both pairs at once (a recorder's guest on 2 and its boom on 4): those of the first
    // pair in the field and the others on their own line, so that a conform takes them and not the
    // recorder's mix on 1.
    if (channels.front() <= 2 && channels.back() >= 3 && channels.back() <= 4) {
        const bool first = channels.contains(1), second = channels.contains(2);
        const bool third = channels.contains(3), fourth = channels.contains(4);
        return {first && second ? QStringLiteral("AA")
                : first         ? QStringLiteral("A")
                                : QStringLiteral("A2"),
                third && fourth ? QStringLiteral("AUD  3    4")
                : third         ? QStringLiteral("AUD  3")
                                : QStringLiteral("AUD  4"),
                some};
    }
    return {QStringLiteral("AA"), {}, some && channels == QList<qint64>{1, 2}};
}

// Sound heard over a beat's own goes to the pair of record channels the beat's sound leaves free, so
// that a conform lays it beside the voice instead of over it. Over sound on 1 and 2 it goes to 3 and
// 4 ("AUD  3    4" for a medium as it is or a pair, "AUD  3" for one channel) unless it is on a
// channel of its own medium past the first pair already; over sound on 3 and 4 it keeps its own
// channels 1 and 2 or past the second pair, or takes "A" or "AA". Channels of a medium's own keep
// their numbers.
SoundChannels layeredChannels(const SoundChannels &beat, const SoundChannels &with)
{
    if (with.own)
        return with;
    if (!beat.onThirdOrFourth()) {
        if (with.onOwnLine() || beat.onOwnLine())
            return with;
        return {QStringLiteral("NONE"),
                with.field == u"AA" ? QStringLiteral("AUD  3    4") : QStringLiteral("AUD  3")};
    }
    if (!with.onThirdOrFourth())
        return with;
    return {with.names(3) && with.names(4) ? QStringLiteral("AA") : QStringLiteral("A"), {}};
}

// The record channels an event's sound takes, a bit each (1 << channel).
unsigned recordChannels(const SoundChannels &channels)
{
    const unsigned pair = channels.field == u"A"    ? 1u << 1
                          : channels.field == u"A2" ? 1u << 2
                                                    : (1u << 1) | (1u << 2);
    if (channels.onOwnLine()) {
        unsigned bits = channels.field == u"NONE" || channels.field.isEmpty() ? 0 : pair;
        for (int channel = 3; channel < 32; ++channel)
            if (channels.names(channel))
                bits |= 1u << channel;
        return bits;
    }
    return pair;
}

// A sound heard over a beat's own on one record channel that another sound heard there at the same
// time already takes goes to the other channel of the pair, where that one is free: two events on
// one channel at once would leave a conform only one of them.
SoundChannels besideTheOthers(const SoundChannels &wanted, unsigned taken)
{
    const unsigned bits = recordChannels(wanted);
    if ((bits & taken) == 0 || wanted.own)
        return wanted;
    switch (bits) {
    case 1u << 3:
        return (taken & (1u << 4)) ? wanted : SoundChannels{QStringLiteral("NONE"), QStringLiteral("AUD  4")};
    case 1u << 4:
        return (taken & (1u << 3)) ? wanted : SoundChannels{QStringLiteral("NONE"), QStringLiteral("AUD  3")};
    case 1u << 1:
        return (taken & (1u << 2)) ? wanted : SoundChannels{QStringLiteral("A2"), {}};
    case 1u << 2:
        return (taken & (1u << 1)) ? wanted : SoundChannels{QStringLiteral("A"), {}};
    default:
        return wanted;
    }
}

// Where a medium plays at a frame of the sequence: `in` at `at`, and on from there at `speed`. Each
// event's source is read at its own first frame, so that a medium counted at another rate than the
// export's is named at the frame the editor sees there, not at frames of the export added to a
// label of another place.
Rational playedAt(const Rational &in, const Rational &at, qint64 frame, const Frames &frames, double speed)
{
    return in + playedLength(frames.frame.times(frame) - at, speed);
}

// The picture the editor shows under the beats, in frames of the uploaded sequence: each stretch's
// own medium where it has picture, else the picture synced over its sound (a camera over a
// recorder), every frame once. Each piece names the time of its medium at its first frame exactly:
// a frame of a camera at another rate than the export's is no whole number of the export's.
struct ShownPicture
{
    Cut cut;
    Rational at; // from the medium's first frame
};

// A picture without sound of its own that the editor shows over the frames where a beat's sound
// fades in from nothing or out to it (B-roll beside a transition), as the story timelines show it:
// the beat, those frames of the mix, the clip and its medium's frame at the first of them.
struct FadePicture
{
    qsizetype beat;
    qint64 from, length;
    const TimelineClip *clip;
    qint64 in;
};

std::vector<FadePicture> picturesBesideFades(const Timeline &timeline, const QList<ExportBeat> &beats,
                                             const Frames &frames)
{
    const NarrativeRequest request{QString(), beats, frames.fps};
    std::vector<FadePicture> found;
    for (const Cut &cut : cutsOf(timeline, request, frames)) {
        const qsizetype beat = cut.beat - request.beats.constData();
        if (cut.leadPicture)
            found.push_back({beat, cut.mixStart - cut.lead, cut.lead, cut.leadPicture, cut.leadPictureIn});
        if (cut.tailPicture)
            found.push_back({beat, cut.mixStart + cut.length, cut.tail, cut.tailPicture, cut.tailPictureIn});
    }
    return found;
}

std::vector<ShownPicture> picturesUnder(const Timeline &timeline, const QList<ExportBeat> &beats,
                                        const Frames &frames)
{
    // Music the story leaves out still shows its picture, if it has one.
    const std::vector<qsizetype> mixed = mixedClips(timeline);
    const MixedClips clips(timeline, mixed, MixedClips::Music::kept);
    const Pictures pictures(timeline, frames);
    std::vector<ShownPicture> shown;
    for (const ExportBeat &beat : beats) {
        for (const SourceStretch &stretch : clips.stretchesOf(beat.start, beat.end)) {
            const TimelineClip &clip = timeline.clips[stretch.clip];
            Cut piece;
            piece.offset = frames.count(stretch.mixStart);
            piece.length = frames.count(stretch.mixEnd) - piece.offset;
            // Counted as the story timelines count the piece: from its exact time, retimed from the
            // clip's own frames.
            const Rational inTime =
                playedAt(stretch.sourceIn, stretch.mixStart, piece.offset, frames, stretch.speed);
            const qint64 into = piece.offset - frames.count(clip.start);
            const qint64 in = stretch.speed == 1
                                  ? inTime.count(frames.frame)
                                  : frames.count(clip.sourceIn) + std::llround(double(into) * stretch.speed);
            for (const PictureSpan &span :
                 picturesOver(pictures, stretch.clip, inTime, stretch.speed, piece.offset, piece.length)) {
                if (span.own) {
                    Cut own = piece;
                    const qint64 later = span.from - piece.offset;
                    own.source = clip.source;
                    own.offset = span.from;
                    own.length = span.length;
                    own.in = in + (stretch.speed == 1 ? later : std::llround(double(later) * stretch.speed));
                    own.speed = stretch.speed;
                    own.pictureConform = clip.conform;
                    own.pictureName = clip.name;
                    own.pictureRole = clip.videoRole;
                    if (own.length > 0 && own.in >= 0)
                        shown.push_back({own, playedAt(stretch.sourceIn, stretch.mixStart, span.from, frames,
                                                       stretch.speed)});
                    continue;
                }
                if (!span.shown)
                    continue;
                Cut picture;
                picture.source = span.shown->source;
                picture.offset = span.from;
                picture.length = span.length;
                picture.in = span.shownIn(pictures, frames);
                picture.speed = span.shown->speed;
                picture.pictureConform = span.shown->conform;
                picture.pictureName = span.shown->name;
                picture.pictureRole = span.shown->videoRole;
                if (picture.in >= 0)
                    shown.push_back({picture, timeline.sources[picture.source].still
                                                  ? Rational{}
                                                  : playedAt(span.shown->sourceIn, span.shown->start,
                                                             span.from, frames, picture.speed)});
            }
        }
    }
    for (const FadePicture &fade : picturesBesideFades(timeline, beats, frames)) {
        Cut picture;
        picture.source = fade.clip->source;
        picture.offset = fade.from;
        picture.length = fade.length;
        picture.in = fade.in;
        picture.pictureName = fade.clip->name;
        picture.pictureRole = fade.clip->videoRole;
        shown.push_back(
            {picture, timeline.sources[picture.source].still
                          ? Rational{}
                          : playedAt(fade.clip->sourceIn, fade.clip->start, fade.from, frames, 1)});
    }
    std::ranges::stable_sort(shown, {}, [](const ShownPicture &each) { return each.cut.offset; });
    std::vector<ShownPicture> kept;
    for (ShownPicture each : shown) {
        Cut &piece = each.cut;
        if (!kept.empty()) {
            const qint64 reached = kept.back().cut.offset + kept.back().cut.length;
            const qint64 seen = std::min(piece.length, reached - piece.offset);
            if (seen >= piece.length)
                continue;
            if (seen > 0) {
                piece.in += piece.speed == 1 ? seen : std::llround(double(seen) * piece.speed);
                if (!timeline.sources[piece.source].still)
                    each.at = each.at + playedLength(frames.frame.times(seen), piece.speed);
                piece.offset += seen;
                piece.length -= seen;
            }
        }
        kept.push_back(each);
    }
    return kept;
}

// A stretch of an event: where its source starts as its medium's label counts it, how far into
// the event it starts, and its length.
struct ListedStretch
{
    qint64 sourceIn = 0;
    qint64 recordIn = 0;
    qint64 length = 0;
};

// The frames of its source a stretch of the record takes, from its first: at another speed than
// the record's, the record's frames at that speed (none of a freeze frame's beyond the one it holds),
// counted back where it plays backwards.
qint64 sourceTaken(qint64 record, double speed)
{
    return speed == 1 ? record : speed != 0 ? std::llround(double(record) * speed) : 0;
}

// A stretch as events that a reader takes frame for frame. A reader takes an event's length as its
// out less its in, without a wrap, so a stretch whose source crosses its medium's midnight is cut
// there: each part starts at the first frame of the record whose source label is of another day,
// with that label, as the medium's own clock reads it there. A medium that counts at another rate
// than the list's does not keep pace with the list's labels (a 59.94 camera's label second is a
// thousandth longer than a second of a list at 50), so its midnight is found where its clock passes
// it, not by counting the list's frames on from the first label; the part before it may then end a
// frame past 24:00:00:00. The record runs on: an edit list counts all its timecodes at its one rate,
// and a reader lays each event after the ones before it, so a sequence that runs past midnight goes
// on from 24:00:00:00. `labelAt` is the source's label at each frame of the stretch from its first
// (its frame count at the list's rate, days counted on, as it runs on with the record);
// `sourceDay` is the frames of the source's day as it is counted; each part starts `recordIn`
// frames in.
std::vector<ListedStretch> withinTheirDays(const std::function<qint64(qint64)> &labelAt, qint64 sourceDay,
                                           qint64 length)
{
    std::vector<ListedStretch> parts;
    const auto dayOf = [&](qint64 label) {
        return label >= 0 ? label / sourceDay : -((-label - 1) / sourceDay) - 1;
    };
    qint64 into = 0;
    while (into < length) {
        const qint64 label = labelAt(into);
        const qint64 day = dayOf(label);
        // The first frame after it whose label is of a later day, halving: the labels run on as the
        // record does.
        qint64 low = into + 1, high = length;
        while (low < high) {
            const qint64 middle = low + (high - low) / 2;
            if (dayOf(labelAt(middle)) != day)
                high = middle;
            else
                low = middle + 1;
        }
        parts.push_back({label - day * sourceDay, into, low - into});
        into = low;
    }
    return parts;
}

// The channels of the record an event takes, a bit each (1 << channel; 0 for the picture).
constexpr unsigned pictureTrack = 1u;

unsigned soundTracks(const SoundChannels &channels)
{
    unsigned bits = channels.field == u"A"    ? 1u << 1
                    : channels.field == u"A2" ? 1u << 2
                    : channels.field == u"AA" ? (1u << 1) | (1u << 2)
                                              : 0u;
    for (int channel = 3; channel < 32; ++channel)
        if (channels.names(channel))
            bits |= 1u << channel;
    return bits;
}

// The channel field and "AUD" line that name those channels: "A", "A2" or "AA" for the first pair,
// "B", "A2/V" or "AA/V" with the picture, and any later channel on a line of its own.
SoundChannels namedChannels(unsigned sound)
{
    const bool first = sound & (1u << 1), second = sound & (1u << 2);
    QStringList later;
    for (int channel = 3; channel < 32; ++channel)
        if (sound & (1u << channel))
            later.append(QString::number(channel));
    return {first && second ? QStringLiteral("AA")
            : first         ? QStringLiteral("A")
            : second        ? QStringLiteral("A2")
                            : QStringLiteral("NONE"),
            later.isEmpty() ? QString() : QStringLiteral("AUD  ") + later.join(QStringLiteral("    "))};
}

// One event of an edit list: its source's first frame as its medium's label counts it, its
// record's from the record's first frame, and what it takes.
struct ListedEvent
{
    qint64 record = 0;
    qint64 length = 0;
    qint64 sourceIn = 0;
    bool sourceDrop = false;
    double speed = 1;
    unsigned tracks = 0; // pictureTrack and the sound's channels
    QString notes;       // the lines after its channel lines
    qsizetype made = 0;  // the order it was made in, which breaks ties of record
    bool own = false;    // its channels are its medium's own (SoundChannels::own)
    bool mono = false;   // its medium has one channel

    ListedEvent from(qint64 later) const
    {
        ListedEvent rest = *this;
        rest.record += later;
        rest.length -= later;
        rest.sourceIn += sourceTaken(later, speed);
        return rest;
    }
};

unsigned soundOf(unsigned tracks)
{
    return tracks & ~pictureTrack;
}

// The channels a sound that wants `wanted` takes where those in `held` are taken: its own where they
// are free, else as many others as it wants of those free, the other of its pair first. A medium's
// own channels go nowhere else. None when every channel is taken: a list holds four channels, and
// more sound at once than that is left out, as an editor's application leaves out the tracks past
// them.
unsigned freeChannels(unsigned wanted, unsigned held, bool own)
{
    if (own)
        return wanted & ~held;
    unsigned taken = wanted & ~held;
    for (int channel = 1; channel < 32; ++channel) {
        if (!(wanted & held & (1u << channel)))
            continue;
        static constexpr int firstPair[] = {2, 3, 4}, secondPair[] = {1, 3, 4}, thirdFirst[] = {4, 1, 2},
                             fourthFirst[] = {3, 1, 2}, later[] = {3, 4, 1, 2};
        const std::span<const int> others = channel == 1   ? std::span<const int>(firstPair)
                                            : channel == 2 ? std::span<const int>(secondPair)
                                            : channel == 3 ? std::span<const int>(thirdFirst)
                                            : channel == 4 ? std::span<const int>(fourthFirst)
                                                           : std::span<const int>(later);
        for (const int other : others)
            if (!((held | taken | wanted) & (1u << other))) {
                taken |= 1u << other;
                break;
            }
    }
    return taken;
}

// The events as a reader lays them: in record order, each on the tracks its channels name after
// what each already holds. Where a track an event wants is held by an event before it, the event
// takes what is free there (the picture another event shows is shown once; a sound goes to other
// channels, or is left out where the list's channels are all taken), and from where the track
// frees up what it wanted, as an event of its own. A medium's own channels cannot go elsewhere, so a
// sound that can makes way for them from where they start; and where every channel is taken, a
// medium of one channel heard on two gives up its second from there, which loses nothing of it, so
// that one more sound is heard.
std::vector<ListedEvent> laidOnTracks(std::vector<ListedEvent> events)
{
    const auto later = [](const ListedEvent &a, const ListedEvent &b) {
        return std::pair(a.record, a.made) > std::pair(b.record, b.made);
    };
    std::ranges::make_heap(events, later);
    std::array<qint64, 32> heldUntil;
    heldUntil.fill(std::numeric_limits<qint64>::min());
    std::array<std::size_t, 32> holder{}; // the laid event that holds each track
    std::vector<ListedEvent> laid;
    const auto heldAt = [&](qint64 record) {
        unsigned held = 0;
        for (int track = 0; track < 32; ++track)
            if (heldUntil[std::size_t(track)] > record)
                held |= 1u << track;
        return held;
    };
    const auto hold = [&](ListedEvent event) {
        for (int track = 0; track < 32; ++track)
            if (event.tracks & (1u << track)) {
                heldUntil[std::size_t(track)] = event.record + event.length;
                holder[std::size_t(track)] = laid.size();
            }
        laid.push_back(std::move(event));
    };
    // Ends the laid event `k` at `record`, freeing its tracks from there, and gives back the rest.
    const auto endAt = [&](std::size_t k, qint64 record) {
        ListedEvent rest = laid[k].from(record - laid[k].record);
        for (int track = 0; track < 32; ++track)
            if (laid[k].tracks & (1u << track) && holder[std::size_t(track)] == k)
                heldUntil[std::size_t(track)] = record;
        laid[k].length = record - laid[k].record;
        return rest;
    };
    // The laid events that hold the sound tracks in `tracks` at `record`.
    const auto holdersOf = [&](unsigned tracks, qint64 record) {
        std::vector<std::size_t> found;
        for (int track = 1; track < 32; ++track)
            if (tracks & (1u << track) && heldUntil[std::size_t(track)] > record &&
                std::ranges::find(found, holder[std::size_t(track)]) == found.end())
                found.push_back(holder[std::size_t(track)]);
        return found;
    };
    while (!events.empty()) {
        std::ranges::pop_heap(events, later);
        ListedEvent event = std::move(events.back());
        events.pop_back();
        const qint64 end = event.record + event.length;
        const unsigned wanted = soundOf(event.tracks);
        const bool picture = (event.tracks & pictureTrack) && !(heldAt(event.record) & pictureTrack);
        std::vector<ListedEvent> madeWay; // the rest of events that make way for this one
        if (event.own) {
            for (const std::size_t k : holdersOf(wanted, event.record))
                if (!laid[k].own)
                    madeWay.push_back(endAt(k, event.record));
        } else if (wanted && !freeChannels(wanted, soundOf(heldAt(event.record)), false)) {
            std::optional<std::size_t> giving;
            for (const std::size_t k : holdersOf(~0u, event.record))
                if (laid[k].mono && std::popcount(soundOf(laid[k].tracks)) >= 2)
                    giving = k;
            if (giving) {
                ListedEvent rest = endAt(*giving, event.record);
                rest.tracks &= ~(1u << (31 - std::countl_zero(soundOf(rest.tracks))));
                hold(std::move(rest));
            }
        }
        const unsigned held = heldAt(event.record);
        std::optional<qint64> frees; // where a track the event wants and does not have frees up
        for (int track = 0; track < 32; ++track)
            if (event.tracks & (1u << track) && heldUntil[std::size_t(track)] > event.record &&
                heldUntil[std::size_t(track)] < end)
                frees = std::min(frees.value_or(end), heldUntil[std::size_t(track)]);
        const unsigned sound = freeChannels(wanted, soundOf(held), event.own);
        // Where it has less than it wants, from where a track it wants frees up it is an event of
        // its own.
        const bool whole =
            picture == bool(event.tracks & pictureTrack) && std::popcount(sound) == std::popcount(wanted);
        if (!whole && frees) {
            events.push_back(event.from(*frees - event.record));
            std::ranges::push_heap(events, later);
            event.length = *frees - event.record;
        }
        event.tracks = (picture ? pictureTrack : 0u) | sound;
        if (event.tracks)
            hold(std::move(event));
        for (ListedEvent &rest : madeWay) {
            rest.tracks = (rest.tracks & pictureTrack) |
                          freeChannels(soundOf(rest.tracks), soundOf(heldAt(rest.record)), false);
            if (rest.tracks)
                hold(std::move(rest));
        }
    }
    std::erase_if(laid, [](const ListedEvent &each) { return each.length <= 0 || !each.tracks; });
    return laid;
}

} // namespace

QByteArray markersEdl(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                      double fps, const QString &mixName)
{
    // Record times are the uploaded sequence's own timecodes, each time read as its nearest frame,
    // as every other export reads it.
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    // An edit list carries no level, so sound the editor silenced would come back at full level in
    // a conform: the list names only the sound the editor hears (a silenced camera's picture is
    // still listed where it shows), and only the channels of it the editor hears.
    std::vector<qsizetype> heard = mixedClips(timeline);
    std::erase_if(heard, [&](qsizetype k) { return silencedThroughout(timeline.clips[k]); });
    const MixedClips clips(timeline, heard);
    const MixedBySource bySource = mixedBySource(timeline, heard);
    const Pictures pictures(timeline, frames);
    // Every timecode of a list counts at the list's one rate: drop frame only where that rate
    // counts it, so that a medium whose own timecode is drop frame at 59.94 keeps its label's hours,
    // minutes and seconds in a list at 60, its frames counted without a drop there. The record is
    // one count from the sequence's first frame on, past midnight too.
    const auto labelsDropFrame = [&](const TimelineSource &medium) {
        return mediumDropFrame(medium, start.dropFrame, fps);
    };
    const auto labelOf = [&](const TimelineSource &medium, const Rational &time, bool before = false) {
        return mediumTimecodeFrame(medium, time, frames, timeline.dropFrame, labelsDropFrame(medium), before);
    };
    QString out = QStringLiteral("TITLE: %1\nFCM: %2\n\n")
                      .arg(leadingCharacters(title.simplified(), 70),
                           start.dropFrame ? QStringLiteral("DROP FRAME") : QStringLiteral("NON-DROP FRAME"));
    // The events as the beats give them, each with its place on the record from the sequence's
    // first frame; laid in record order below.
    std::vector<ListedEvent> listed;
    // Source times in the medium's own timecode, counted as the medium counts it. An event is named
    // after the editor's clip; where the editor renamed it, or where the file's own name is known
    // apart from the medium's (a FCPXML asset's file name beside its replaced locator), the file's
    // name follows, so that a conform still finds the file.
    // Each stretch within the days of its source: `labelAt` is its source's label at each frame of
    // the record, from the sequence's first, and the stretch is `length` frames from `from`.
    const auto add = [&](const std::function<qint64(qint64)> &labelAt, bool sourceDrop, qint64 from,
                         qint64 length, bool picture, const QString &name, const QString &medium,
                         const ExportBeat &beat, double speed, const SoundChannels &channels) {
        QString notes = QStringLiteral("* FROM CLIP NAME: %1\n").arg(name);
        notes += QStringLiteral("* COMMENT: %1\n").arg(leadingCharacters(markerText(beat), 200));
        if (medium != name)
            notes += QStringLiteral("* SOURCE FILE: %1\n").arg(medium);
        const unsigned tracks = (picture ? pictureTrack : 0u) | soundTracks(channels);
        if (!tracks)
            return;
        for (const ListedStretch &part : withinTheirDays([&](qint64 k) { return labelAt(from + k); },
                                                         Timecode::perDay(fps, sourceDrop), length))
            listed.push_back({start.frame + from + part.recordIn, part.length, part.sourceIn, sourceDrop,
                              speed, tracks, notes, qsizetype(listed.size()), channels.own, channels.mono});
    };
    // The label a medium's own clock reads at each frame of the record where the medium plays `in`
    // (from its timecode's origin) at `at` and on from there at `speed`; a still keeps its one.
    const auto clockOf = [&](const TimelineSource &medium, const Rational &in, const Rational &at,
                             double speed) {
        // Backwards from a frame's start `in`, it is named where that frame ends, which its map's
        // point is: by the label holding the instant before it.
        const bool backwards = speed < 0 && medium.hasVideo && !medium.still;
        const Rational grain = backwards ? mediumGrain(timeline, medium) : Rational{};
        return [&medium, in, at, speed, grain, backwards, &frames, &labelOf](qint64 frame) {
            return medium.still ? labelOf(medium, medium.start)
                                : labelOf(medium, playedAt(in, at, frame, frames, speed) + grain, backwards);
        };
    };
    // The picture beside a fade of a beat's sound: an event of the picture's reel.
    // They come in the story's order, a beat's together.
    const std::vector<FadePicture> fades = picturesBesideFades(timeline, beats, frames);
    const auto fadeEvents = [&](qsizetype b, bool before) {
        const auto [first, last] = std::ranges::equal_range(fades, b, {}, &FadePicture::beat);
        for (const FadePicture &fade : std::ranges::subrange(first, last)) {
            if ((fade.from < frames.count(beats[b].start)) != before)
                continue;
            const TimelineSource &picture = timeline.sources[fade.clip->source];
            add(clockOf(picture, picture.start + fade.clip->sourceIn, fade.clip->start, 1),
                labelsDropFrame(picture), fade.from, fade.length, true, fade.clip->name,
                mediumFileName(picture), beats[b], 1, {});
        }
    };
    for (qsizetype b = 0; b < beats.size(); ++b) {
        const ExportBeat &beat = beats[b];
        fadeEvents(b, true);
        const auto stretches = clips.stretchesOf(beat.start, beat.end);
        // A beat where the editor's timeline sounds nothing is left out, as the story's timelines
        // leave it out; only a list with no sound of the editor's at all stands on the mix itself.
        if (stretches.empty() && !heard.empty())
            continue;
        if (stretches.empty()) {
            add([&](qint64 frame) { return start.frame + frame; }, start.dropFrame, frames.count(beat.start),
                frames.count(beat.end) - frames.count(beat.start), false, mixName, mixName, beat, 1,
                {QStringLiteral("AA"), {}});
            continue;
        }
        std::vector<SourceStretch> parts;
        for (const SourceStretch &stretch : stretches)
            std::ranges::copy(byChannelsHeard(timeline, bySource, stretch), std::back_inserter(parts));
        for (const SourceStretch &stretch : parts) {
            const TimelineClip &clip = timeline.clips[stretch.clip];
            const TimelineSource &source = timeline.sources[clip.source];
            const qint64 from = frames.count(stretch.mixStart);
            const qint64 length = frames.count(stretch.mixEnd) - from;
            const auto sourceAt =
                clockOf(source, source.start + stretch.sourceIn, stretch.mixStart, stretch.speed);
            const bool sourceDrop = labelsDropFrame(source);
            const SoundChannels channels = soundChannels(timeline, bySource, stretch);
            const auto spans =
                picturesOver(pictures, stretch.clip,
                             playedAt(stretch.sourceIn, stretch.mixStart, from, frames, stretch.speed),
                             stretch.speed, from, length);
            // The picture the editor shows apart from the sound (a camera over a recorder, the other
            // side of a split edit): an event of the picture's reel.
            const auto pictureEvent = [&](const PictureSpan &span) {
                const TimelineSource &picture = timeline.sources[span.shown->source];
                const TimelineClip &shown = *span.shown;
                add(clockOf(picture, picture.start + shown.sourceIn, shown.start, shown.speed),
                    labelsDropFrame(picture), span.from, span.length, true, shown.name,
                    mediumFileName(picture), beat, shown.speed, {});
            };
            if (!source.hasVideo || std::ranges::all_of(spans, &PictureSpan::own)) {
                for (const PictureSpan &span : spans)
                    if (span.shown)
                        pictureEvent(span);
                add(sourceAt, sourceDrop, from, length, source.hasVideo, clip.name, mediumFileName(source),
                    beat, stretch.speed, channels);
            } else {
                // Where the sound's own picture shows, one event of both; elsewhere the sound alone.
                for (const PictureSpan &span : spans) {
                    if (span.shown)
                        pictureEvent(span);
                    add(sourceAt, sourceDrop, span.from, span.length, span.own, clip.name,
                        mediumFileName(source), beat, stretch.speed, channels);
                }
            }
            // The other sound the editor hears over it: sound events at the same record times, each
            // on channels no other of them holds at the same time where the pair has room.
            struct Layered
            {
                unsigned channels;
                qint64 from, to;
            };
            std::vector<Layered> layered;
            for (const SourceStretch &with :
                 soundsWith(timeline, clips, bySource, stretch.clip, stretch.mixStart, stretch.mixEnd)) {
                const TimelineSource &sound = timeline.sources[timeline.clips[with.clip].source];
                const qint64 at = frames.count(with.mixStart);
                const qint64 to = frames.count(with.mixEnd);
                unsigned taken = 0;
                for (const Layered &other : layered)
                    if (other.from < to && at < other.to)
                        taken |= other.channels;
                const SoundChannels laid = besideTheOthers(
                    layeredChannels(channels, soundChannels(timeline, bySource, with)), taken);
                layered.push_back({recordChannels(laid), at, to});
                add(clockOf(sound, sound.start + with.sourceIn, with.mixStart, with.speed),
                    labelsDropFrame(sound), at, to - at, false, timeline.clips[with.clip].name,
                    mediumFileName(sound), beat, with.speed, laid);
            }
        }
        fadeEvents(b, false);
    }
    // A reader lays each event on the tracks of its channels after the ones before it, so the list
    // runs in record order (the story's order of its beats is not the sequence's wherever the story
    // reorders its quotes), no two events on one track at once. Events at one record time keep the
    // order they were made in (a picture before its sound).
    const std::vector<ListedEvent> laid = laidOnTracks(std::move(listed));
    // A reader lays every event of no channel of the first pair ("NONE" beside its "AUD" line) on
    // one track: where channels past the pair play different sound at once, each such event is
    // written as an event a channel, its channel in the field ("A3", "A4").
    std::vector<bool> aChannel(laid.size(), false);
    {
        const auto offThePair = [](const ListedEvent &each) {
            return !(each.tracks & (pictureTrack | 1u << 1 | 1u << 2));
        };
        // Those that play at once, one after another, in record order.
        std::vector<std::size_t> together;
        qint64 reached = std::numeric_limits<qint64>::min();
        const auto close = [&] {
            if (together.size() > 1)
                for (const std::size_t k : together)
                    aChannel[k] = true;
            together.clear();
        };
        for (std::size_t k = 0; k < laid.size(); ++k) {
            if (!offThePair(laid[k]))
                continue;
            if (laid[k].record >= reached)
                close();
            together.push_back(k);
            reached = std::max(reached, laid[k].record + laid[k].length);
        }
        close();
    }
    const auto code = [&](qint64 frame, bool drop) {
        return Timecode::ofFrame(frame, fps, drop).countText(drop);
    };
    // A source's in is a label of its day; its out counts on past midnight (24:00:00:00 at the end
    // of the day's last frame, a frame past it where a medium at another rate than the list's ends
    // its day there): a reader takes the event's length as its out less its in.
    const auto sourceCode = [&](qint64 frame, bool drop) {
        return Timecode::ofFrame(Timecode::ofDay(frame, fps, drop), fps, drop).text(drop);
    };
    const auto sourceEndCode = [&](qint64 in, qint64 taken, bool drop) {
        return Timecode::ofFrame(Timecode::ofDay(in, fps, drop) + taken, fps, drop).countText(drop);
    };
    int number = 0;
    const auto write = [&](const ListedEvent &each, const QString &field, const QString &audio) {
        if (number >= 999)
            return;
        // A retimed event's source is what it takes of the medium: the record's length at its speed,
        // as edit lists write motion; a freeze frame's the one frame it holds.
        const qint64 taken = each.speed == 1
                                 ? each.length
                                 : std::max<qint64>(1, std::abs(sourceTaken(each.length, each.speed)));
        out += QString::number(++number).rightJustified(3, u'0') +
               QStringLiteral("  AX       %1  C        %2 %3 %4 %5\n")
                   .arg(field.leftJustified(4), sourceCode(each.sourceIn, each.sourceDrop),
                        sourceEndCode(each.sourceIn, taken, each.sourceDrop),
                        code(each.record, start.dropFrame), code(each.record + each.length, start.dropFrame));
        // A retimed stretch: its source runs at this many frames a second from its in point. The
        // motion line names that point with colons however it is counted, as readers take it (the
        // event's own source in says how it counts); one that reads semicolons there refuses the list.
        // Backwards, the speed is negative ("-025.0") and the point is the frame it starts from.
        if (each.speed != 1)
            out += QStringLiteral("M2   AX       %1                %2\n")
                       .arg(QString::asprintf(each.speed < 0 ? "%06.1f" : "%05.1f", each.speed * fps),
                            sourceCode(each.sourceIn, each.sourceDrop).replace(u';', u':'));
        if (!audio.isEmpty())
            out += audio + u'\n';
        out += each.notes + u'\n';
    };
    for (std::size_t k = 0; k < laid.size(); ++k) {
        const ListedEvent &each = laid[k];
        if (aChannel[k]) {
            for (int channel = 3; channel < 32; ++channel)
                if (each.tracks & (1u << channel))
                    write(each, QStringLiteral("A%1").arg(channel), {});
            continue;
        }
        const SoundChannels named = namedChannels(each.tracks & ~pictureTrack);
        const bool picture = each.tracks & pictureTrack;
        const QString field = !picture                 ? named.field
                              : named.field == u"NONE" ? QStringLiteral("V")
                              : named.field == u"A"    ? QStringLiteral("B")
                                                       : named.field + QStringLiteral("/V");
        write(each, field, named.audio);
    }
    return out.toUtf8();
}

QByteArray titlesFcpxml(const Timeline &timeline, const QString &title, const QList<ExportBeat> &beats,
                        double fps)
{
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    qint64 total = frames.count(timeline.duration);
    for (const ExportBeat &beat : beats)
        total = std::max(total, frames.count(beat.end));
    std::vector<qsizetype> sources(std::size_t(timeline.sources.size()));
    std::iota(sources.begin(), sources.end(), 0);
    const std::vector<ShownPicture> pictures = picturesUnder(timeline, beats, frames);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startFcpxml(xml);
    xml.writeStartElement(QStringLiteral("resources"));
    writeSequenceFormat(xml, timeline, frames);
    xml.writeEmptyElement(QStringLiteral("effect"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("r2"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Basic Title"));
    xml.writeAttribute(
        QStringLiteral("uid"),
        QStringLiteral(
            ".../Titles.localized/Bumper:Opener.localized/Basic Title.localized/Basic Title.moti"));
    QHash<qsizetype, QString> assetIds;
    for (const auto &[picture, at] : pictures) {
        if (assetIds.contains(picture.source))
            continue;
        const QString id = QStringLiteral("r%1").arg(4 + 2 * assetIds.size());
        writeAsset(xml, timeline, picture.source, QStringLiteral("r%1").arg(3 + 2 * assetIds.size()), id,
                   frames);
        assetIds.insert(picture.source, id);
    }
    xml.writeEndElement(); // resources
    openProject(xml, title, std::max<qint64>(1, total), frames, start, audioLayout(timeline, sources),
                timeline);
    // The gap starts at the sequence's first timecode, and its titles in its own time.
    xml.writeStartElement(QStringLiteral("gap"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
    xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("start"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("duration"), frames.time(std::max<qint64>(1, total)));
    // The titles lie over the picture under them, which is connected to the gap as the editor showed it.
    for (const auto &[picture, at] : pictures) {
        const TimelineSource &source = timeline.sources[picture.source];
        const Rational in = source.start + at;
        xml.writeStartElement(QStringLiteral("asset-clip"));
        xml.writeAttribute(QStringLiteral("ref"), assetIds.value(picture.source));
        xml.writeAttribute(QStringLiteral("lane"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + picture.offset));
        xml.writeAttribute(QStringLiteral("name"), picture.pictureName);
        xml.writeAttribute(QStringLiteral("start"), in.text());
        xml.writeAttribute(QStringLiteral("duration"), frames.time(picture.length));
        xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("video"));
        xml.writeAttribute(QStringLiteral("tcFormat"), mediumCountsDropFrame(source, start.dropFrame, frames)
                                                           ? QStringLiteral("DF")
                                                           : QStringLiteral("NDF"));
        writeVideoRole(xml, picture.pictureRole);
        writeConform(xml, picture.pictureConform, picture.speed, timeline, frames);
        writeTimeMap(xml, picture, in, frames, mediumGrain(timeline, source));
        xml.writeEndElement();
    }
    const QString titleLane = pictures.empty() ? QStringLiteral("1") : QStringLiteral("2");
    int index = 0;
    for (const ExportBeat &beat : beats) {
        const qint64 from = frames.count(beat.start);
        const qint64 length = std::max<qint64>(1, frames.count(beat.end) - from);
        const QString style = QStringLiteral("ts%1").arg(++index);
        xml.writeStartElement(QStringLiteral("title"));
        xml.writeAttribute(QStringLiteral("ref"), QStringLiteral("r2"));
        xml.writeAttribute(QStringLiteral("lane"), titleLane);
        xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + from));
        xml.writeAttribute(QStringLiteral("name"), leadingCharacters(markerText(beat), 80));
        xml.writeAttribute(QStringLiteral("start"), QStringLiteral("0s"));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeStartElement(QStringLiteral("text-style"));
        xml.writeAttribute(QStringLiteral("ref"), style);
        xml.writeCharacters(beat.text.simplified());
        xml.writeEndElement();
        xml.writeEndElement(); // text
        xml.writeStartElement(QStringLiteral("text-style-def"));
        xml.writeAttribute(QStringLiteral("id"), style);
        xml.writeEmptyElement(QStringLiteral("text-style"));
        xml.writeAttribute(QStringLiteral("font"), QStringLiteral("Helvetica"));
        xml.writeAttribute(QStringLiteral("fontSize"), QStringLiteral("63"));
        xml.writeAttribute(QStringLiteral("fontColor"), QStringLiteral("1 1 1 1"));
        xml.writeAttribute(QStringLiteral("alignment"), QStringLiteral("center"));
        xml.writeEndElement(); // text-style-def
        xml.writeEndElement(); // title
    }
    xml.writeEndElement(); // gap
    closeProject(xml);
    return out;
}

QByteArray narrativeSubtitles(const Timeline &timeline, const NarrativeRequest &request)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    // A beat's pieces follow one another.
    QHash<const ExportBeat *, std::pair<std::size_t, std::size_t>> piecesOf;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        auto &pieces = piecesOf[cuts[k].beat];
        if (pieces.second == 0)
            pieces.first = k;
        pieces.second = k + 1;
    }
    // Where a frame of the mix lands on the narrative, within the pieces of its own beat and the
    // frames of nothing heard they fade from and to.
    const auto placed = [&](const ExportBeat &beat, qint64 mix, bool end) -> std::optional<qint64> {
        std::optional<qint64> found;
        const auto [first, last] = piecesOf.value(&beat);
        for (const Cut &cut : std::span(cuts).subspan(first, last - first)) {
            const qint64 from = cut.mixStart - cut.lead;
            const qint64 to = cut.mixStart + cut.length + cut.tail;
            if (end ? mix <= to : mix < to)
                return cut.offset - cut.lead + std::clamp(mix, from, to) - from;
            found = cut.end();
        }
        return found;
    };
    // Exactly where the frame falls, to the nearest millisecond: an NTSC rate written 29.97 would
    // drift by milliseconds an hour.
    const auto clock = [&](qint64 frame) {
        const qint64 ms = frames.frame.times(start.frame + frame).count(Rational::of(1, 1000));
        return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, ms / 60'000 % 60,
                                 ms / 1000 % 60, ms % 1000);
    };
    QString out;
    int index = 0;
    for (const ExportBeat &beat : request.beats) {
        const auto from = placed(beat, frames.count(beat.start), false);
        const auto to = placed(beat, frames.count(beat.end), true);
        if (!from || !to || *to <= *from)
            continue;
        // A caption is one line of the beat's words: a line break the editor typed into a
        // transcript line would end the cue early (an empty line) or read as a timing line.
        out += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                   .arg(++index)
                   .arg(clock(*from), clock(*to), beat.text.simplified());
    }
    return out.toUtf8();
}

QByteArray beatsText(const Timeline &timeline, const QList<ExportBeat> &beats, double fps, bool russian)
{
    const Frames frames(fps);
    const SequenceStart start(timeline, frames);
    const QString rate = QString::number(std::round(fps * 100) / 100, 'g', 6);
    // Say what the times are, in the language of the material: places on the uploaded sequence
    // (the source), not on the story's cut.
    const QString counting =
        russian
            ? (start.dropFrame ? QStringLiteral("с пропуском кадров") : QStringLiteral("без пропуска кадров"))
            : (start.dropFrame ? QStringLiteral("drop frame") : QStringLiteral("non-drop frame"));
    QString out;
    if (timeline.sequenceName)
        out = (russian ? QStringLiteral("Позиции в исходнике: таймкод секвенции «%1» (%2 fps, %3)\n")
                       : QStringLiteral("Source positions: timecode of the sequence \"%1\" (%2 fps, %3)\n"))
                  .arg(timeline.sequenceName->simplified(), rate, counting);
    else
        out = (russian ? QStringLiteral("Позиции в исходнике: таймкод микса (%1 fps, %2)\n")
                       : QStringLiteral("Source positions: timecode of the mix (%1 fps, %2)\n"))
                  .arg(rate, counting);
    // A beat a line, whatever line breaks its words hold.
    for (const ExportBeat &beat : beats)
        out += QStringLiteral("%1 %2: %3\n")
                   .arg(start.text(frames.count(beat.start), fps), beat.speaker.simplified(),
                        beat.text.simplified());
    return out.toUtf8();
}

Timeline mixTimeline(const QString &name, double duration, double fps)
{
    Timeline timeline;
    timeline.fps = fps;
    timeline.frame = exportFrame(fps);
    timeline.frameDuration = timeline.frame.text();
    timeline.duration = Rational::nearest(duration, timeline.frame);
    TimelineSource source;
    source.name = name;
    source.hasAudio = true;
    timeline.sources.append(source);
    TimelineClip clip;
    clip.name = name;
    clip.trackType = QStringLiteral("audio");
    clip.end = timeline.duration;
    clip.source = 0;
    timeline.clips.append(clip);
    return timeline;
}

} // namespace tavlin::devcloud
