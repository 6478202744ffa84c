#include "StoryClipMarkers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>

namespace dev_cloud_timeline_export_test::side_files {

namespace {

// A clip of a story timeline: the medium it plays from `in` for `length` frames (at the sequence's
// rate), from `record` on the story's sequence; retimed clips place no marker of their own there.
struct StoryClip
{
    QString medium;
    qint64 in = 0;
    qint64 length = 0;
    // Of the medium (in frames of the sequence's rate), where it differs from length: a retimed
    // clip plays more or less of it.
    std::optional<qint64> mediumLength;
    std::optional<qint64> record;
    // A picture of a rate other than the sequence's, which starts on the frame that shows the
    // editor's and so may stand up to a frame from its sound's frames.
    bool offRatePicture = false;
    // Its in where the item counts it at another rate than the story's (a camera's own frames), or
    // where an FCPXML picture at another rate starts between two of the story's frames (at the
    // editor's own time), in the story's frames unrounded: a marker's frame of the story counts from
    // there.
    std::optional<double> inExact{};
    // Of a picture at another rate than the story's, not retimed: its rate (FCPXML).
    std::optional<double> pictureRate{};
};

struct StoryMarker
{
    qsizetype clip = -1;
    // Read through a retimed clip's time map, it may stand a frame from the editor's: the clip's
    // own frames fall between its medium's. Unless the map plays the medium's frames one to each of
    // the sequence's (a conform's 25 in 24): then it shows the medium's own frame the editor marked,
    // the one its time falls in at the medium's rate.
    bool throughMap = false;
    std::optional<double> ownRate;
    double mediumTime = 0;
    qint64 mediumFrame = 0;
    std::optional<qint64> record;
    QString kind;
    QString name;
    QString note;
    // Where it stands on the story's sequence by its clip's own time, which runs at the sequence's
    // rate whether or not the clip is retimed.
    std::optional<qint64> onStory{};
    // On a picture at the sequence's time base on the other side of the NTSC flag (a true 24 camera
    // in 23.976), or at any rate in a story at another rate than the editor's: the rate, and
    // the time of the medium the marker shows, which must fall in the frame the editor marked (in
    // the second case where the editor marked it between two of them).
    std::optional<double> shownRate{};
    double shownTime = 0;
    // How long it lasts in seconds, where the timeline says (FCPXML).
    std::optional<double> duration{};
    // On an XMEML item counted on its retimed scale, read back at its medium's frames: the item's
    // frames fall between its medium's, so it may stand a frame from the editor's either way.
    bool retimedScale = false;
    // On the first frame of an XMEML item that counts its medium's own frames: the item starts on
    // the one nearest the editor's time, and a mark on the frame the editor's clip starts inside,
    // which the story never shows, stands there. The item's rate.
    std::optional<double> firstOfItemAt{};
};

// The rate of a picture's frames where a marker on it must show the marked frame: in a story at the
// editor's rate, that rate's time base on the other side of the NTSC flag; in a story at another
// rate, its own, for a mark the editor put between two of its frames (on a multicam angle at
// another rate than its multicam).
std::optional<double> shownPictureRate(std::optional<double> rate, const SequenceClock &clock,
                                       bool editorsRate)
{
    if (!rate || (editorsRate && (std::abs(*rate - clock.rate()) < 1e-6 ||
                                  std::llround(*rate) != std::llround(clock.rate()))))
        return std::nullopt;
    return rate;
}

// The frame of a picture at `rate` that shows at a time of it.
qint64 frameShownAt(double seconds, double rate)
{
    return qint64(std::floor(seconds * rate + 1e-4));
}

bool betweenFrames(double seconds, double rate)
{
    return std::abs(seconds * rate - double(std::llround(seconds * rate))) > 1e-4;
}

struct StoryMarkers
{
    QList<StoryClip> clips;
    QList<StoryMarker> markers;
};

StoryMarkers readFcpxml(const QList<ReadElement> &elements, const SequenceClock &clock,
                        const QSet<QString> &beatTexts, QStringList &faults, bool editorsRate)
{
    StoryMarkers read;
    QHash<QString, std::pair<QString, QString>> assets; // id: file name, start
    QSet<QString> pictures;                             // the ids of assets with picture
    QHash<QString, double> frameRates;                  // of formats, then of assets, by id
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name == u"format"_s)
            if (const auto frame = rationalSeconds(elements[k].attribute(u"frameDuration"_s));
                frame && *frame > 0)
                frameRates.insert(elements[k].attribute(u"id"_s), 1 / *frame);
        if (elements[k].name != u"asset"_s)
            continue;
        if (const auto rate = frameRates.constFind(elements[k].attribute(u"format"_s));
            rate != frameRates.cend())
            frameRates.insert(elements[k].attribute(u"id"_s), *rate);
        if (elements[k].attribute(u"hasVideo"_s) == u"1"_s)
            pictures.insert(elements[k].attribute(u"id"_s));
        const qsizetype rep = childNamed(elements, k, u"media-rep"_s);
        assets.insert(
            elements[k].attribute(u"id"_s),
            {fileNameOf(rep < 0 ? elements[k].attribute(u"src"_s) : elements[rep].attribute(u"src"_s)),
             elements[k].attribute(u"start"_s)});
    }
    // Where each element's own time starts on the story's sequence: a clip at its offset in its
    // parent's time, a connected storyline's items from its offset.
    QHash<qsizetype, std::optional<qint64>> records;
    const auto startOf = [&](qsizetype k) {
        const ReadElement &element = elements[k];
        if (element.name == u"spine"_s)
            return element.parent >= 0 && elements[element.parent].name == u"sequence"_s
                       ? elements[element.parent].attribute(u"tcStart"_s)
                       : u"0s"_s;
        const QString start = element.attribute(u"start"_s);
        return start.isEmpty() ? u"0s"_s : start;
    };
    const auto recordOf = [&](auto &&self, qsizetype k) -> std::optional<qint64> {
        if (const auto known = records.constFind(k); known != records.constEnd())
            return *known;
        const ReadElement &element = elements[k];
        std::optional<qint64> record;
        if (element.name == u"spine"_s && element.parent >= 0 &&
            elements[element.parent].name == u"sequence"_s)
            record = 0;
        else if (element.parent >= 0)
            if (const auto parent = self(self, element.parent))
                if (const auto into =
                        clock.framesBetween(startOf(element.parent), element.attribute(u"offset"_s)))
                    record = *parent + *into;
        records.insert(k, record);
        return record;
    };
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &clip = elements[k];
        if (clip.name != u"asset-clip"_s)
            continue;
        const auto asset = assets.value(clip.attribute(u"ref"_s));
        // A camera's clip plays from the camera's exact time (one at another rate than the
        // sequence), whether its picture shows or only its sound is heard, in sync with that
        // picture, and so does a sound at its own speed (a recorder synced between two frames) or
        // retimed (from the instant its picture starts): it may start between two of the sequence's
        // frames, and plays from the nearest.
        auto in = clock.framesBetween(asset.second, clip.attribute(u"start"_s));
        const bool onFrames = in.has_value();
        if (const auto from = rationalSeconds(asset.second), to = rationalSeconds(clip.attribute(u"start"_s));
            !in && from && to)
            in = clock.nearestFramesBetween(asset.second, clip.attribute(u"start"_s));
        auto length = clock.framesOf(clip.attribute(u"duration"_s));
        // A sound without picture that starts between two frames (at its very sample) runs to the
        // frame it ends on: it lasts the frames nearest.
        if (!length && !pictures.contains(clip.attribute(u"ref"_s)) &&
            childNamed(elements, k, u"timeMap"_s) < 0 && rationalSeconds(clip.attribute(u"duration"_s)))
            length = clock.nearestFramesBetween(u"0s"_s, clip.attribute(u"duration"_s));
        if (!in || !length) {
            faults.append(u"%1: a clip off the sequence's frames"_s.arg(asset.first));
            continue;
        }
        const qsizetype timeMap = childNamed(elements, k, u"timeMap"_s);
        const bool retimed = timeMap >= 0;
        // A retimed clip's own time against its medium's, in straight lines between the map's points,
        // the last rate held past them.
        std::vector<std::pair<double, double>> points;
        if (retimed)
            for (const qsizetype p : elements[timeMap].children)
                if (elements[p].name == u"timept"_s)
                    if (const auto time = rationalSeconds(elements[p].attribute(u"time"_s)),
                        value = rationalSeconds(elements[p].attribute(u"value"_s));
                        time && value)
                        points.emplace_back(*time, *value);
        const auto mediumTime = [&](double time) -> std::optional<double> {
            if (points.size() < 2)
                return std::nullopt;
            std::size_t j = 0;
            while (j + 2 < points.size() && points[j + 1].first <= time)
                ++j;
            const auto &[t0, v0] = points[j];
            const auto &[t1, v1] = points[j + 1];
            return t1 > t0 ? std::optional(v0 + (time - t0) * (v1 - v0) / (t1 - t0)) : std::nullopt;
        };
        const auto assetStart = rationalSeconds(asset.second);
        const auto clipStart = rationalSeconds(clip.attribute(u"start"_s));
        const auto clipDuration = rationalSeconds(clip.attribute(u"duration"_s));
        std::optional<qint64> mediumLength;
        if (retimed && clipStart && clipDuration)
            if (const auto from = mediumTime(*clipStart), to = mediumTime(*clipStart + *clipDuration);
                from && to)
                mediumLength = std::llround((*to - *from) * clock.rate());
        const auto pictureRate = frameRates.constFind(clip.attribute(u"ref"_s));
        const std::optional<double> shown = pictures.contains(clip.attribute(u"ref"_s)) &&
                                                    clip.attribute(u"srcEnable"_s) != u"audio"_s &&
                                                    pictureRate != frameRates.cend()
                                                ? shownPictureRate(*pictureRate, clock, editorsRate)
                                                : std::nullopt;
        read.clips.append({asset.first, *in, *length, mediumLength,
                           retimed ? std::nullopt : recordOf(recordOf, k), shown.has_value()});
        if (pictures.contains(clip.attribute(u"ref"_s)) && clip.attribute(u"srcEnable"_s) != u"audio"_s &&
            pictureRate != frameRates.cend() && !retimed && std::abs(*pictureRate - clock.rate()) > 1e-6) {
            read.clips.last().pictureRate = *pictureRate;
            if (const auto from = rationalSeconds(asset.second),
                to = rationalSeconds(clip.attribute(u"start"_s));
                !onFrames && from && to)
                read.clips.last().inExact = (*to - *from) * clock.rate();
        }
        for (const qsizetype m : clip.children) {
            const ReadElement &marker = elements[m];
            if (marker.name != u"marker"_s && marker.name != u"chapter-marker"_s)
                continue;
            if (marker.name == u"marker"_s && beatTexts.contains(marker.attribute(u"value"_s)))
                continue;
            const auto at = clock.framesBetween(clip.attribute(u"start"_s), marker.attribute(u"start"_s));
            if (!at) {
                faults.append(u"%1: the marker \"%2\" is off the frames"_s.arg(asset.first,
                                                                               marker.attribute(u"value"_s)));
                continue;
            }
            const QString completed = marker.attribute(u"completed"_s);
            const QString kind = marker.name == u"chapter-marker"_s ? u"chapter"_s
                                 : completed.isEmpty()              ? u"marker"_s
                                 : completed == u"1"_s              ? u"done"_s
                                                                    : u"to do"_s;
            const StoryClip &placed = read.clips.last();
            // A retimed clip's own time runs at the sequence's rate over its medium's: the marker
            // marks the medium where the map takes its time.
            qint64 mediumFrame = *in + *at;
            std::optional<double> ownRate;
            double markedTime = 0;
            if (retimed) {
                const auto markerStart = rationalSeconds(marker.attribute(u"start"_s));
                const auto time = markerStart ? mediumTime(*markerStart) : std::nullopt;
                if (!time || !assetStart) {
                    faults.append(u"%1: the marker \"%2\" is outside its clip's time map"_s.arg(
                        asset.first, marker.attribute(u"value"_s)));
                    continue;
                }
                // Where the map falls (a clip played backwards) its value is where the frame it shows
                // ends.
                const bool falling = mediumTime(*markerStart + 1e-3) < time;
                mediumFrame = falling ? qint64(std::ceil((*time - *assetStart) * clock.rate() - 1e-6)) - 1
                                      : std::llround((*time - *assetStart) * clock.rate());
                markedTime = *time - *assetStart;
                const double speed = points.size() == 2 ? (points[1].second - points[0].second) /
                                                              (points[1].first - points[0].first)
                                                        : 0;
                if (const auto own = frameRates.constFind(clip.attribute(u"ref"_s));
                    own != frameRates.cend() && std::abs(speed * *own - clock.rate()) < 1e-6)
                    ownRate = *own;
            }
            const std::optional<qint64> clipRecord = recordOf(recordOf, k);
            const auto markerStart = rationalSeconds(marker.attribute(u"start"_s));
            const bool showsFrame = shown && !retimed && markerStart && assetStart;
            read.markers.append({read.clips.size() - 1, retimed, ownRate, markedTime, mediumFrame,
                                 placed.record ? std::optional(*placed.record + *at) : std::nullopt, kind,
                                 marker.attribute(u"value"_s), marker.attribute(u"note"_s),
                                 clipRecord ? std::optional(*clipRecord + *at) : std::nullopt,
                                 showsFrame ? shown : std::nullopt,
                                 showsFrame ? *markerStart - *assetStart : 0,
                                 rationalSeconds(marker.attribute(u"duration"_s))});
        }
    }
    return read;
}

