// The story as an FCPXML project cut from the uploaded timeline's clips.
#include "TimelineExportParts.h"

#include "TimelineExportChannels.h"
#include "TimelineExportLevels.h"
#include "TimelineReaderFcpxmlSound.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <ranges>

namespace tavlin::devcloud {

namespace exports {

void writeTimeMap(QXmlStreamWriter &xml, const Cut &cut, const Rational &start, const Frames &frames,
                  const Rational &mediumFrame)
{
    if (cut.speed == 1)
        return;
    // The medium's time at the piece's end at the editor's speed, exactly: the frames it takes,
    // rounded, would play a conform's 96 % at 95 or 97 and drift within the piece.
    xml.writeStartElement(QStringLiteral("timeMap"));
    const Rational length = frames.frame.times(cut.length);
    const Rational from = cut.speed < 0 ? start + mediumFrame : start;
    for (const auto &[time, value] :
         {std::pair{start, from}, std::pair{start + length, from + playedLength(length, cut.speed)}}) {
        xml.writeEmptyElement(QStringLiteral("timept"));
        xml.writeAttribute(QStringLiteral("time"), time.text());
        xml.writeAttribute(QStringLiteral("value"), value.text());
        xml.writeAttribute(QStringLiteral("interp"), QStringLiteral("linear"));
    }
    xml.writeEndElement();
}

void writeVideoRole(QXmlStreamWriter &xml, const QString &role)
{
    if (!role.isEmpty())
        xml.writeAttribute(QStringLiteral("videoRole"), role);
}

void writeConform(QXmlStreamWriter &xml, const std::optional<TimelineConform> &conform, double speed,
                  const Timeline &timeline, const Frames &frames)
{
    if (!conform)
        return;
    const auto rate = reading::fcpxml::namedFrameRate(conform->sourceRate);
    const bool scaledThere = conform->scaleEnabled && reading::fcpxml::conformedSpeed(timeline.fps, rate);
    const std::optional<double> here =
        conform->scaleEnabled ? reading::fcpxml::conformedSpeed(frames.fps, rate) : std::nullopt;
    // At the conform's own speed on the export's frames it is still the editor's conform.
    const bool playsTheSpeed = here && speed != 1 && std::abs(*here - speed) < 1e-6;
    if (scaledThere && speed != 1 && !playsTheSpeed)
        return;
    const bool scaledHere = here.has_value();
    xml.writeEmptyElement(QStringLiteral("conform-rate"));
    if (!conform->scaleEnabled || (scaledHere && !scaledThere))
        xml.writeAttribute(QStringLiteral("scaleEnabled"), QStringLiteral("0"));
    if (!conform->sourceRate.isEmpty())
        xml.writeAttribute(QStringLiteral("srcFrameRate"), conform->sourceRate);
    if (!conform->frameSampling.isEmpty())
        xml.writeAttribute(QStringLiteral("frameSampling"), conform->frameSampling);
}

void startFcpxml(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE fcpxml>"));
    xml.writeStartElement(QStringLiteral("fcpxml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.11"));
}

void writeFormat(QXmlStreamWriter &xml, const QString &id, const QString &name, const QString &frameDuration,
                 int width, int height, const QString &fieldOrder, PixelAspect pixelAspect,
                 const QString &colorSpace, const PictureProjection &projection)
{
    xml.writeEmptyElement(QStringLiteral("format"));
    xml.writeAttribute(QStringLiteral("id"), id);
    if (!name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), name);
    if (!frameDuration.isEmpty())
        xml.writeAttribute(QStringLiteral("frameDuration"), frameDuration);
    if (!fieldOrder.isEmpty())
        xml.writeAttribute(QStringLiteral("fieldOrder"), fieldOrder);
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    if (pixelAspect.known() && !pixelAspect.square()) {
        xml.writeAttribute(QStringLiteral("paspH"), QString::number(pixelAspect.horizontal));
        xml.writeAttribute(QStringLiteral("paspV"), QString::number(pixelAspect.vertical));
    }
    if (!colorSpace.isEmpty())
        xml.writeAttribute(QStringLiteral("colorSpace"), colorSpace);
    if (!projection.projection.isEmpty())
        xml.writeAttribute(QStringLiteral("projection"), projection.projection);
    if (!projection.stereoscopic.isEmpty())
        xml.writeAttribute(QStringLiteral("stereoscopic"), projection.stereoscopic);
}

void writeSequenceFormat(QXmlStreamWriter &xml, const Timeline &timeline, const Frames &frames)
{
    const bool same = keepsEditorsRate(timeline, frames) && !timeline.frameDuration.isEmpty();
    // Fields belong to the editor's own rate: a story at another is progressive.
    writeFormat(xml, QStringLiteral("r1"), same ? timeline.formatName : QString(),
                same ? timeline.frameDuration : frames.frame.text(), timeline.width, timeline.height,
                same ? timeline.fieldOrder : QString(), timeline.pixelAspect, timeline.colorSpace,
                timeline.projection);
}

void writeAsset(QXmlStreamWriter &xml, const Timeline &timeline, qsizetype index, const QString &format,
                const QString &id, const Frames &frames)
{
    const TimelineSource &source = timeline.sources[index];
    // A still keeps a format without frames; a sound file's names the rate its own timecode counts
    // at, where that is known (a recorder at 25 in a 29.97 cut).
    const bool ownTimecode = !source.hasVideo && source.timecodeFrameDuration;
    writeFormat(xml, format, source.formatName,
                source.still                     ? QString()
                : ownTimecode                    ? source.timecodeFrameDuration->text()
                : source.frameDuration.isEmpty() ? frames.frame.text()
                                                 : source.frameDuration,
                source.width.value_or(timeline.width), source.height.value_or(timeline.height),
                source.still ? QString() : source.fieldOrder, source.pixelAspect, source.colorSpace,
                source.projection);
    xml.writeStartElement(QStringLiteral("asset"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("name"), source.name);
    if (!source.uid.isEmpty())
        xml.writeAttribute(QStringLiteral("uid"), source.uid);
    xml.writeAttribute(QStringLiteral("start"), source.start.text());
    if (source.duration)
        xml.writeAttribute(QStringLiteral("duration"), mediaDuration(timeline, source, frames));
    xml.writeAttribute(QStringLiteral("hasVideo"),
                       source.hasVideo ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("format"), format);
    xml.writeAttribute(QStringLiteral("hasAudio"),
                       source.hasAudio ? QStringLiteral("1") : QStringLiteral("0"));
    if (source.hasVideo)
        xml.writeAttribute(QStringLiteral("videoSources"), QStringLiteral("1"));
    if (source.hasAudio) {
        xml.writeAttribute(QStringLiteral("audioSources"), QString::number(soundStreams(source).size()));
        xml.writeAttribute(QStringLiteral("audioChannels"),
                           QString::number(std::max(1, source.audioChannels)));
        xml.writeAttribute(QStringLiteral("audioRate"),
                           QString::number(source.audioRate > 0 ? source.audioRate : 48000));
    }
    xml.writeEmptyElement(QStringLiteral("media-rep"));
    xml.writeAttribute(QStringLiteral("kind"), QStringLiteral("original-media"));
    if (!source.fileName.isEmpty())
        xml.writeAttribute(QStringLiteral("suggestedFilename"), source.fileName);
    xml.writeAttribute(QStringLiteral("src"), source.identity);
    if (!source.reel.isEmpty()) {
        xml.writeStartElement(QStringLiteral("metadata"));
        xml.writeEmptyElement(QStringLiteral("md"));
        xml.writeAttribute(QStringLiteral("key"), QStringLiteral("com.apple.proapps.studio.reel"));
        xml.writeAttribute(QStringLiteral("value"), source.reel);
        xml.writeEndElement(); // metadata
    }
    xml.writeEndElement(); // asset
}

void openProject(QXmlStreamWriter &xml, const QString &title, qint64 durationFrames, const Frames &frames,
                 const SequenceStart &start, const QString &layout, const Timeline &timeline)
{
    xml.writeStartElement(QStringLiteral("library"));
    if (!timeline.colorProcessing.isEmpty())
        xml.writeAttribute(QStringLiteral("colorProcessing"), timeline.colorProcessing);
    xml.writeStartElement(QStringLiteral("event"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("project"));
    xml.writeAttribute(QStringLiteral("name"), title);
    xml.writeStartElement(QStringLiteral("sequence"));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("r1"));
    xml.writeAttribute(QStringLiteral("duration"), frames.time(durationFrames));
    xml.writeAttribute(QStringLiteral("tcStart"), frames.time(start.frame));
    xml.writeAttribute(QStringLiteral("tcFormat"),
                       start.dropFrame ? QStringLiteral("DF") : QStringLiteral("NDF"));
    if (!timeline.renderFormat.isEmpty())
        xml.writeAttribute(QStringLiteral("renderFormat"), timeline.renderFormat);
    xml.writeAttribute(QStringLiteral("audioLayout"), layout);
    xml.writeAttribute(QStringLiteral("audioRate"), fcpxmlAudioRateText(timeline.audioRate));
    xml.writeStartElement(QStringLiteral("spine"));
}

void closeProject(QXmlStreamWriter &xml)
{
    for (int k = 0; k < 5; ++k) // spine, sequence, project, event, library
        xml.writeEndElement();
    xml.writeEndElement(); // fcpxml
    xml.writeEndDocument();
}

} // namespace exports

using namespace exports;

QByteArray narrativeFcpxml(const Timeline &timeline, const NarrativeRequest &request)
{
    const Frames frames(request.fps);
    const SequenceStart start(timeline, frames);
    const std::vector<Cut> cuts = cutsOf(timeline, request, frames);
    const ClipLevels levels(timeline);
    QHash<qsizetype, QString> assetIds;
    std::vector<qsizetype> played;
    QByteArray out;
    QXmlStreamWriter xml(&out);
    startFcpxml(xml);
    xml.writeStartElement(QStringLiteral("resources"));
    writeSequenceFormat(xml, timeline, frames);
    const auto describe = [&](qsizetype index) {
        if (index < 0 || assetIds.contains(index))
            return;
        const QString id = QStringLiteral("r%1").arg(3 + 2 * assetIds.size());
        writeAsset(xml, timeline, index, QStringLiteral("r%1").arg(2 + 2 * assetIds.size()), id, frames);
        assetIds.insert(index, id);
        played.push_back(index);
    };
    for (const Cut &cut : cuts) {
        describe(cut.leadPicture ? cut.leadPicture->source : -1);
        describe(cut.picture);
        describe(cut.source);
        describe(cut.tailPicture ? cut.tailPicture->source : -1);
        describe(cut.above ? cut.above->source : -1);
        for (const Cut &sound : cut.under)
            describe(sound.source);
    }
    // The effects of the transitions the pieces keep, each once.
    QHash<QString, QString> effectIds; // by uid
    const auto describeEffect = [&](const std::optional<TimelineEffect> &effect) {
        if (!effect || effectIds.contains(effect->uid))
            return;
        const QString id = QStringLiteral("r%1").arg(2 + 2 * assetIds.size() + effectIds.size());
        effectIds.insert(effect->uid, id);
        xml.writeEmptyElement(QStringLiteral("effect"));
        xml.writeAttribute(QStringLiteral("id"), id);
        if (!effect->name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), effect->name);
        xml.writeAttribute(QStringLiteral("uid"), effect->uid);
    };
    for (const Cut &cut : cuts) {
        for (const TimelineTransition *transition : {cut.transitionIn, cut.transitionOut}) {
            if (transition) {
                describeEffect(transition->video);
                describeEffect(transition->audio);
            }
        }
        if (cut.dissolveIn)
            describeEffect(cut.dissolveIn->video);
    }
    xml.writeEndElement(); // resources

