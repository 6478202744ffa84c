/*
 * Builds a made-up film edit from a seed and writes it out twice, as FCPXML and as XMEML, next to
 * plain lists of the pieces it plays and the markers it carries. Media are made first, then
 * compounds, a gapless spine, connected clips and markers; all of these are in frames, and both
 * documents are written from that one layout. A single Dice runs through the whole build, so the
 * order of draws is part of the result: an added, dropped or moved draw changes everything drawn
 * after it. The same arguments repeat the same film in one build. Beats for a finished film are
 * worked out from its length alone, without dice.
 */
#include "LongDocumentary.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace tavlin::test {

namespace {

using Kind = LongDocumentaryMedium::Kind;
using MarkerKind = LongDocumentaryMarker::Kind;

// A small repeatable generator whose whole state is one 64-bit number. It is passed by reference
// everywhere, since a copy would repeat the draws of the original.
class Dice
{
public:
    explicit Dice(quint32 seed) : state_(seed) {}
    // Uniform in [from, to].
    qint64 between(qint64 from, qint64 to)
    {
        // The unsigned multiplication wraps at 64 bits, which serves as the generator's modulus.
        // The low bits of such a generator repeat quickly, so the next line uses only the top 31.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Both ends are included: between(0, 5) takes a remainder of 6, giving 0 to 5. The range
        // must hold at least one value, because to == from - 1 would divide by zero.
        return from + qint64((state_ >> 33) % quint64(to - from + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty: between(0, -1) has no value to give. The result refers into the
    // list, so it lasts only as long as the list does.
    template<typename T> const T &pick(const QList<T> &from) { return from.at(between(0, from.size() - 1)); }

private:
    quint64 state_;
};

// n frames of 23.976 as FCPXML writes a time: a reduced fraction of seconds, or whole seconds.
QString rational(qint64 frames)
{
    // One frame lasts 1001/24000 s. So 1 frame gives "1001/24000s", 24 frames reduce by 24 to
    // "1001/1000s", and 24000 frames come out whole as "1001s".
    qint64 numerator = frames * 1001;
    qint64 denominator = 24000;
    const qint64 common = std::gcd(numerator, denominator);
    if (common > 0) {
        numerator /= common;
        denominator /= common;
    }
    if (numerator == 0)
        return QStringLiteral("0s");
    if (denominator == 1)
        return QStringLiteral("%1s").arg(numerator);
    return QStringLiteral("%1/%2s").arg(numerator).arg(denominator);
}

// Samples of 48 kHz, for the length of a sound file.
QString samples(qint64 frames)
{
    // A frame holds 48000 * 1001 / 24000 = 2002 samples exactly, so no rounding is needed. The
    // fraction is left unreduced: 24 frames give "48048/48000s".
    return QStringLiteral("%1/48000s").arg(frames * 2002);
}

QString escaped(const QString &text)
{
    // Names such as "Hands & tools" would break the XML unescaped. An apostrophe stays as it is,
    // which is fine because the attributes are in double quotes.
    return text.toHtmlEscaped();
}

QString hexUid(Dice &dice)
{
    // Takes 32 draws on each call, so a further call moves everything drawn later.
    QString uid;
    for (int k = 0; k < 32; ++k)
        uid += QChar::fromLatin1("0123456789ABCDEF"[dice.between(0, 15)]);
    return uid;
}

QString uuid(Dice &dice)
{
    // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12; the last mid() takes what is left from
    // digit 20.
    const QString hex = hexUid(dice);
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20);
}

QString fileURL(const QString &path)
{
    // Cyrillic letters and spaces become percent escapes, so the text is plain ASCII. Those
    // escapes look like places to QString::arg, so a result must go in by a single multi-argument
    // arg call, or after every other place is filled.
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

const QList<QString> &englishPhrases()
{
    // Built on the first call and kept for the process, so references picked from it stay valid.
    // The phrases hold no percent sign, which the chained arg calls in markerName depend on.
    static const QList<QString> phrases{
        QStringLiteral("Good bite"),
        QStringLiteral("Check sync"),
        QStringLiteral("Music hit"),
        QStringLiteral("Pick-up line, use the second take"),
        QStringLiteral("Archive still needs clearance before the lock"),
        QStringLiteral("Laugh"),
        QStringLiteral("Boat horn in the background, cut around it"),
        QStringLiteral("VO starts"),
        QStringLiteral("Grade: skin tones too warm here compared with the wide"),
        QStringLiteral("Flash frame?"),
        QStringLiteral("She names the ship"),
        QStringLiteral("Swap for the drone shot if we get it"),
    };
    return phrases;
}

const QList<QString> &russianPhrases()
{
    static const QList<QString> phrases{
        QStringLiteral("Хороший синхрон"),
        QStringLiteral("Проверить синхрон"),
        QStringLiteral("Сбивка"),
        QStringLiteral("Здесь она впервые называет отца по имени — не резать"),
        QStringLiteral("Шум мотора, почистить"),
        QStringLiteral("Пауза"),
        QStringLiteral("Архивный кадр 1962 года, нужны права"),
        QStringLiteral("Закадровый текст"),
        QStringLiteral("Смена плана"),
        QStringLiteral("Ёлки на заднем плане в расфокусе, заменить на дубль 3"),
        QStringLiteral("Смех"),
        QStringLiteral("Цвет: небо пересвечено"),
    };
    return phrases;
}

const QList<QString> &chapterNames()
{
    // Some names have a place for the chapter number and some have none, so the caller must look
    // before filling it.
    static const QList<QString> names{
        QStringLiteral("Пролог"),
        QStringLiteral("Часть %1. Порт"),
        QStringLiteral("Part %1: The Shipyard"),
        QStringLiteral("Глава %1 — «Зимовка»"),
        QStringLiteral("Chapter %1"),
        QStringLiteral("Эпилог, вариант %1"),
    };
    return names;
}

// A stretch of the main storyline, either a shot or the use of a compound: one of the two indices
// is set and the other stays -1. Code below tells them apart by the compound index.
struct SpineElement
{
    int medium = -1;   // an asset-clip's medium, or -1 for a compound's use
    int compound = -1; // the compound used
    // Counted from the film's first frame; the sequence's start frame is added only when FCPXML
    // offsets are written.
    qint64 at = 0;
    qint64 frames = 0;
    qint64 in = 0; // the medium's frame (from its first) or the compound's, where it begins
    QString name;
};

// A camera shot inside a compound. Clips lie end to end, so each begins where the one before it
// stops.
struct CompoundClip
{
    int medium = 0;
    qint64 at = 0; // in the compound
    qint64 frames = 0;
    qint64 in = 0;
};

struct Compound
{
    QString name;
    QString uid;
    QList<CompoundClip> clips;
    // The sum of the clips' lengths. While the compound is being built it is also the place of the
    // next clip.
    qint64 frames = 0;
};

// A clip attached to a spine shot: lane 1 is picture above it, lane -1 is music below. It lies
// wholly within its parent's frames.
struct Connected
{
    int parent = 0; // index into the spine
    int medium = 0;
    int lane = 1;
    qint64 at = 0; // sequence frames
    qint64 frames = 0;
    qint64 in = 0;
};

struct PlacedMarker
{
    int element = 0; // index into the spine
    qint64 at = 0;   // sequence frames
    MarkerKind kind = MarkerKind::marker;
    // Empty until the markers have been sorted, since chapter numbers must follow film order.
    QString name;
};

// Lists cameras first, then recorders, then music; with a scale of 1 that is 30, 24 and 6 media.
// The scale leaves the music alone. Other structures refer to a medium by its index here, so the
// order must not change afterwards.
QList<LongDocumentaryMedium> makeMedia(Dice &dice, int scale)
{
    QList<LongDocumentaryMedium> media;
    const QString root = QStringLiteral("/Volumes/DOC_RAID/Док «Верфь»");
    const QList<QString> days{QStringLiteral("0412"), QStringLiteral("0413"), QStringLiteral("0415"),
                              QStringLiteral("0502")};
    for (int k = 0; k < 30 * scale; ++k) {
        const QChar camera = QChar::fromLatin1("ABC"[k % 3]);
        // For k = 0 and a draw of 17 this is "A101_C017_0412XR.mov". The first four characters are
        // read back later as the reel and the first one as the camera. Two shots of one reel and
        // camera are three apart in k, so their days differ and the names stay distinct.
        const QString name = QStringLiteral("%1%2_C%3_%4%5.mov")
                                 .arg(camera)
                                 .arg(101 + k / 6, 3, 10, QChar(u'0'))
                                 .arg(dice.between(1, 48), 3, 10, QChar(u'0'))
                                 .arg(days.at(k % days.size()))
                                 .arg(QStringLiteral("XR"));
        // A time of day counted at 24 frames a second, from 07:00:00:00 to 18:59:59:23. Even the
        // longest shot added to it ends before midnight.
        const qint64 timecode =
            (dice.between(7, 18) * 3600 + dice.between(0, 3599)) * 24 + dice.between(0, 23);
        media.append({Kind::camera, name, root + QStringLiteral("/Камера %1/").arg(camera) + name, timecode,
                      dice.between(8 * 60, 38 * 60) * 24 + dice.between(0, 23)});
    }
    const QList<QString> speakers{QStringLiteral("Ковалёва"), QStringLiteral("Marsh"),
                                  QStringLiteral("Ильин"), QStringLiteral("Докер_Семён"),
                                  QStringLiteral("O'Neill")};
    for (int k = 0; k < 24 * scale; ++k) {
        const QString name = k % 3 == 0 ? QStringLiteral("ZOOM%1_Tr1-2.WAV").arg(140 + k, 4, 10, QChar(u'0'))
                                        : QStringLiteral("Интервью_%1_%2.wav")
                                              .arg(speakers.at(k % speakers.size()))
                                              .arg(k, 2, 10, QChar(u'0'));
        const qint64 timecode =
            (dice.between(8, 19) * 3600 + dice.between(0, 3599)) * 24 + dice.between(0, 23);
        // Sound lengths are also held in frames, from 25 to 95 minutes, and turned into samples
        // only when the asset is written.
        media.append({Kind::recorder, name, root + QStringLiteral("/Звук/") + name, timecode,
                      dice.between(25 * 60, 95 * 60) * 24 + dice.between(0, 23)});
    }
    const QList<QString> cues{QStringLiteral("Эхо залива — мастер.wav"),
                              QStringLiteral("Northern Lights Cue 3.aif"),
                              QStringLiteral("Shipyard Pulse (alt mix).wav"),
                              QStringLiteral("Колыбельная_инстр.wav"),
                              QStringLiteral("Tide Theme v7.wav"),
                              QStringLiteral("Финал — струнные.wav")};
    // Music starts at timecode zero. A cue can be as short as 150 * 24 = 3600 frames, which is the
    // tightest limit on how far shotScale may stretch a shot that hosts one.
    for (const QString &cue : cues)
        media.append({Kind::music, cue, root + QStringLiteral("/Музыка/") + cue, 0,
                      dice.between(150, 380) * 24 + dice.between(0, 23)});
    return media;
}

qint64 spineLength(Dice &dice)
{
    // Out of a hundred shots about 65 last 12 to 60 frames, 30 last 61 to 110 and 5 last 111 to
    // 300, before shotScale is applied.
    const qint64 roll = dice.between(1, 100);
    if (roll <= 65)
        return dice.between(12, 60);
    if (roll <= 95)
        return dice.between(61, 110);
    return dice.between(111, 300);
}

// A source in point for a clip of `frames` on a medium; one in twenty near the medium's end.
qint64 inPoint(Dice &dice, const LongDocumentaryMedium &medium, qint64 frames)
{
    // The latest start at which the clip still fits. For 100 frames of a 3600-frame medium it is
    // 3500, and the near-end case gives 3497 to 3500. The medium must be at least three frames
    // longer than the clip, or the start could fall below zero.
    const qint64 last = medium.frames - frames;
    if (dice.chance(5))
        return last - dice.between(0, 3);
    return dice.between(0, last);
}

QString markerName(Dice &dice, MarkerKind kind, int &chapters)
{
    if (kind == MarkerKind::chapter) {
        // Counts chapters whose name shows no number too, so the numbers that do show can skip.
        ++chapters;
        const QString name = dice.pick(chapterNames());
        return name.contains(u"%1") ? name.arg(chapters) : name;
    }
    const QString phrase = dice.chance(50) ? dice.pick(englishPhrases()) : dice.pick(russianPhrases());
    // Editors number the ones they come back to.
    return dice.chance(30) ? QStringLiteral("%1 %2").arg(phrase).arg(dice.between(2, 99)) : phrase;
}

const char *kindAttributes(MarkerKind kind)
{
    // Plain markers and chapters get no attribute; only the two task states differ, by their
    // completed value.
    switch (kind) {
    case MarkerKind::toDo:
        return " completed=\"0\"";
    case MarkerKind::done:
        return " completed=\"1\"";
    default:
        return "";
    }
}

} // namespace

QString longDocumentaryTimecode(qint64 frames)
{
    // Counts 24 frames to the second with none dropped, although the film runs at 23.976. 90000
    // frames give 01:02:30:00: one hour is 86400, and the other 3600 are 150 seconds.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(frames / (3600 * 24), 2, 10, QChar(u'0'))
        .arg(frames / (60 * 24) % 60, 2, 10, QChar(u'0'))
        .arg(frames / 24 % 60, 2, 10, QChar(u'0'))
        .arg(frames % 24, 2, 10, QChar(u'0'));
}

// Needs at least 38 spine clips: 36 or more compound uses each take a slot of their own between
// the first and the last. Shapes must also keep each shot shorter than the media it may be cut
// from.
LongDocumentary longDocumentary(int spineClips, quint32 seed, LongDocumentaryShape shape)
{
    Dice dice(seed);
    LongDocumentary film;
    film.media = makeMedia(dice, shape.mediaScale);
    const auto &media = film.media;
    QList<int> cameras, recorders, music;
    // The nested choice yields one of the three lists itself, not a copy, so append fills it. The
    // lists hold indices into media and let a draw be limited to one kind.
    for (int k = 0; k < media.size(); ++k)
        (media[k].kind == Kind::camera     ? cameras
         : media[k].kind == Kind::recorder ? recorders
                                           : music)
            .append(k);

    // A dozen compounds of a few camera shots each.
    const QList<QString> compoundNames{QStringLiteral("Монтаж: порт на рассвете"),
                                       QStringLiteral("Archive montage 1962"),
                                       QStringLiteral("Сварка — перебивки"),
                                       QStringLiteral("Launch day"),
                                       QStringLiteral("Титры, фон"),
                                       QStringLiteral("Hands & tools"),
                                       QStringLiteral("Зима, таймлапс"),
                                       QStringLiteral("Crane moves"),
                                       QStringLiteral("Семейный архив"),
                                       QStringLiteral("Night shift B-roll"),
                                       QStringLiteral("Чайки"),
                                       QStringLiteral("Opening titles bed")};
    QList<Compound> compounds;
    for (const QString &name : compoundNames) {
        Compound compound{name, QString(), {}, 0};
        // The 32 digits make 44 characters of base64, of which the first 22 are kept. Compounds
        // thus carry a differently shaped uid from the assets.
        compound.uid = QString::fromLatin1(hexUid(dice).toLatin1().toBase64().left(22));
        const qint64 count = dice.between(3, 6);
        for (qint64 k = 0; k < count; ++k) {
            const int medium = dice.pick(cameras);
            const qint64 frames = dice.between(30, 150);
            // The compound's length so far is this clip's place, so it must be read before the
            // next line adds to it. Clips of 40 and 100 frames lie at 0 and 40 and make a length
            // of 140.
            compound.clips.append({medium, compound.frames, frames, inPoint(dice, media[medium], frames)});
            compound.frames += frames;
        }
        compounds.append(compound);
    }

    // The spine: every compound used at least three times, the last clip a camera shot.
    const int uses = std::max<int>(36, spineClips / 50);
    QList<int> compoundAt(spineClips, -1);
    for (int k = 0; k < uses; ++k) {
        int slot = 0;
        // Draws again until it meets a slot not yet used. The range leaves out the first and last
        // slots, so the film starts and ends on a shot.
        do
            slot = int(dice.between(1, spineClips - 2));
        while (compoundAt[slot] >= 0);
        // The first 36 uses go round the twelve compounds in turn, which is what ensures three of
        // each; further ones are drawn freely.
        compoundAt[slot] = k < 36 ? k % 12 : int(dice.between(0, 11));
    }
    QList<SpineElement> spine;
    qint64 at = 0;
    for (int k = 0; k < spineClips; ++k) {
        SpineElement element;
        element.at = at;
        if (compoundAt[k] >= 0) {
            const Compound &compound = compounds[compoundAt[k]];
            element.compound = compoundAt[k];
            // A use may begin up to a quarter into the compound and stop before its end. With a
            // length of 200, a start of 40 and a draw of 180, it is cut to the 160 frames that
            // remain. Compounds have at least 90 frames, so the lower bound of 48 always fits.
            element.in = dice.between(0, compound.frames / 4);
            element.frames = std::min(compound.frames - element.in, dice.between(48, compound.frames));
            element.name = compound.name;
        } else {
            // A recorder's sound can stand in the spine without picture. The last clip is kept off
            // this path, so it comes from a camera.
            const bool voice = k + 1 < spineClips && dice.chance(18);
            element.medium = voice ? dice.pick(recorders) : dice.pick(cameras);
            // The last shot has a fixed length of 211 frames, unscaled, and stops two frames short
            // of its medium's end. On a medium of 12000 frames it starts at 11787 and ends at
            // 11998.
            element.frames = k + 1 == spineClips ? 211 : spineLength(dice) * shape.shotScale;
            element.in = k + 1 == spineClips ? media[element.medium].frames - element.frames - 2
                                             : inPoint(dice, media[element.medium], element.frames);
            element.name = QString(media[element.medium].name).section(u'.', 0, -2);
            if (dice.chance(15))
                element.name += dice.chance(50) ? QStringLiteral(" — синхрон") : QStringLiteral(" (pickup)");
        }
        // Each element begins where the one before ends, so the spine has no gaps and the final
        // value is the film's length.
        at += element.frames;
        spine.append(element);
    }
    film.frames = at;
    film.spineClips = spineClips;
    film.compoundUses = uses;

    // Connected clips: B-roll over about a quarter of the shots, music under some more, each on
    // a different shot so that no two on one lane meet.
    QList<int> hosts;
    for (int k = 0; k < spine.size(); ++k)
        if (spine[k].compound < 0 && spine[k].frames >= 24)
            hosts.append(k);
    // Shuffles the hosts in place. Taking them from the front then gives each connected clip a
    // different shot without searching for repeats.
    for (qsizetype k = hosts.size() - 1; k > 0; --k)
        hosts.swapItemsAt(k, dice.between(0, k));
    // Up to 32 in 100 of the spine clips, for example 160 of 500, and never more than there are
    // hosts.
    const qsizetype connectedCount = std::min<qsizetype>(hosts.size(), qsizetype(spineClips) * 8 / 25);
    QList<Connected> connected;
    for (qsizetype k = 0; k < connectedCount; ++k) {
        const SpineElement &host = spine[hosts[k]];
        Connected clip;
        clip.parent = hosts[k];
        clip.lane = dice.chance(70) ? 1 : -1;
        clip.medium = clip.lane == 1 ? dice.pick(cameras) : dice.pick(music);
        // Leaves at least 12 frames to the host's end, and the length drawn below stops there too.
        // On a host of 60 frames, a start of 40 allows 12 to 20 frames.
        const qint64 from = dice.between(0, host.frames - 12);
        clip.at = host.at + from;
        clip.frames = dice.between(12, host.frames - from);
        clip.in = inPoint(dice, media[clip.medium], clip.frames);
        connected.append(clip);
    }
    // Puts the clips in film order for the tracks and the list of pieces. The parent indices refer
    // to the spine, so sorting does not disturb them.
    std::ranges::sort(connected, {}, &Connected::at);
    film.connectedClips = int(connected.size());

    // Markers on the shots, at most one a frame, the last one near the end.
    QList<int> shots;
    for (int k = 0; k < spine.size(); ++k)
        if (spine[k].compound < 0)
            shots.append(k);
    QHash<qint64, bool> taken;
    QList<PlacedMarker> markers;
    int chapters = 0;
    // Three markers to five spine clips, one of them placed by hand below: 500 clips give 299
    // drawn and one fixed. The loop ends only if the shots have that many free frames.
    const int markerCount = spineClips * 3 / 5;
    while (markers.size() < markerCount - 1) {
        // Shots are drawn with repeats, so one shot can carry several markers and another none.
        // Compounds are not in the list and get none.
        const int element = dice.pick(shots);
        const SpineElement &shot = spine[element];
        const qint64 frame = shot.at + dice.between(0, shot.frames - 1);
        if (taken.contains(frame))
            continue;
        taken.insert(frame, true);
        // About 55 in 100 are plain markers; to-do, done and chapter get about 15 each.
        const qint64 roll = dice.between(1, 100);
        const MarkerKind kind = roll <= 55   ? MarkerKind::marker
                                : roll <= 70 ? MarkerKind::toDo
                                : roll <= 85 ? MarkerKind::done
                                             : MarkerKind::chapter;
        markers.append({element, frame, kind, QString()});
    }
    std::ranges::sort(markers, {}, &PlacedMarker::at);
    // Names are given after the sort so that chapter numbers rise through the film. Naming them as
    // they were drawn would scatter the numbers.
    for (PlacedMarker &marker : markers)
        marker.name = markerName(dice, marker.kind, chapters);
    // Falls on frame 204 of the last shot, which is why that shot's length and camera medium are
    // fixed above.
    markers.append(
        {int(spine.size()) - 1, film.frames - 7, MarkerKind::chapter, QStringLiteral("Финальные титры")});

    // What it plays.
    for (int k = 0; k < spine.size(); ++k) {
        const SpineElement &element = spine[k];
        if (element.compound < 0) {
            film.pieces.append({element.medium, element.at, element.frames, element.in, 0, -1});
            continue;
        }
        for (const CompoundClip &clip : compounds[element.compound].clips) {
            // Keeps the part of the clip that the use shows. Take a clip at 40, 100 frames long,
            // from medium frame 500, and a use at 1000 that starts at 60 and lasts 100. The span
            // is 60 to 140, so the piece sits at 1000, lasts 80 and starts at medium frame 520.
            // Clips outside the span are left out.
            const qint64 from = std::max(clip.at, element.in);
            const qint64 to = std::min(clip.at + clip.frames, element.in + element.frames);
            if (from < to)
                film.pieces.append({clip.medium, element.at + from - element.in, to - from,
                                    clip.in + from - clip.at, 0, element.compound});
        }
    }
    for (const Connected &clip : connected)
        film.pieces.append({clip.medium, clip.at, clip.frames, clip.in, clip.lane, -1});
    for (const PlacedMarker &marker : markers) {
        const SpineElement &shot = spine[marker.element];
        // The same moment is given in the film and in the medium: the marker's distance into the
        // shot is added to the shot's in point.
        film.markers.append(
            {marker.kind, marker.name, marker.at, shot.medium, shot.in + marker.at - shot.at});
    }

    // FCPXML 1.11, as the editor exports a project.
    QString x;
    // Only an estimate that saves regrowing the string; the text may be longer or shorter.
    x.reserve(spineClips * 900);
    x += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"1.11\">\n"
        "    <resources>\n"
        "        <format id=\"r1\" name=\"FFVideoFormat1080p2398\" frameDuration=\"1001/24000s\" "
        "width=\"1920\" height=\"1080\" colorSpace=\"1-1-1 (Rec. 709)\"/>\n");
    QList<QString> assetIds;
    // The format holds r1, so assets begin at r2. Compounds go on from the same counter, which
    // keeps ids distinct across both; the two id lists are indexed like media and compounds.
    int nextId = 2;
    for (const LongDocumentaryMedium &medium : media) {
        const QString id = QStringLiteral("r%1").arg(nextId++);
        assetIds.append(id);
        const QString uid = hexUid(dice);
        const bool picture = medium.kind == Kind::camera;
        // The asset starts at its timecode rather than zero, so each clip cut from it must add
        // that timecode to its in point. Picture lengths are written in frames, sound lengths in
        // samples.
        x += QStringLiteral("        <asset id=\"%1\" name=\"%2\" uid=\"%3\" start=\"%4\" duration=\"%5\"")
                 .arg(id, escaped(medium.name.section(u'.', 0, -2)), uid, rational(medium.timecode),
                      picture ? rational(medium.frames) : samples(medium.frames));
        x += picture
                 ? QStringLiteral(
                       " hasVideo=\"1\" format=\"r1\" hasAudio=\"1\" videoSources=\"1\" audioSources=\"1\" "
                       "audioChannels=\"2\" audioRate=\"48000\">\n")
                 : QStringLiteral(
                       " hasAudio=\"1\" audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">\n");
        // Both values go in by one arg call, which does not scan inserted text again, so the
        // percent escapes of the URL survive.
        x += QStringLiteral("            <media-rep kind=\"original-media\" sig=\"%1\" src=\"%2\">\n"
                            "            </media-rep>\n")
                 .arg(uid, fileURL(medium.path));
        if (picture)
            x += QStringLiteral(
                     "            <metadata>\n"
                     "                <md key=\"com.apple.proapps.studio.reel\" value=\"%1\"/>\n"
                     "                <md key=\"com.apple.proapps.mio.cameraName\" value=\"Камера %2\"/>\n"
                     "            </metadata>\n")
                     .arg(medium.name.left(4), medium.name.left(1));
        x += QStringLiteral("        </asset>\n");
    }
    QList<QString> compoundIds;
    for (const Compound &compound : compounds) {
        const QString id = QStringLiteral("r%1").arg(nextId++);
        compoundIds.append(id);
        // The first arg call fills three places and each later one takes the lowest place left.
        // The digits before %5, %6 and %7 are part of the text, so the draws 3, 4 and 5 give the
        // time 13:24:05.
        x += QStringLiteral(
                 "        <media id=\"%1\" name=\"%2\" uid=\"%3\" modDate=\"2026-11-%4 1%5:2%6:0%7 +0300\">\n"
                 "            <sequence format=\"r1\" duration=\"%8\" tcStart=\"0s\" tcFormat=\"NDF\" "
                 "audioLayout=\"stereo\" audioRate=\"48k\">\n                <spine>\n")
                 .arg(id, escaped(compound.name), compound.uid)
                 .arg(dice.between(10, 28))
                 .arg(dice.between(0, 9))
                 .arg(dice.between(0, 9))
                 .arg(dice.between(0, 9))
                 .arg(rational(compound.frames));
        for (const CompoundClip &clip : compound.clips) {
            const LongDocumentaryMedium &medium = media[clip.medium];
            x += QStringLiteral(
                     "                    <asset-clip ref=\"%1\" offset=\"%2\" name=\"%3\" start=\"%4\" "
                     "duration=\"%5\" format=\"r1\" tcFormat=\"NDF\" audioRole=\"effects\"/>\n")
                     .arg(assetIds[clip.medium], rational(clip.at), escaped(medium.name.section(u'.', 0, -2)),
                          rational(medium.timecode + clip.in), rational(clip.frames));
        }
        x += QStringLiteral("                </spine>\n            </sequence>\n        </media>\n");
    }
    x += QStringLiteral(
             "    </resources>\n    <library location=\"file:///Users/montage/Movies/%1\">\n"
             "        <event name=\"Верфь — монтаж\" uid=\"%2\">\n"
             "            <project name=\"Верфь, режиссёрская версия 14\" uid=\"%3\" modDate=\"2026-12-29 "
             "23:41:07 +0300\">\n"
             "                <sequence format=\"r1\" duration=\"%4\" tcStart=\"%5\" tcFormat=\"NDF\" "
             "audioLayout=\"stereo\" audioRate=\"48k\">\n                    <spine>\n")
             .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Верфь.fcpbundle"))) + u'/',
                  uuid(dice), uuid(dice), rational(film.frames), rational(LongDocumentary::startFrame));
    // Markers and elements are both in film order, so a single index moving forward hands each
    // marker to its shot.
    qsizetype nextMarker = 0;
    // Maps a shot to its connected clip, or -1. One entry is enough because the hosts are
    // distinct.
    QList<qsizetype> connectedOf(spine.size(), -1);
    for (qsizetype k = 0; k < connected.size(); ++k)
        connectedOf[connected[k].parent] = k;
    for (int k = 0; k < spine.size(); ++k) {
        const SpineElement &element = spine[k];
        const qint64 offset = LongDocumentary::startFrame + element.at;
        if (element.compound >= 0) {
            // The start is written only when the use begins inside the compound. The element
            // closes at once, as compounds carry neither markers nor connected clips.
            x += QStringLiteral("                        <ref-clip ref=\"%1\" offset=\"%2\" name=\"%3\"%4 "
                                "duration=\"%5\"/>\n")
                     .arg(compoundIds[element.compound], rational(offset), escaped(element.name),
                          element.in ? QStringLiteral(" start=\"%1\"").arg(rational(element.in)) : QString(),
                          rational(element.frames));
            continue;
        }
        const LongDocumentaryMedium &medium = media[element.medium];
        const bool picture = medium.kind == Kind::camera;
        // Inside a shot time runs on its medium's timecode, so everything attached to the shot
        // must be expressed from this value.
        const qint64 start = medium.timecode + element.in;
        x += QStringLiteral(
                 "                        <asset-clip ref=\"%1\" offset=\"%2\" name=\"%3\" start=\"%4\" "
                 "duration=\"%5\"%6 audioRole=\"dialogue\"")
                 .arg(assetIds[element.medium], rational(offset), escaped(element.name), rational(start),
                      rational(element.frames),
                      picture ? QStringLiteral(" format=\"r1\" tcFormat=\"NDF\"") : QString());
        QString children;
        if (connectedOf[k] >= 0) {
            const Connected &clip = connected[connectedOf[k]];
            const LongDocumentaryMedium &over = media[clip.medium];
            const bool overPicture = over.kind == Kind::camera;
            // The offset is in the parent's time and the start in the clip's own medium. For a
            // shot at 100 whose start is 5000, a clip at 130 gets the offset 5030.
            children +=
                QStringLiteral("                            <asset-clip ref=\"%1\" lane=\"%2\" offset=\"%3\" "
                               "name=\"%4\" start=\"%5\" duration=\"%6\"%7 audioRole=\"%8\"/>\n")
                    .arg(assetIds[clip.medium])
                    .arg(clip.lane)
                    .arg(rational(start + clip.at - element.at), escaped(over.name.section(u'.', 0, -2)),
                         rational(over.timecode + clip.in), rational(clip.frames),
                         overPicture ? QStringLiteral(" format=\"r1\" tcFormat=\"NDF\"") : QString(),
                         overPicture ? QStringLiteral("effects") : QStringLiteral("music"));
        }
        while (nextMarker < film.markers.size() &&
               film.markers[nextMarker].sequenceFrame < element.at + element.frames) {
            const LongDocumentaryMarker &marker = film.markers[nextMarker++];
            const qint64 markerStart = start + marker.sequenceFrame - element.at;
            // The poster offset is drawn while writing, after the layout is settled, so of the
            // later draws it can move only other poster offsets and the XMEML uuid.
            if (marker.kind == MarkerKind::chapter)
                children +=
                    QStringLiteral("                            <chapter-marker start=\"%1\" duration=\"%2\" "
                                   "value=\"%3\" posterOffset=\"%4\"/>\n")
                        .arg(rational(markerStart), rational(1), escaped(marker.name),
                             rational(dice.between(0, 11)));
            else
                children +=
                    QStringLiteral(
                        "                            <marker start=\"%1\" duration=\"%2\" value=\"%3\"%4/>\n")
                        .arg(rational(markerStart), rational(1), escaped(marker.name),
                             QString::fromLatin1(kindAttributes(marker.kind)));
        }
        // The opening tag above was left unfinished so that it can close itself here when the shot
        // has nothing attached.
        x += children.isEmpty() ? QStringLiteral("/>\n")
                                : QStringLiteral(">\n") + children +
                                      QStringLiteral("                        </asset-clip>\n");
    }
    x += QStringLiteral("                    </spine>\n                </sequence>\n            </project>\n"
                        "        </event>\n    </library>\n</fcpxml>\n");
    film.fcpxml = x.toUtf8();
    x.clear();

    // The same edit as XMEML: the compounds' shots laid out in place, the shots' sound on the
    // first two audio tracks, the B-roll's on the next two, the music below.
    const QString rate = QStringLiteral("<rate><timebase>24</timebase><ntsc>TRUE</ntsc></rate>");
    QHash<int, int> fileIds;
    // Gives a medium one id for the whole document, numbered by first use. The first mention
    // writes the full description and later ones only refer to it; with filesWhole each mention is
    // full but keeps the same id.
    const auto file = [&](int index) {
        const auto found = fileIds.constFind(index);
        if (found != fileIds.cend() && !shape.filesWhole)
            return QStringLiteral("<file id=\"file-%1\"/>").arg(*found);
        // The size is read before the insert, so the first file is 1. A medium already known keeps
        // its number.
        const int id = found != fileIds.cend() ? *found : int(fileIds.size()) + 1;
        fileIds.insert(index, id);
        const LongDocumentaryMedium &medium = media[index];
        const bool picture = medium.kind == Kind::camera;
        // The path goes in last: its escapes ("%D1%8C") would read as places to fill.
        return QStringLiteral(
                   "<file id=\"file-%1\"><name>%2</name><pathurl>\x01</pathurl>%3<duration>%4</duration>"
                   "<timecode>%3<string>%5</string><frame>%6</frame><displayformat>NDF</displayformat>"
                   "</timecode><media>%7<audio><samplecharacteristics><depth>24</depth><samplerate>48000"
                   "</samplerate></samplecharacteristics><channelcount>2</channelcount></audio></media>"
                   "</file>")
            .arg(id)
            .arg(escaped(medium.name), rate)
            .arg(medium.frames)
            .arg(longDocumentaryTimecode(medium.timecode))
            .arg(medium.timecode)
            .arg(picture ? QStringLiteral(
                               "<video><samplecharacteristics>%1<width>1920</width><height>1080</height>"
                               "</samplecharacteristics></video>")
                               .arg(rate)
                         : QString())
            .replace(u'\x01', fileURL(medium.path));
    };
    struct Item
    {
        int medium;
        // Frames from the film's start, and from the medium's first frame for the in point;
        // timecode is not added here as it is in FCPXML.
        qint64 at, frames, in;
        QString name;
        QString markers;
    };
    QList<Item> v1, v2, a12, a34, a56;
    qsizetype markerAt = 0;
    for (const SpineElement &element : spine) {
        if (element.compound >= 0) {
            for (const CompoundClip &clip : compounds[element.compound].clips) {
                // The same cut as for film.pieces, and the two must stay in step or the XMEML
                // would play something else than the film claims. Each shot takes the compound's
                // name.
                const qint64 from = std::max(clip.at, element.in);
                const qint64 to = std::min(clip.at + clip.frames, element.in + element.frames);
                if (from >= to)
                    continue;
                const Item item{clip.medium,  element.at + from - element.in,
                                to - from,    clip.in + from - clip.at,
                                element.name, QString()};
                v1.append(item);
                a12.append(item);
            }
            continue;
        }
        Item item{element.medium, element.at, element.frames, element.in, element.name, QString()};
        // Walks the sorted markers once more, with its own index, gathering those that fall before
        // the end of this shot.
        while (markerAt < film.markers.size() &&
               film.markers[markerAt].sequenceFrame < element.at + element.frames) {
            const LongDocumentaryMarker &marker = film.markers[markerAt++];
            item.markers +=
                QStringLiteral(
                    "<marker><comment>%1</comment><name>%2</name><in>%3</in><out>-1</out></marker>")
                    .arg(marker.kind == MarkerKind::toDo      ? QStringLiteral("To do")
                         : marker.kind == MarkerKind::done    ? QStringLiteral("Done")
                         : marker.kind == MarkerKind::chapter ? QStringLiteral("Chapter")
                                                              : QString(),
                         escaped(marker.name))
                    .arg(marker.mediumFrame);
        }
        // A recorder's shot goes only to the sound list, which leaves a gap in the picture track
        // for its length.
        if (media[element.medium].kind == Kind::camera)
            v1.append(item);
        a12.append(item);
    }
    for (const Connected &clip : connected) {
        const Item item{
            clip.medium, clip.at, clip.frames, clip.in, media[clip.medium].name.section(u'.', 0, -2),
            QString()};
        if (clip.lane == 1) {
            v2.append(item);
            a34.append(item);
        } else {
            a56.append(item);
        }
    }
    // Captured by reference and shared by all tracks, so clip item ids do not repeat between them.
    int items = 0;
    // Channel 0 means a picture track, which names no source track; 1 and 2 choose the channel of
    // the sound file.
    const auto track = [&](const QList<Item> &list, int channel) {
        QString out = QStringLiteral("<track>");
        for (const Item &item : list) {
            // The file text must go in last: it holds a percent-encoded path, and a later arg call
            // would take the escapes for places. The end is exclusive, so a clip at 100 lasting 50
            // frames ends at 150.
            out += QStringLiteral(
                       "<clipitem id=\"clipitem-%1\"><name>%2</name><enabled>TRUE</enabled><duration>%3"
                       "</duration>%4<start>%5</start><end>%6</end><in>%7</in><out>%8</out>%9")
                       .arg(++items)
                       .arg(escaped(item.name))
                       .arg(media[item.medium].frames)
                       .arg(rate)
                       .arg(item.at)
                       .arg(item.at + item.frames)
                       .arg(item.in)
                       .arg(item.in + item.frames)
                       .arg(file(item.medium));
            if (channel)
                out += QStringLiteral("<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex>"
                                      "</sourcetrack>")
                           .arg(channel);
            // Picture and first-channel tracks write the markers they are given; the second
            // channel leaves them out so they are not repeated.
            if (channel <= 1)
                out += item.markers;
            out += QStringLiteral("</clipitem>");
        }
        return out + QStringLiteral("</track>");
    };
    // The picture's clips carry the markers; a recorder's, on the first audio track.
    QList<Item> a1 = a12;
    for (Item &item : a1)
        if (media[item.medium].kind == Kind::camera)
            item.markers.clear();
    // Writing each file in full makes the text much longer, hence the larger estimate.
    x.reserve(spineClips * (shape.filesWhole ? 4800 : 1400));
    x += QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"%4\">"
             "<sequence id=\"sequence-1\"><uuid>%1</uuid><name>Верфь, режиссёрская версия 14</name>"
             "<duration>%2</duration>%3<media><video><format><samplecharacteristics>%3<width>1920</width>"
             "<height>1080</height><pixelaspectratio>square</pixelaspectratio><fielddominance>none"
             "</fielddominance></samplecharacteristics></format>")
             .arg(uuid(dice).toLower())
             .arg(film.frames)
             .arg(rate)
             .arg(shape.filesWhole ? 4 : 5);
    x += track(v1, 0) + track(v2, 0);
    x += QStringLiteral("</video><audio><numOutputChannels>2</numOutputChannels>");
    x += track(a1, 1);
    QList<Item> plain = a12;
    for (Item &item : plain)
        item.markers.clear();
    // Each sound list is written twice, once per source channel, so a stereo clip fills two
    // tracks.
    x += track(plain, 2) + track(a34, 1) + track(a34, 2) + track(a56, 1) + track(a56, 2);
    x += QStringLiteral("</audio></media><timecode>%1<string>%2</string><frame>%3</frame><displayformat>NDF"
                        "</displayformat></timecode></sequence></xmeml>\n")
             .arg(rate, longDocumentaryTimecode(LongDocumentary::startFrame))
             .arg(LongDocumentary::startFrame);
    film.xmeml = x.toUtf8();
    return film;
}

QJsonArray longDocumentaryBeats(const LongDocumentary &film, int count)
{
    QJsonArray beats;
    // Turns frames into seconds at 24000/1001 a second, so 24000 frames last 1001 s. Zero beats
    // give an empty array, as the loop never divides.
    const double length = double(film.frames) / (24000.0 / 1001.0);
    for (int k = 0; k < count; ++k) {
        // The film is cut into equal slots, and each line starts half a second into its slot and
        // fills 60 percent of it. For 1001 s and 10 beats, beat 1 runs from 100.6 to 160.66.
        const double from = length * k / count + 0.5;
        // The cap keeps the last line inside the film. Slots must be longer than 0.55 s, or the
        // capped end would come no later than the start.
        const double to = std::min(length - 0.05, from + length / count * 0.6);
        beats.append(QJsonObject{
            {QStringLiteral("start_time"), from},
            {QStringLiteral("end_time"), to},
            {QStringLiteral("text"), k % 2 ? QStringLiteral("Line %1 about the yard.").arg(k)
                                           : QStringLiteral("Реплика %1 о верфи.").arg(k)},
            {QStringLiteral("speaker"), k % 3 ? QStringLiteral("Ковалёва") : QStringLiteral("Marsh")}});
    }
    return beats;
}

} // namespace tavlin::test