StoryMarkers readXmeml(const QList<ReadElement> &elements, const SequenceClock &clock,
                       const QSet<QString> &beatTexts, bool editorsRate)
{
    StoryMarkers read;
    QHash<QString, QString> files;       // by id: the file's name
    QSet<QString> offRate;               // the ids of files whose picture runs at another rate
    QHash<QString, double> pictureRates; // by id: the rate of a file's picture
    const QString sequenceFrame = [&] {
        for (qsizetype k = 0; k < elements.size(); ++k)
            if (elements[k].name == u"sequence"_s)
                return xmemlFrame(elements, childNamed(elements, k, u"rate"_s));
        return QString();
    }();
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"file"_s || childNamed(elements, k, u"pathurl"_s) < 0)
            continue;
        files.insert(elements[k].attribute(u"id"_s), fileNameOf(childText(elements, k, u"pathurl"_s)));
        if (const qsizetype media = childNamed(elements, k, u"media"_s);
            media >= 0 && childNamed(elements, media, u"video"_s) >= 0) {
            if (!sameTime(xmemlFrame(elements, childNamed(elements, k, u"rate"_s)), sequenceFrame))
                offRate.insert(elements[k].attribute(u"id"_s));
            if (const auto frame = rationalSeconds(xmemlFrame(elements, childNamed(elements, k, u"rate"_s)));
                frame && *frame > 0)
                pictureRates.insert(elements[k].attribute(u"id"_s), 1 / *frame);
        }
    }
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const ReadElement &item = elements[k];
        if (item.name != u"clipitem"_s)
            continue;
        const qsizetype file = childNamed(elements, k, u"file"_s);
        const qint64 start = childText(elements, k, u"start"_s).toLongLong();
        const qint64 end = childText(elements, k, u"end"_s).toLongLong();
        // An item at a rate of its own (a camera's, finer than the sequence's) counts its in, out
        // and markers in frames of that rate.
        const qsizetype rate = childNamed(elements, k, u"rate"_s);
        const double perFrame =
            rate < 0 ? 1
                     : rationalSeconds(xmemlFrame(elements, rate)).value_or(1 / clock.rate()) * clock.rate();
        // A retimed item's speed, where its time remap says one (100.1: a conform's 23.976 in 24).
        std::optional<double> speed;
        bool retimed = std::ranges::any_of(item.children, [&](qsizetype c) {
            const qsizetype effect =
                elements[c].name == u"filter"_s ? childNamed(elements, c, u"effect"_s) : -1;
            if (effect < 0 || childText(elements, effect, u"effectid"_s) != u"timeremap"_s)
                return false;
            for (const qsizetype p : elements[effect].children)
                if (elements[p].name == u"parameter"_s &&
                    childText(elements, p, u"parameterid"_s) == u"speed"_s)
                    speed = childText(elements, p, u"value"_s).toDouble() / 100;
            return true;
        });
        // A conformed camera's item names no remap: its in and out are the camera's frames, which its
        // ticks (254016000000 a second) count, so it plays at the conform's speed.
        if (const QString fileId = file < 0 ? QString() : elements[file].attribute(u"id"_s);
            !retimed && pictureRates.contains(fileId)) {
            const double ticksIn = childText(elements, k, u"pproTicksIn"_s).toDouble();
            const double ticksOut = childText(elements, k, u"pproTicksOut"_s).toDouble();
            const double span =
                childText(elements, k, u"out"_s).toDouble() - childText(elements, k, u"in"_s).toDouble();
            const double cameraFrameTicks = 254016000000.0 / pictureRates.value(fileId);
            if (span > 0 && ticksOut > ticksIn &&
                std::abs((ticksOut - ticksIn) / span - cameraFrameTicks) < 1 &&
                std::abs(perFrame / clock.rate() - 1 / pictureRates.value(fileId)) > 1e-9) {
                retimed = true;
                speed = clock.rate() / perFrame / pictureRates.value(fileId);
            }
        }
        // A retimed item counts its in, out and markers on its own scale: its medium speed times as
        // far. A freeze frame holds its in point.
        const double scale = retimed && speed && *speed > 0 ? *speed : 1;
        const auto sequenceFrames = [&](const QString &text) {
            return std::llround(text.toDouble() * perFrame * scale);
        };
        const qint64 in = sequenceFrames(childText(elements, k, u"in"_s));
        const qint64 out = sequenceFrames(childText(elements, k, u"out"_s));
        // Beside a transition an item is placed by its other end.
        const std::optional<qint64> record = retimed || (start < 0 && end < 0) ? std::nullopt
                                             : start >= 0                      ? std::optional(start)
                                                          : std::optional(end - (out - in));
        const qsizetype track = item.parent;
        const bool picture =
            track >= 0 && elements[track].parent >= 0 && elements[elements[track].parent].name == u"video"_s;
        const double inExact = childText(elements, k, u"in"_s).toDouble() * perFrame * scale;
        read.clips.append({file < 0 ? QString() : files.value(elements[file].attribute(u"id"_s)), in,
                           out - in, std::nullopt, record,
                           picture && file >= 0 && offRate.contains(elements[file].attribute(u"id"_s)),
                           std::abs(perFrame - 1) > 1e-9 ? std::optional(inExact) : std::nullopt});
        for (const qsizetype m : item.children) {
            if (elements[m].name != u"marker"_s)
                continue;
            const QString comment = childText(elements, m, u"comment"_s);
            if (beatTexts.contains(comment))
                continue;
            const qint64 at = sequenceFrames(childText(elements, m, u"in"_s));
            const std::optional<qint64> placed = record ? std::optional(*record + at - in) : std::nullopt;
            // Its in counts the medium's time in frames of the item's rate. A picture conformed
            // frame for frame to the sequence's rate counts the story's frames over its medium's,
            // and may stand a frame from the editor's.
            const std::optional<double> pictureRate =
                picture && file >= 0 && pictureRates.contains(elements[file].attribute(u"id"_s))
                    ? std::optional(pictureRates.value(elements[file].attribute(u"id"_s)))
                    : std::nullopt;
            const bool conformed =
                retimed && pictureRate && speed && std::abs(*speed * *pictureRate - clock.rate()) < 1e-3;
            const std::optional<double> shown =
                pictureRate && !retimed ? shownPictureRate(pictureRate, clock, editorsRate) : std::nullopt;
            read.markers.append({read.clips.size() - 1, conformed, std::nullopt, 0, at, placed, u"marker"_s,
                                 childText(elements, m, u"name"_s), comment, placed, shown,
                                 childText(elements, m, u"in"_s).toDouble() * perFrame * scale / clock.rate(),
                                 std::nullopt, scale != 1 && !conformed,
                                 !retimed && std::abs(perFrame - 1) > 1e-9 &&
                                         childText(elements, m, u"in"_s) == childText(elements, k, u"in"_s)
                                     ? std::optional(clock.rate() / perFrame)
                                     : std::nullopt});
        }
    }
    return read;
}

} // namespace