    const qint64 total = cuts.empty() ? 0 : cuts.back().end();
    openProject(xml, request.title, total, frames, start, audioLayout(timeline, played), timeline);
    // A clip shows its medium's timecode counted as the medium counts it, at the medium's own rate.
    const auto timecodeFormat = [&](const TimelineSource &source) {
        return mediumCountsDropFrame(source, start.dropFrame, frames) ? QStringLiteral("DF")
                                                                      : QStringLiteral("NDF");
    };
    // Where the storyline being written counts its offsets from, in frames before the narrative's
    // first: the sequence's first timecode on the spine.
    qint64 origin = start.frame;
    const auto writeGap = [&](qint64 at, qint64 length) {
        xml.writeEmptyElement(QStringLiteral("gap"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
        xml.writeAttribute(QStringLiteral("offset"), frames.time(origin + at));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
    };
    // A transition of the spine's items; between two pictures shown apart from their sound, the
    // dissolve alone.
    const auto writeTransition = [&](const TimelineTransition &transition, qint64 at, qint64 length,
                                     bool sound = true) {
        xml.writeStartElement(QStringLiteral("transition"));
        const std::optional<TimelineEffect> &named = transition.video ? transition.video : transition.audio;
        if (!named->name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), named->name);
        xml.writeAttribute(QStringLiteral("offset"), frames.time(origin + at));
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
        for (const auto &[element, effect] : {std::pair{QStringLiteral("filter-video"), &transition.video},
                                              std::pair{QStringLiteral("filter-audio"), &transition.audio}}) {
            if (!*effect || (!sound && effect == &transition.audio))
                continue;
            xml.writeEmptyElement(element);
            xml.writeAttribute(QStringLiteral("ref"), effectIds.value((*effect)->uid));
            if (!(*effect)->name.isEmpty())
                xml.writeAttribute(QStringLiteral("name"), (*effect)->name);
        }
        xml.writeEndElement();
    };
    // Where a piece starts in its medium: a moving picture of its own from its exact time, so that
    // it shows the frame the editor shows there (retimed too: a conformed camera's frames fall
    // between the export's); a sound played at its speed from its exact time too, so that it stays
    // in sync at its sample where the editor trimmed or synced it between two frames (a recorder
    // synced to a camera by its waveform), and a retimed sound so that it starts at the instant its
    // picture does; anything else from the export's nearest frame.
    // A retimed sound under a picture of another medium retimed alike (a recorder under its slowed
    // camera) starts as far from the picture's start as the editor synced them: never rounded apart,
    // at 50 % half a frame of the media apart would put the two a frame of the story out of sync.
    const auto mediumIn = [&](const Cut &cut) {
        const TimelineSource &source = timeline.sources[cut.source];
        if (underRetimedPicture(timeline, cut))
            return cut.inTime + (pictureStartOf(timeline, frames, cut) - cut.pictureInTime);
        return showsFromExactTime(timeline, cut) || (!source.still && cut.speed != 1) ||
                       (!source.hasVideo && cut.speed == 1)
                   ? cut.inTime
                   : frames.frame.times(cut.in);
    };
    // A sound that runs on or back under a transition, past the piece it is written with: the
    // frames it runs back and on, and those it fades in and out over, along their curves.
    struct Growth
    {
        const Cut *sound = nullptr;
        qint64 back = 0;
        qint64 on = 0;
        qint64 fadeIn = 0;
        qint64 fadeOut = 0;
        MixdownFadeCurve fadeInCurve = MixdownFadeCurve::linear;
        MixdownFadeCurve fadeOutCurve = MixdownFadeCurve::linear;
    };
    // The power of the two sounds kept where the editor's crossfade keeps it: a fade of the
    // format's own type that leaves and meets silence quickly.
    const auto curveOf = [](const TimelineTransition &t) {
        return t.keepsPower ? MixdownFadeCurve::equalPower : MixdownFadeCurve::linear;
    };
    // A sound that runs back under the transition into a piece, fading in across it.
    const auto growsIn = [&](Growth &growth, const Cut &into) {
        growth.back = into.fadeBefore;
        growth.fadeIn = into.fadeBefore + into.fadeAfter;
        growth.fadeInCurve = curveOf(*into.transitionIn);
    };
    // A sound heard over a piece fades out and in across the transitions of its own storyline.
    const auto heardGrowth = [&](const Cut &sound) {
        Growth growth{&sound};
        if (sound.transitionIn)
            growsIn(growth, sound);
        if (sound.transitionOut) {
            growth.on = sound.tail;
            growth.fadeOut = sound.tailBefore + sound.tail;
            growth.fadeOutCurve = curveOf(*sound.transitionOut);
        }
        return growth;
    };
    // Each grown sound is written as a clip over all it plays, which holds the level of the sound
    // it grew from on past that one's ends.
    QHash<const Cut *, Growth> grownFrom;
    const auto grown = [&](const Cut &sound, const Growth &growth) {
        Cut clip = sound;
        clip.offset -= growth.back;
        clip.mixStart -= growth.back;
        clip.in -= growth.back;
        clip.inTime = clip.inTime - frames.frame.times(growth.back);
        clip.length += growth.back + growth.on;
        clip.transitionIn = nullptr;
        clip.transitionOut = nullptr;
        clip.fadeBefore = clip.fadeAfter = clip.tailBefore = clip.tail = 0;
        clip.under.clear();
        return clip;
    };
    // The level of a piece's sound, or of one channel of it.
    const auto ownLevel = [&](const Cut &cut, std::optional<qint64> channel) {
        auto level = levels.over(cut.source, frames.frame.times(cut.mixStart).seconds(),
                                 frames.frame.times(cut.mixStart + cut.length).seconds(),
                                 {mediumIn(cut).seconds(), cut.speed}, channel);
        // A transition of the piece's own already fades its sound there.
        if (level && cut.transitionIn && cut.transitionIn->audio)
            level->fadeIn = 0;
        if (level && cut.transitionOut && cut.transitionOut->audio)
            level->fadeOut = 0;
        return level;
    };
    const auto levelOf = [&](const Cut &cut, std::optional<qint64> channel) -> std::optional<StretchLevel> {
        const auto growth = grownFrom.constFind(&cut);
        if (growth == grownFrom.cend())
            return ownLevel(cut, channel);
        StretchLevel level = ownLevel(*growth->sound, channel).value_or(StretchLevel{});
        const double frame = frames.frame.seconds();
        if (!level.points.empty()) {
            level.points.insert(level.points.begin(),
                                {frames.frame.times(cut.mixStart).seconds(), level.points.front().second});
            level.points.emplace_back(frames.frame.times(cut.mixStart + cut.length).seconds(),
                                      level.points.back().second);
        }
        if (growth->fadeIn > 0) {
            level.fadeIn = double(growth->fadeIn) * frame;
            level.fadeInCurve = growth->fadeInCurve;
        }
        if (growth->fadeOut > 0) {
            level.fadeOut = double(growth->fadeOut) * frame;
            level.fadeOutCurve = growth->fadeOutCurve;
        }
        return level;
    };
    // Whether a piece sounds the two sides of a stereo pair the editor laid out, at one level: one
    // component of the two channels, heard at their average.
    const auto stereoPair = [&](const Cut &cut) {
        return cut.component == 2 && cut.channels.size() == 2 &&
               timeline.sources[cut.source].audioChannels >= 2 &&
               levelOf(cut, cut.channels.front()) == levelOf(cut, cut.channels.back());
    };
    // The level a piece's channels carry where they are written as a clip of their own or apart: a
    // channel of a component of several that the editor laid out sounds at its share of their
    // average. One component of a stereo pair says so itself.
    const auto heardLevel = [&](const Cut &cut, std::optional<qint64> channel) {
        const auto level = levelOf(cut, channel);
        if (cut.component < 2 || stereoPair(cut))
            return level;
        return shiftedLevel(level, componentShareDecibels(cut.component),
                            frames.frame.times(cut.mixStart).seconds(),
                            frames.frame.times(cut.mixStart + cut.length).seconds());
    };
    // Whether the channels a piece sounds play at levels of their own, each set on its channel.
    const auto levelsApart = [&](const Cut &cut) {
        if (cut.channels.size() < 2 || timeline.sources[cut.source].audioChannels <= 1 || stereoPair(cut))
            return false;
        const auto first = levelOf(cut, cut.channels.front());
        return std::ranges::any_of(cut.channels,
                                   [&](qint64 channel) { return levelOf(cut, channel) != first; });
    };
    // A piece's sound as an asset clip, left open for what it holds: on the spine, or connected to
    // its parent at `offset` (in the parent's time) on `lane`. It answers whether its channels play at
    // levels of their own, which its channel sources then carry.
    // Under another frame of its own camera (a split edit) the sound is heard, not seen.
    const auto openSound = [&](const Cut &cut, const Rational &offset, const QString &lane, bool heardOnly) {
        const TimelineSource &source = timeline.sources[cut.source];
        const Rational in = source.start + mediumIn(cut);
        // A sound whose first frame here begins a fraction of a frame before its medium does (its
        // clip starts between two frames of the sequence) starts with its medium, that fraction
        // later: no clip starts before its medium's first sample. Its time within the clip, which
        // its levels are written in, stays the same.
        const Rational lead = in < source.start && cut.speed == 1 ? source.start - in : Rational{};
        xml.writeStartElement(QStringLiteral("asset-clip"));
        xml.writeAttribute(QStringLiteral("ref"), assetIds.value(cut.source));
        if (!lane.isEmpty())
            xml.writeAttribute(QStringLiteral("lane"), lane);
        xml.writeAttribute(QStringLiteral("offset"), (offset + lead).text());
        xml.writeAttribute(QStringLiteral("name"), clipName(timeline, cut));
        xml.writeAttribute(QStringLiteral("start"), (in + lead).text());
        xml.writeAttribute(QStringLiteral("duration"), (frames.frame.times(cut.length) - lead).text());
        xml.writeAttribute(QStringLiteral("tcFormat"), timecodeFormat(source));
        // The role the editor filed the sound under (a host's and a guest's subroles, a bed's
        // music) stays with it, even where no channel source names one.
        if (cut.clip >= 0 && !timeline.clips[cut.clip].audioRole.isEmpty())
            xml.writeAttribute(QStringLiteral("audioRole"), timeline.clips[cut.clip].audioRole);
        if (heardOnly)
            xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("audio"));
        else if (cut.clip >= 0 && source.hasVideo)
            writeVideoRole(xml, timeline.clips[cut.clip].videoRole);
        if (cut.clip >= 0)
            writeConform(xml, timeline.clips[cut.clip].conform, cut.speed, timeline, frames);
        writeTimeMap(xml, cut, in, frames, mediumGrain(timeline, source));
        const bool apart = levelsApart(cut);
        if (!apart)
            if (const auto level = heardLevel(
                    cut, cut.channels.size() == 1 ? std::optional(cut.channels.front()) : std::nullopt))
                writeFcpxmlLevel(xml, *level, in);
        return apart;
    };
    // A piece that sounds some channels of its medium keeps the others switched off; one whose
    // channels play at levels of their own sets each on its channel. One that sounds each of its
    // channels apart, as the editor's clip items of one channel each do, names them all: played
    // whole, a medium of two channels would be a stereo clip, heard at the average of its sides.
    // A stereo pair is one component of its two channels; of a two-channel medium, the medium
    // played whole.
    const auto writeChannels = [&](const Cut &cut, bool apart) {
        const TimelineSource &source = timeline.sources[cut.source];
        const bool pair = stereoPair(cut);
        if (!apart &&
            (cut.channels.isEmpty() || source.audioChannels <= 1 || (pair && source.audioChannels == 2)))
            return;
        const Rational in = source.start + mediumIn(cut);
        for (int channel = 1; channel <= source.audioChannels; ++channel) {
            if (pair && channel == cut.channels.back())
                continue;
            const auto level =
                apart && cut.channels.contains(channel) ? heardLevel(cut, channel) : std::nullopt;
            xml.writeStartElement(QStringLiteral("audio-channel-source"));
            xml.writeAttribute(QStringLiteral("srcCh"),
                               pair && channel == cut.channels.front()
                                   ? QStringLiteral("%1, %2").arg(channel).arg(cut.channels.back())
                                   : QString::number(channel));
            // Each channel keeps the role the editor gave it (a guest's microphone its own), in the
            // clip the piece comes from where that clip gives one.
            const QMap<int, QString> &roles =
                cut.clip >= 0 && timeline.clips[cut.clip].channelRoles.contains(channel)
                    ? timeline.clips[cut.clip].channelRoles
                    : source.channelRoles;
            if (const QString role = roles.value(channel); !role.isEmpty())
                xml.writeAttribute(QStringLiteral("role"), role);
            if (!cut.channels.contains(channel))
                xml.writeAttribute(QStringLiteral("active"), QStringLiteral("0"));
            if (level)
                writeFcpxmlLevel(xml, *level, in);
            xml.writeEndElement(); // audio-channel-source
        }
    };
    // The editor's markers on a clip of a medium whose own time runs from `clipIn` at the piece's
    // start. One the editor put on a sound without picture for less than a frame (a point, one
    // sample long) keeps its length there; elsewhere a marker lasts a frame at least.
    const auto writeEditorMarkers = [&](const std::vector<PieceMarker> &markers, const Rational &clipIn,
                                        const TimelineSource &medium) {
        for (const PieceMarker &placed : markers) {
            const TimelineMarker &marker = *placed.marker;
            const bool point =
                !medium.hasVideo && !placed.length && marker.length && *marker.length < frames.frame;
            xml.writeEmptyElement(marker.kind == TimelineMarker::Kind::chapter
                                      ? QStringLiteral("chapter-marker")
                                      : QStringLiteral("marker"));
            xml.writeAttribute(QStringLiteral("start"), (clipIn + frames.frame.times(placed.at)).text());
            xml.writeAttribute(QStringLiteral("duration"),
                               point ? marker.length->text()
                                     : frames.frame.times(placed.length.value_or(1)).text());
            xml.writeAttribute(QStringLiteral("value"), marker.name);
            if (marker.kind == TimelineMarker::Kind::toDo)
                xml.writeAttribute(QStringLiteral("completed"),
                                   marker.completed ? QStringLiteral("1") : QStringLiteral("0"));
            if (!marker.note.isEmpty())
                xml.writeAttribute(QStringLiteral("note"), marker.note);
            // The chapter's thumbnail stays on the frame the editor chose, relative to the chapter.
            if (marker.kind == TimelineMarker::Kind::chapter && marker.posterOffset)
                xml.writeAttribute(QStringLiteral("posterOffset"), marker.posterOffset->text());
        }
    };
    // A picture alone: on the spine, or connected above its parent at the parent's time `offset`;
    // from its exact time `shownAt` where the export's frames do not show its first frame there.
    const auto writePicture = [&](const TimelineClip &shown, qint64 shownIn, const QString &offset,
                                  qint64 length, const QString &lane,
                                  const std::vector<PieceMarker> &markers = {},
                                  const std::optional<Rational> &shownAt = std::nullopt) {
        const TimelineSource &medium = timeline.sources[shown.source];
        const Rational in = medium.start + shownAt.value_or(frames.frame.times(shownIn));
        xml.writeStartElement(QStringLiteral("asset-clip"));
        xml.writeAttribute(QStringLiteral("ref"), assetIds.value(shown.source));
        if (!lane.isEmpty())
            xml.writeAttribute(QStringLiteral("lane"), lane);
        xml.writeAttribute(QStringLiteral("offset"), offset);
        xml.writeAttribute(QStringLiteral("name"), shown.name);
        xml.writeAttribute(QStringLiteral("start"), in.text());
        xml.writeAttribute(QStringLiteral("duration"), frames.time(length));
        xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("video"));
        xml.writeAttribute(QStringLiteral("tcFormat"), timecodeFormat(medium));
        writeVideoRole(xml, shown.videoRole);
        // Played at its own speed, a picture at another rate keeps the editor's conform.
        if (shown.conform)
            writeConform(xml, shown.conform, 1, timeline, frames);
        writeEditorMarkers(markers, in, medium);
        xml.writeEndElement();
    };
    // What the editor shows over frames of nothing heard beside a fade: its picture without its
    // sound, or a gap.
    const auto writeShown = [&](const TimelineClip *shown, qint64 shownIn, qint64 at, qint64 length) {
        if (shown)
            writePicture(*shown, shownIn, frames.time(origin + at), length, QString());
        else
            writeGap(at, length);
    };
    // The picture the editor shows above a piece's, connected above the spine's item that shows
    // the piece, which counts its own time from `parentAt` at the piece's first frame. One at another
    // rate than the export (a phone's 29.97 in a 23.976 story) starts at its exact time between two
    // of the export's frames, as a picture on the spine does, and runs at the editor's time to its
    // end.
    const auto writeAbove = [&](const Cut &cut, const Rational &parentAt,
                                const std::vector<PieceMarker> &markers) {
        if (cut.above)
            writePicture(*cut.above, cut.aboveIn, parentAt.text(), cut.length, QStringLiteral("1"), markers,
                         ownTimePictureStart(frames, timeline.sources[cut.above->source], cut.aboveInTime));
    };
    // The other sound the editor hears over a piece, connected below the spine's item from
    // `firstLane` down, each at its own place in the item's time (from `itemIn` at the piece's start).
    // Sounds that follow one another share a lane; one that overlaps all the lanes taken so far
    // opens the next.
    const auto writeUnder = [&](const Cut &cut, const Rational &itemIn, int firstLane,
                                const std::vector<std::vector<PieceMarker>> &markers) {
        std::vector<std::size_t> byOffset(cut.under.size());
        std::iota(byOffset.begin(), byOffset.end(), std::size_t(0));
        std::ranges::stable_sort(byOffset, {}, [&](std::size_t k) { return cut.under[k].soundStart(); });
        std::vector<int> laneOf(cut.under.size());
        std::vector<qint64> laneEnds; // the end of the last sound on each lane, from firstLane down
        for (const std::size_t k : byOffset) {
            const Cut &sound = cut.under[k];
            const auto taken = std::size_t(
                std::ranges::find_if(laneEnds, [&](qint64 end) { return end <= sound.soundStart(); }) -
                laneEnds.begin());
            if (taken == laneEnds.size())
                laneEnds.push_back(sound.end());
            else
                laneEnds[taken] = sound.end();
            laneOf[k] = firstLane - int(taken);
        }
        for (std::size_t k = 0; k < cut.under.size(); ++k) {
            const Cut &sound = cut.under[k];
            const bool runs = sound.transitionIn || sound.transitionOut;
            const Growth growth = heardGrowth(sound);
            const Cut clip = runs ? grown(sound, growth) : sound;
            if (runs)
                grownFrom.insert(&clip, growth);
            // Below the item it is heard, not seen: a camera's picture there would be hidden under
            // the item's, or show through a gap where the editor shows nothing.
            const bool apart = openSound(clip, itemIn + frames.frame.times(clip.offset - cut.offset),
                                         QString::number(laneOf[k]), timeline.sources[clip.source].hasVideo);
            writeEditorMarkers(markers[k], timeline.sources[sound.source].start + mediumIn(sound),
                               timeline.sources[sound.source]);
            writeChannels(clip, apart);
            grownFrom.remove(&clip);
            xml.writeEndElement();
        }
    };
    // Whether a piece shows its own medium's picture: one it has, where the editor shows it.
    const auto showsOwn = [&](const Cut &cut) {
        return timeline.sources[cut.source].hasVideo && !cut.pictureUnseen;
    };
    // In a timeline with picture, a sound over nothing seen hangs below a gap, as the editor has it.
    const bool showsPicture =
        std::ranges::any_of(cuts, [&](const Cut &cut) { return cut.picture >= 0 || showsOwn(cut); });
    const auto hangsBelowGap = [&](const Cut &cut) {
        return showsPicture && cut.picture < 0 && !showsOwn(cut) && !cut.transitionIn && !cut.transitionOut;
    };
    // A transition on the spine joins the items either side of it: a fade from or to nothing that
    // takes no frames of nothing stands on the spine only where nothing (a gap, the spine's end) is
    // on that side, else the editor would cross it with the clip there.
    const auto nothingBefore = [&](std::size_t k) {
        return k == 0 || (cuts[k - 1].transitionOut && cuts[k - 1].tail > 0) || hangsBelowGap(cuts[k - 1]);
    };
    const auto nothingAfter = [&](std::size_t k) {
        return k + 1 == cuts.size() || (cuts[k + 1].transitionIn && cuts[k + 1].lead > 0) ||
               hangsBelowGap(cuts[k + 1]);
    };
    // A crossfade of sound between two pieces stands on the spine where it joins their spine items
    // whole. Under pictures shown apart from them, and where it crossfades some of their channels,
    // the sound connected below each picture runs on and back under it instead.
    const auto onTheSpine = [&](const Cut &cut) { return cut.picture < 0 && cut.fadedIn.isEmpty(); };
    const auto crossesBelow = [&](const Cut &into) {
        return into.transitionIn && !into.fromNothing && into.picture >= 0;
    };
    // The sound of a piece with a picture of another medium, connected below it: in parts by the
    // channels that run on or back under such a crossfade into the piece or out of it into the next
    // one, each with how it grows. One part that does not grow where none does.
    const auto connectedParts = [&](std::size_t k) {
        const Cut &cut = cuts[k];
        const Cut *next = k + 1 < cuts.size() && crossesBelow(cuts[k + 1]) ? &cuts[k + 1] : nullptr;
        const bool back = crossesBelow(cut);
        QList<qint64> channels = cut.channels;
        if (channels.isEmpty())
            for (qint64 channel = 1; channel <= timeline.sources[cut.source].audioChannels; ++channel)
                channels.append(channel);
        const auto fades = [](const Cut &into, qint64 channel) {
            return into.fadedIn.isEmpty() || into.fadedIn.contains(channel);
        };
        std::map<std::pair<bool, bool>, QList<qint64>> byGrowth;
        for (const qint64 channel : channels)
            byGrowth[{back && fades(cut, channel), next && fades(*next, channel)}].append(channel);
        std::vector<std::pair<Cut, Growth>> parts;
        for (const auto &[grows, heard] : byGrowth) {
            Cut part = cut;
            if (byGrowth.size() > 1)
                part.channels = heard;
            Growth growth{&cut};
            if (grows.first)
                growsIn(growth, cut);
            if (grows.second) {
                growth.on = next->fadeAfter;
                growth.fadeOut = next->fadeBefore + next->fadeAfter;
                growth.fadeOutCurve = curveOf(*next->transitionIn);
            }
            parts.emplace_back(std::move(part), growth);
        }
        return parts;
    };
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const Cut &cut = cuts[k];
        const TimelineSource &source = timeline.sources[cut.source];
        const Rational in = source.start + mediumIn(cut);
        const bool overGap = hangsBelowGap(cut);
        // Beside another clip such a piece plays in a storyline of its own over a gap, with what it
        // fades from and to, as the editor lays one out; not where it crosses into a clip beside it.
        const bool fadesInAlone = cut.transitionIn && cut.fromNothing && cut.lead == 0 && !nothingBefore(k);
        const bool fadesOutAlone = cut.transitionOut && cut.tail == 0 && !nothingAfter(k);
        const bool alone = (fadesInAlone || fadesOutAlone) && (!cut.transitionIn || cut.fromNothing) &&
                           !(k + 1 < cuts.size() && cuts[k + 1].transitionIn && !cuts[k + 1].fromNothing);
        if (alone) {
            const QString at = frames.time(start.frame + cut.offset - cut.lead);
            xml.writeStartElement(QStringLiteral("gap"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
            xml.writeAttribute(QStringLiteral("offset"), at);
            xml.writeAttribute(QStringLiteral("start"), at);
            xml.writeAttribute(QStringLiteral("duration"), frames.time(cut.lead + cut.length + cut.tail));
            xml.writeStartElement(QStringLiteral("spine"));
            xml.writeAttribute(QStringLiteral("lane"), QStringLiteral("1"));
            xml.writeAttribute(QStringLiteral("offset"), at);
            origin = cut.lead - cut.offset;
        }
        const bool soundOnTheSpine = cut.transitionIn && onTheSpine(cut) &&
                                     (alone || cut.lead > 0 || !cut.fromNothing || nothingBefore(k));
        // A piece's own picture that dissolves over other frames than its sound crossfades (XMEML's
        // tracks each have their own transition): the spine's one transition between the two items
        // takes both, over all the frames of either.
        const bool dissolvesWithSound =
            soundOnTheSpine && cut.dissolveIn && !cut.fromNothing && cut.picture < 0;
        if (soundOnTheSpine) {
            if (cut.lead > 0)
                writeShown(cut.leadPicture, cut.leadPictureIn, cut.offset - cut.lead, cut.lead);
            if (dissolvesWithSound) {
                TimelineTransition both = *cut.transitionIn;
                both.video = cut.dissolveIn->video;
                const qint64 before = std::max(cut.fadeBefore, cut.dissolveBefore);
                writeTransition(both, cut.offset - before,
                                before + std::max(cut.fadeAfter, cut.dissolveAfter));
            } else {
                writeTransition(*cut.transitionIn, cut.offset - cut.fadeBefore,
                                cut.fadeBefore + cut.fadeAfter);
            }
        }
        // A piece whose picture comes from another medium: that medium's picture on the spine and
        // the sound connected below it at its sync, as the editor synced them.
        const TimelineSource *picture = cut.picture >= 0 ? &timeline.sources[cut.picture] : nullptr;
        // A picture at another rate than the export, whose first frame the export's nearest frame
        // does not show (a 25 fps camera's start between two frames of a 29.97 story) or which is
        // retimed, starts at its exact time, as one of the piece's own medium does; what hangs
        // below it is placed from there.
        const Rational pictureIn =
            picture ? picture->start + pictureStartOf(timeline, frames, cut) : Rational{};
        // A sound that starts with its medium a fraction of a frame later than its piece (see
        // openSound) holds its beat's marker from its own first sample.
        const Rational markedIn = picture ? pictureIn : std::max(in, source.start);
        if (cut.dissolveIn && !dissolvesWithSound)
            writeTransition(*cut.dissolveIn, cut.offset - cut.dissolveBefore,
                            cut.dissolveBefore + cut.dissolveAfter, false);
        // The editor's markers of what the piece plays: its picture's, its sound's, then those of
        // the sound heard over it.
        PlacedMarkers placed(cut, frames);
        const Rational heardAt = PlacedMarkers::middleOf(cut, frames);
        const std::vector<PieceMarker> aboveMarkers = placed.takeAbove(timeline, cut, heardAt, true);
        std::vector<PieceMarker> pictureMarkers =
            picture
                ? placed.takePicture(timeline, cut, heardAt,
                                     cut.pictureSpeed == 0 ? std::optional(cut.mixStart) : std::nullopt, true)
                : std::vector<PieceMarker>{};
        // The piece's own moving picture from its exact time between two of the export's frames
        // (shown, or covered by another above it): its markers stand on the frames that show the
        // marked ones, counted from there.
        const bool ownPictureBetweenFrames = !picture && cut.speed == 1 && source.hasVideo && !source.still &&
                                             !(mediumIn(cut) == frames.frame.times(cut.in));
        std::vector<PieceMarker> soundMarkers =
            ownPictureBetweenFrames
                ? placed.take(source, heardAt, cut.offset, cut.in, cut.sourceLength(), cut.length,
                              std::nullopt, std::nullopt, keepsEditorsRate(timeline, frames), true,
                              mediumIn(cut))
                : placed.take(source, heardAt, cut.offset, cut.in, cut.sourceLength(), cut.length,
                              cut.speed != 1 &&
                                      (mediumIn(cut) == cut.inTime || underRetimedPicture(timeline, cut))
                                  ? std::optional(std::pair{mediumIn(cut), cut.speed})
                                  : std::nullopt);
        std::vector<std::vector<PieceMarker>> underMarkers;
        for (const Cut &sound : cut.under)
            underMarkers.push_back(placed.take(timeline.sources[sound.source],
                                               PlacedMarkers::middleOf(sound, frames), sound.offset, sound.in,
                                               sound.sourceLength(), sound.length));
        // The uploaded sequence's own markers over the piece go on the spine's clip that plays there.
        std::ranges::move(placed.takeSequence(timeline, cut),
                          std::back_inserter(picture ? pictureMarkers : soundMarkers));
        if (picture) {
            xml.writeStartElement(QStringLiteral("asset-clip"));
            xml.writeAttribute(QStringLiteral("ref"), assetIds.value(cut.picture));
            xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + cut.offset));
            xml.writeAttribute(QStringLiteral("name"), cut.pictureName);
            xml.writeAttribute(QStringLiteral("start"), pictureIn.text());
            xml.writeAttribute(QStringLiteral("duration"), frames.time(cut.length));
            xml.writeAttribute(QStringLiteral("srcEnable"), QStringLiteral("video"));
            xml.writeAttribute(QStringLiteral("tcFormat"), timecodeFormat(*picture));
            writeVideoRole(xml, cut.pictureRole);
            // Retimed, the picture's own time still runs from pictureIn, where what hangs below
            // it is placed.
            Cut shown = cut;
            shown.speed = cut.pictureSpeed;
            writeConform(xml, cut.pictureConform, shown.speed, timeline, frames);
            writeTimeMap(xml, shown, pictureIn, frames, mediumGrain(timeline, *picture));
        }
        if (overGap) {
            xml.writeStartElement(QStringLiteral("gap"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Gap"));
            xml.writeAttribute(QStringLiteral("offset"), frames.time(start.frame + cut.offset));
            xml.writeAttribute(QStringLiteral("start"), frames.time(start.frame + cut.offset));
            xml.writeAttribute(QStringLiteral("duration"), frames.time(cut.length));
        }
        const auto marker = [&] {
            if (!cut.firstOfBeat)
                return;
            xml.writeEmptyElement(QStringLiteral("marker"));
            xml.writeAttribute(QStringLiteral("start"), markedIn.text());
            xml.writeAttribute(QStringLiteral("duration"), frames.frame.text());
            xml.writeAttribute(QStringLiteral("value"), markerText(*cut.beat));
        };
        std::vector<std::pair<Cut, Growth>> parts;
        if (picture)
            parts = connectedParts(k);
        if (parts.size() > 1 ||
            (parts.size() == 1 && (parts.front().second.back || parts.front().second.on))) {
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const auto &[part, growth] = parts[p];
                const Cut clip = grown(part, growth);
                grownFrom.insert(&clip, growth);
                // Each on a lane of its own: they overlap where some of them run on.
                const bool partApart = openSound(clip, pictureIn - frames.frame.times(growth.back),
                                                 QString::number(-1 - qsizetype(p)), source.hasVideo);
                if (p == 0)
                    writeEditorMarkers(soundMarkers, in, source);
                writeChannels(clip, partApart);
                grownFrom.remove(&clip);
                xml.writeEndElement();
            }
        } else {
            // The spine counts from the sequence's first timecode; a connected clip from its
            // parent's start.
            const bool apart = openSound(cut, picture ? pictureIn : frames.frame.times(origin + cut.offset),
                                         picture || overGap ? QStringLiteral("-1") : QString(),
                                         source.hasVideo && (picture || cut.pictureUnseen));
            if (!picture) {
                writeAbove(cut, in, aboveMarkers);
                if (!overGap)
                    writeUnder(cut, in, -1, underMarkers);
                marker();
            }
            writeEditorMarkers(soundMarkers, in, source);
            writeChannels(cut, apart);
            xml.writeEndElement();
        }
        if (picture) {
            writeAbove(cut, pictureIn, aboveMarkers);
            writeUnder(cut, pictureIn, -1 - int(std::max<std::size_t>(1, parts.size())), underMarkers);
            marker();
            writeEditorMarkers(pictureMarkers, pictureIn, *picture);
            xml.writeEndElement(); // the picture's asset-clip
        }
        if (overGap) {
            // What else is heard there hangs below the gap too, under the sound.
            writeUnder(cut, frames.frame.times(start.frame + cut.offset), -2, underMarkers);
            xml.writeEndElement(); // gap
        }
        if (cut.transitionOut && (alone || cut.tail > 0 || nothingAfter(k))) {
            writeTransition(*cut.transitionOut, cut.offset + cut.length - cut.tailBefore,
                            cut.tailBefore + cut.tail);
            if (cut.tail > 0)
                writeShown(cut.tailPicture, cut.tailPictureIn, cut.offset + cut.length, cut.tail);
        }
        if (alone) {
            xml.writeEndElement(); // spine
            xml.writeEndElement(); // gap
            origin = start.frame;
        }
    }
    closeProject(xml);
    return out;
}

} // namespace tavlin::devcloud