QStringList storyClipMarkerFaults(const QByteArray &document, const test::EditorPlays &plays,
                                  const SequenceClock &clock, const QList<BeatFrames> &beats)
{
    QStringList faults;
    QSet<QString> beatTexts;
    for (const BeatFrames &beat : beats)
        beatTexts.insert(beat.marker);
    const StoryCut cut(beats);
    const QList<ReadElement> elements = readElements(document);
    const bool xmeml = !elements.isEmpty() && elements.first().name == u"xmeml"_s;
    const bool editorsRate =
        std::abs(clock.rate() - plays.timebase * (plays.ntsc ? 1000.0 / 1001.0 : 1.0)) < 1e-6;
    const StoryMarkers read = xmeml ? readXmeml(elements, clock, beatTexts, editorsRate)
                                    : readFcpxml(elements, clock, beatTexts, faults, editorsRate);
    // A mark half way between two of the story's frames (a frame of a 24 fps picture in 60) shows
    // from the later one; its time, a double, may lie a hair before half way.
    const auto frameOf = [&](const test::EditorMarker &marker) {
        return qint64(std::llround(marker.at * clock.rate() + 1e-6));
    };
    // The frame of the story nearest a mark of the editor's, counted as a clip counts its medium's,
    // and the time of the medium it shows: on an FCPXML picture at another rate that starts between
    // two of the story's frames, its frames count from that start, and of two as near the later.
    const auto nearestOn = [&](const test::EditorMarker &editor, const StoryClip &clip) {
        if (!clip.pictureRate || !clip.inExact)
            return std::pair{frameOf(editor), double(frameOf(editor)) / clock.rate()};
        const qint64 into = std::llround(editor.at * clock.rate() - *clip.inExact + 1e-6);
        return std::pair{clip.in + into, (*clip.inExact + double(into)) / clock.rate()};
    };
    // Of a picture at another rate than the story's, the nearest frame of the story may show the
    // frame before the one the editor marked (a 60 fps camera in 23.976, where no frame may show
    // it; a 24 fps one started between two frames of 59.94): the mark stands on the next, the first
    // that shows none before it.
    const auto onNextFrame = [&](const test::EditorMarker &editor, const StoryClip &clip, qint64 frame) {
        const auto [nearest, shows] = nearestOn(editor, clip);
        return clip.pictureRate && frame == nearest + 1 &&
               frameShownAt(shows, *clip.pictureRate) < frameShownAt(editor.at, *clip.pictureRate);
    };
    // Whether a place of the story plays the use of its medium the editor marked; a place the cut
    // does not name is not judged.
    const auto ofMarkedUse = [&](const test::EditorMarker &editor, std::optional<qint64> record) {
        const auto mix = record && editor.placement ? cut.mixFrame(*record) : std::nullopt;
        return !mix || (*mix >= clock.frames(editor.placement->first) &&
                        *mix < clock.frames(editor.placement->second));
    };

    // The sequence's own markers: at each frame of the story that plays theirs, and nowhere else. A
    // story at another rate than the sequence's may place one a frame off, as it rounds the frames
    // of its pieces.
    struct SequencePlace
    {
        const test::SequenceMarker *marker = nullptr;
        qint64 record = 0;
        std::optional<qint64> length; // in the story's frames: none, a point
    };
    QList<SequencePlace> sequencePlaces;
    // A marker of the editor's with the name and note, of those that stand at a time of the
    // sequence (`timeOf`, none for one that does not), whose time the story plays at `record`.
    const auto markedNear = [&](const auto &markers, auto timeOf, const QString &name, const QString &note,
                                qint64 record) {
        using Marker = std::remove_cvref_t<decltype(markers.front())>;
        for (const Marker &marker : markers)
            if (const std::optional<double> at = timeOf(marker);
                at && marker.name == name && marker.note == note)
                for (const qint64 story : cut.storyFrames(clock.frames(*at)))
                    if (std::abs(story - record) <= 1)
                        return &marker;
        return static_cast<const Marker *>(nullptr);
    };
    const auto sequenceMarkerAt = [&](const QString &name, const QString &note, qint64 record) {
        return markedNear(
            plays.sequenceMarkers,
            [](const test::SequenceMarker &marker) { return std::optional(marker.at); }, name, note, record);
    };
    // A marker of a picture the editor covered where it is marked, at a frame of the story that
    // plays its time of the sequence: as the story's sequence marker (XMEML), or on the clip that
    // plays there.
    struct CoveredPlace
    {
        const test::EditorMarker *marker = nullptr;
        qint64 record = 0;
    };
    QList<CoveredPlace> coveredPlaces;
    const auto coveredMarkAt = [&](const QString &name, const QString &note, qint64 record) {
        return markedNear(
            plays.markers, [](const test::EditorMarker &marker) { return marker.sequenceAt; }, name, note,
            record);
    };
    if (xmeml)
        for (qsizetype k = 0; k < elements.size(); ++k) {
            if (elements[k].name != u"marker"_s || elements[k].parent < 0 ||
                elements[elements[k].parent].name != u"sequence"_s)
                continue;
            const QString name = childText(elements, k, u"name"_s);
            const QString note = childText(elements, k, u"comment"_s);
            const qint64 in = childText(elements, k, u"in"_s).toLongLong();
            const qint64 out = childText(elements, k, u"out"_s).toLongLong();
            if (const auto *marker = sequenceMarkerAt(name, note, in))
                sequencePlaces.append({marker, in, out > in ? std::optional(out - in) : std::nullopt});
            else if (const auto *covered = coveredMarkAt(name, note, in))
                coveredPlaces.append({covered, in});
            else
                faults.append(u"the sequence's \"%1\" (\"%2\") at the story's frame %3, which plays no frame "
                              u"of the sequence the editor marked so"_s.arg(name, note)
                                  .arg(in));
        }

    QHash<QString, qsizetype> placed; // by name and place on the story's sequence
    // Those of them on a picture at another rate than the story's, which stands on the frame that
    // shows the marked one: up to a frame from the one that plays the marked time of the sequence.
    QSet<QString> placedOnOwnFrames;
    for (const StoryMarker &marker : read.markers) {
        const StoryClip &clip = read.clips[marker.clip];
        // A retimed clip's own time runs at the sequence's rate: a sequence's marker on it stands
        // where its own time puts it.
        if (const auto record = marker.record       ? marker.record
                                : marker.throughMap ? marker.onStory
                                                    : std::nullopt;
            !xmeml && record)
            if (const auto *sequence = sequenceMarkerAt(marker.name, marker.note, *record)) {
                sequencePlaces.append({sequence, *record, std::nullopt});
                continue;
            }
        const QString where =
            u"\"%1\" on %2 at its frame %3"_s.arg(marker.name, clip.medium).arg(marker.mediumFrame);
        const qint64 clipEnd = clip.in + clip.mediumLength.value_or(clip.length);
        const qint64 slack = marker.throughMap || marker.retimedScale ? 1 : 0;
        // Played backwards, a clip shows its in down to the frame after its end.
        const bool backwards = clipEnd < clip.in;
        if (marker.mediumFrame >= 0 &&
            (backwards ? marker.mediumFrame > clip.in + slack || marker.mediumFrame <= clipEnd - slack
                       : marker.mediumFrame < clip.in - slack || marker.mediumFrame >= clipEnd + slack))
            faults.append(where + u": outside the clip's frames %1 to %2"_s.arg(clip.in).arg(clipEnd));
        const bool editors = std::ranges::any_of(plays.markers, [&](const test::EditorMarker &editor) {
            // XMEML has no kinds of marker.
            return editor.medium == clip.medium && editor.name == marker.name &&
                   ofMarkedUse(editor, marker.record) && (xmeml || editor.kind == marker.kind) &&
                   editor.note == marker.note &&
                   // A point on a sound keeps its one sample where the timeline says how long.
                   (!editor.length || !marker.duration ||
                    std::abs(*editor.length - *marker.duration) < 1e-9) &&
                   ((marker.firstOfItemAt && frameShownAt(editor.at, *marker.firstOfItemAt) + 1 ==
                                                 frameShownAt(marker.shownTime, *marker.firstOfItemAt)) ||
                    (marker.ownRate ? frameShownAt(editor.at, *marker.ownRate) ==
                                          frameShownAt(marker.mediumTime, *marker.ownRate)
                     : marker.shownRate && (editorsRate || betweenFrames(editor.at, *marker.shownRate))
                         ? frameShownAt(editor.at, *marker.shownRate) ==
                               frameShownAt(marker.shownTime, *marker.shownRate)
                     : marker.mediumFrame < 0 ? true
                     // A picture at another rate than the story's shows the editor's frame where its
                     // marker stands, whichever story frame its time rounds to.
                     : marker.shownRate && frameShownAt(editor.at, *marker.shownRate) ==
                                               frameShownAt(marker.shownTime, *marker.shownRate)
                         ? true
                     // An XMEML item conformed frame for frame counts the story's frames over its
                     // medium's: its marker stands on the frame nearest the mark, or on the next where
                     // that one shows the medium's frame before the marked one, never earlier.
                     : xmeml && marker.throughMap
                         ? marker.mediumFrame - frameOf(editor) == 0 ||
                               marker.mediumFrame - frameOf(editor) == 1
                         // On a picture started between two frames, the
                         // nearest counted from its start or from its
                         // medium's first.
                         : std::abs(frameOf(editor) - marker.mediumFrame) <= slack ||
                               std::abs(nearestOn(editor, clip).first - marker.mediumFrame) <= slack ||
                               onNextFrame(editor, clip, marker.mediumFrame)));
        });
        // A covered marker may stand on a retimed clip (B-roll conformed over the marked picture).
        const test::EditorMarker *covered =
            editors || !marker.onStory ? nullptr : coveredMarkAt(marker.name, marker.note, *marker.onStory);
        if (covered)
            coveredPlaces.append({covered, *marker.onStory});
        else if (!editors)
            faults.append(where + u": not a marker the editor put there (%1, \"%2\", %3 s long)"_s
                                      .arg(marker.kind, marker.note)
                                      .arg(marker.duration.value_or(0), 0, 'g', 9));
        if (marker.record && (clip.pictureRate || clip.offRatePicture))
            placedOnOwnFrames.insert(marker.name + u'@' + QString::number(*marker.record));
        if (marker.record && ++placed[marker.name + u'@' + QString::number(*marker.record)] == 2)
            faults.append(where + u": twice at the story's frame %1"_s.arg(*marker.record));
        // The one marker of a clip that plays two media in sync stands once, though each medium's
        // frame of it may round to a frame of the story apart from the other's.
        if (marker.record)
            for (const qint64 beside : {*marker.record - 1, *marker.record + 1})
                if (placed.contains(marker.name + u'@' + QString::number(beside)) &&
                    std::ranges::any_of(plays.markers, [&](const test::EditorMarker &other) {
                        return other.medium != clip.medium && other.name == marker.name &&
                               other.note == marker.note;
                    }))
                    faults.append(where + u": again a frame from the story's frame %1"_s.arg(beside));
    }
    for (const StoryClip &clip : read.clips) {
        if (!clip.record)
            continue;
        for (const test::EditorMarker &editor : plays.markers) {
            const qint64 frame = frameOf(editor);
            if (editor.medium != clip.medium || frame < clip.in || frame >= clip.in + clip.length)
                continue;
            const qint64 nearest = nearestOn(editor, clip).first;
            const qint64 record = *clip.record + (clip.pictureRate && clip.inExact ? nearest - clip.in
                                                  : clip.inExact ? std::llround(double(frame) - *clip.inExact)
                                                                 : frame - clip.in);
            if (!ofMarkedUse(editor, record))
                continue;
            const auto at = [&](qint64 place) {
                return placed.contains(editor.name + u'@' + QString::number(place));
            };
            // Of a marker that marks two media in sync, the other's frame may stand for it.
            const bool synced = std::ranges::any_of(plays.markers, [&](const test::EditorMarker &other) {
                return other.medium != editor.medium && other.name == editor.name &&
                       other.note == editor.note;
            });
            if (!at(record) && !((clip.offRatePicture || synced) && (at(record - 1) || at(record + 1))) &&
                !(at(record + 1) && onNextFrame(editor, clip, nearest + 1)))
                faults.append(u"\"%1\" of %2 at its frame %3 is missing at the story's frame %4"_s
                                  .arg(editor.name, editor.medium)
                                  .arg(frame)
                                  .arg(record));
        }
    }
    // Each covered marker at every frame of the story that plays its time of the sequence, in one
    // form or the other.
    for (const test::EditorMarker &editor : plays.markers) {
        if (!editor.sequenceAt)
            continue;
        for (const qint64 story : cut.storyFrames(clock.frames(*editor.sequenceAt))) {
            const bool kept =
                std::ranges::any_of(coveredPlaces,
                                    [&](const CoveredPlace &place) {
                                        return place.marker == &editor && std::abs(place.record - story) <= 1;
                                    }) ||
                placed.contains(editor.name + u'@' + QString::number(story)) ||
                std::ranges::any_of(std::array{story - 1, story + 1}, [&](qint64 beside) {
                    return placedOnOwnFrames.contains(editor.name + u'@' + QString::number(beside));
                });
            if (!kept)
                faults.append(
                    u"\"%1\" of %2, covered at the sequence's %3 s, is missing at the story's frame %4"_s
                        .arg(editor.name, editor.medium)
                        .arg(*editor.sequenceAt)
                        .arg(story));
        }
    }
    for (const test::SequenceMarker &marker : plays.sequenceMarkers) {
        const qint64 frame = clock.frames(marker.at);
        const QList<qint64> places = cut.storyFrames(frame);
        for (const qint64 story : places) {
            const auto at = std::ranges::find_if(sequencePlaces, [&](const SequencePlace &place) {
                return place.marker == &marker && std::abs(place.record - story) <= 1;
            });
            if (at == sequencePlaces.end()) {
                faults.append(u"the sequence's \"%1\" at its frame %2 is missing at the story's frame %3"_s
                                  .arg(marker.name)
                                  .arg(frame)
                                  .arg(story));
                continue;
            }
            // A range of the sequence stays one (XMEML's are the sequence's, not a clip's), as long as
            // the editor's where the story plays the sequence on unbroken, else to where it stops.
            const qint64 length = marker.length ? clock.frames(marker.at + *marker.length) - frame : 0;
            qint64 played = 0;
            while (played < length && cut.storyFrames(frame + played).contains(story + played))
                ++played;
            if (xmeml &&
                (length > 1 ? !at->length || std::abs(*at->length - played) > 1 : at->length.has_value()))
                faults.append(
                    u"the sequence's \"%1\" at the story's frame %2 lasts %3 frames, the editor's %4 (%5 of "
                    u"them played on)"_s.arg(marker.name)
                        .arg(story)
                        .arg(at->length.value_or(0))
                        .arg(length)
                        .arg(played));
        }
        const auto count = std::ranges::count_if(
            sequencePlaces, [&](const SequencePlace &place) { return place.marker == &marker; });
        if (count != places.size())
            faults.append(
                u"the sequence's \"%1\" is in the story %2 times, where it plays %3 times"_s.arg(marker.name)
                    .arg(count)
                    .arg(places.size()));
    }
    return faults;
}

} // namespace dev_cloud_timeline_export_test::side_files
