/*
 * Writes a synthetic FCPXML timeline to a file and prints a line on what it holds.
 * generateTimeline chooses between writeRepetitive, which repeats one clip shape with numbered
 * names, and Writer, which draws a varied edit from a seeded generator. Writer puts out the
 * resources first (formats, effects, assets, compounds) and keeps their ids and lengths in its
 * members, because the spine written afterwards refers to them. The element writers return how
 * many clips they wrote, and the spine grows until that count reaches the target. Text goes
 * through put(), which buffers it for the file or diverts it into a string while an element's
 * opening tag must wait.
 */
#include "generate.h"
#include "../SeededRandom.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Random = tavlin::bench::SeededRandom;

// Escaping as an editor writes its values: in an attribute the quote as well.
QByteArray escaped(QByteArrayView value, bool inAttribute)
{
    // Working byte by byte is enough for UTF-8: every byte of a multi-byte character is above 127,
    // so none can be mistaken for one of the four ASCII characters escaped here. The spare 16
    // bytes only save a reallocation when a few escapes occur.
    QByteArray out;
    out.reserve(value.size() + 16);
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray inAttribute(QByteArrayView value)
{
    return escaped(value, true);
}

QByteArray inText(QByteArrayView value)
{
    return escaped(value, false);
}

// One frame lasts num/den seconds.
struct Rate
{
    qint64 num;
    qint64 den;
};

// A time as editors write it: whole seconds where it falls on one, else frames over the timebase.
QByteArray timeOf(qint64 frames, Rate rate)
{
    // The numerator is not reduced: at 100/2500 a length of 50 frames gives 5000 units and is
    // written "2s", while 51 frames gives "5100/2500s". Zero frames falls in the first case and
    // gives "0s".
    const qint64 units = frames * rate.num;
    if (units % rate.den == 0)
        return QByteArray::number(units / rate.den) + 's';
    return QByteArray::number(units) + '/' + QByteArray::number(rate.den) + 's';
}

// An entry of the table below, copied whole into m_sequence when it becomes the sequence's own
// format.
struct Format
{
    // Also serves as the entry's identity: formatsAndEffects() and asset() compare this pointer,
    // not the characters. That works because m_sequence is a copy of a table entry and keeps its
    // pointer.
    const char *name;
    Rate frame;
    int width;
    int height;
    const char *colorSpace;
};

// The order matters. write() takes the sequence's format from the first four entries, asset()
// gives phones index 2 or 3, and Asset::format and m_formatIDs use the same indexes. A new entry
// is best put at the end.
constexpr Format formats[] = {
    {"FFVideoFormat1080p2398", {1001, 24000}, 1920, 1080, "1-1-1 (Rec. 709)"},
    {"FFVideoFormat1080p25", {100, 2500}, 1920, 1080, "1-1-1 (Rec. 709)"},
    {"FFVideoFormat3840x2160p2997", {1001, 30000}, 3840, 2160, "1-1-1 (Rec. 709)"},
    {"FFVideoFormat1080p5994", {1001, 60000}, 1920, 1080, "1-1-1 (Rec. 709)"},
    {"FFVideoFormat720p50", {100, 5000}, 1280, 720, "1-1-1 (Rec. 709)"},
    {"FFVideoFormat4096x2160p24", {100, 2400}, 4096, 2160, "9-18-9 (Rec. 2020 HLG)"},
};
constexpr int formatCount = int(std::size(formats));
// For sound a frame is one sample, so an audio asset's start and duration are counted in samples.
constexpr Rate audioRate{1, 48000};

// Words for names, notes and titles: English, Latin letters with accents, Cyrillic, and the
// characters that an editor's texts hold and XML must escape.
constexpr const char *englishWords[] = {
    "harbour",   "interview", "opening", "wide",    "close",  "take",    "pier",   "morning", "night",
    "boats",     "winter",    "market",  "kitchen", "answer", "silence", "street", "drone",   "storm",
    "rehearsal", "keeper",    "bridge",  "final",   "second", "lights",  "crowd",  "river",   "school"};
constexpr const char *accentedWords[] = {"café", "scène", "Zoë",     "São",      "Zürich", "señora",
                                         "Łódź", "déjà",  "fiancée", "Ångström", "naïve",  "Ærø"};
constexpr const char *cyrillicWords[] = {"интервью", "гавань",  "лодки", "зимой",  "Анна",     "причал",
                                         "сцена",    "монтаж",  "дубль", "рынок",  "ночь",     "мост",
                                         "Михаил",   "свадьба", "звук",  "камера", "перебивки"};
constexpr const char *oddPieces[] = {" & ", " — ", " – ", " \"", "\" ", " (", ") ", " <", "> ", "'",
                                     " #",  " / ", " №",  "…",   ", ",  ": ", " «", "» ", " 🎬 "};

QByteArray words(Random &random, int count)
{
    // One style holds for the whole text: 0 is plain English, 1 mixes in accented words at 30
    // percent a word, 2 mixes in Cyrillic ones at 80 percent. A count of zero gives an empty text.
    const int style = int(random.below(3));
    QByteArray text;
    for (int word = 0; word < count; ++word) {
        // The odd pieces bring their own spaces where they need them, so they replace the space
        // instead of joining it. A text of one word has no separator and so holds no character
        // that XML must escape.
        if (word > 0)
            text += random.percent(12) ? random.pick(oddPieces) : " ";
        if (style == 1 && random.percent(30))
            text += random.pick(accentedWords);
        else if (style == 2 && random.percent(80))
            text += random.pick(cyrillicWords);
        else
            text += random.pick(englishWords);
    }
    return text;
}

QByteArray capitalised(QByteArray text)
{
    // Only an ASCII first letter is raised. An accented or Cyrillic word starts with a byte
    // outside a to z and stays as it is, so no multi-byte character is broken.
    if (!text.isEmpty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

QByteArray hexUID(Random &random)
{
    // Setting the top bit makes each number at least 2 to the 63rd, which takes exactly 16
    // hexadecimal digits. Without it a small draw would give a shorter text, and the 32 digits
    // that dashedUID() slices could not be relied on.
    QByteArray uid = QByteArray::number(random.next() | (1ULL << 63), 16) +
                     QByteArray::number(random.next() | (1ULL << 63), 16);
    return uid.toUpper();
}

QByteArray dashedUID(Random &random)
{
    const QByteArray hex = hexUID(random);
    // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12, the usual layout of a UUID.
    return hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
           hex.mid(20);
}

// A file URL of the path's components, each percent-encoded as editors write them: spaces and
// letters outside ASCII encoded, "&" and the like kept.
QByteArray fileURL(const QByteArrayList &components, bool folder = false)
{
    QByteArray url = "file://";
    for (const QByteArray &component : components)
        url += '/' + QUrl::toPercentEncoding(QString::fromUtf8(component), "&()',!+=@$;");
    if (folder)
        url += '/';
    return url;
}

// A bookmark blob as editors store one: base64 of a binary record, a few hundred bytes to a few
// kilobytes, much of it zeros between the names it holds.
QByteArray bookmark(Random &random)
{
    // A quarter of the blobs have 220 to 450 bytes before encoding, 60 percent 450 to 1200 and the
    // rest up to 3200. Base64 makes them a third longer: 220 bytes become 296 characters.
    const int roll = int(random.below(100));
    const qint64 bytes = roll < 25   ? random.between(220, 450)
                         : roll < 85 ? random.between(450, 1200)
                                     : random.between(1200, 3200);
    QByteArray record("book");
    record.reserve(bytes);
    while (record.size() < bytes) {
        // One draw serves twice: its two low bits choose what to append, and for kinds 2 and 3 its
        // eight bytes are the data. Every branch appends something, so the loop ends, and the last
        // piece may carry the record a little past its size.
        const std::uint64_t value = random.next();
        const int kind = int(value & 3);
        if (kind == 0)
            record.append(4, '\0');
        else if (kind == 1)
            record.append(words(random, 1));
        else
            record.append(reinterpret_cast<const char *>(&value), 8);
    }
    // The base64 alphabet has no character that XML escapes, so callers put this into an element
    // as it is.
    return record.toBase64();
}

// What an asset's media is.
enum class MediaKind { camera, phone, recorder, music, still };

// What the clips need to know of an asset already written to the resources. asset() fills it, and
// assetClip(), startIn() and channels() read it.
struct Asset
{
    QByteArray id;
    QByteArray name;
    MediaKind kind;
    int format; // index into formats; -1 for audio
    Rate rate;  // its own timebase
    // Counted in the asset's own rate, not the sequence's. Cameras and recorders start at a time
    // of day, the other kinds at zero.
    qint64 startFrames;
    // Zero for a still.
    qint64 durationFrames;
    // Zero means no sound, and then neither the asset nor its clips get any audio attribute or
    // element.
    int channels;
};

// What refClip() needs in order to refer to a compound and to choose a start inside it.
struct Compound
{
    QByteArray id;
    qint64 durationFrames; // in the sequence's frames
};

constexpr const char *volumes[] = {"Media",        "RAID Série B", "СВАДЬБА_0814", "Shuttle 2",
                                   "Документалка", "Archive & Co", "Untitled"};
constexpr const char *users[] = {"editor", "montazh", "zoe", "anna.petrova", "jose"};
constexpr const char *projects[] = {"Harbour Doc", "Причал — фильм", "Café Stories", "Night Shift 2027",
                                    "Свадьба Анна & Михаил"};
constexpr const char *cameraFolders[] = {"Камера А", "Camera B", "Day 1",     "Day 2",     "Day 14",
                                         "A-cam",    "Drone",    "Перебивки", "Interviews"};
constexpr const char *audioFolders[] = {"Sound", "Звук", "Musique & FX", "Recorder", "Lav"};
constexpr const char *roles[] = {
    "dialogue", "dialogue.dialogue-1", "dialogue.Интервью",   "dialogue.lav", "effects", "effects.Ambience",
    "music",    "music.Score",         "Voice-over.VO – Анна"};
constexpr const char *codecs[] = {"Apple ProRes 422 HQ", "H.264", "HEVC", "Linear PCM", "AAC", "DNxHR HQX"};
// metadata() chooses the form of a value by the end of its key: "description" gets a long text,
// "iso" and "Temperature" a number in hundreds, the rest a short text. A renamed or added key must
// keep to that.
constexpr const char *metadataKeys[] = {"com.example.studio.reel",  "com.example.studio.scene",
                                        "com.example.studio.shot",  "com.example.studio.angle",
                                        "com.example.media.camera", "com.example.media.profile",
                                        "com.example.media.iso",    "com.example.media.colorTemperature",
                                        "com.example.media.lens",   "com.example.studio.description"};

// Builds one document. write() is meant to be called once: the resource counter, the id lists, the
// assets and the compounds accumulate and are not reset. The file and the generator are held by
// reference and must outlive the object.
class Writer
{
public:
    Writer(QFile &out, Random &random, QByteArray version)
        : m_out(out), m_random(random), m_version(std::move(version))
    {
        // The minor number is read as a whole number, not as a decimal: "1.9" gives 9 and "1.11"
        // gives 11, so 1.11 counts as the later one. A version without a dot is treated as 11, and
        // a remainder that is not a number becomes 0.
        const qsizetype dot = m_version.indexOf('.');
        m_minor = dot < 0 ? 11 : m_version.mid(dot + 1).toInt();
    }

    // Returns the clips written, every clip element counted (those inside compounds and
    // synchronised clips, connected ones and those of secondary storylines included).
    qint64 write(qint64 clips);
    // This and compoundCount() are meaningful after write() has run.
    qint64 assetCount() const { return qint64(m_assets.size()); }
    qint64 compoundCount() const { return qint64(m_compounds.size()); }

private:
    void put(QByteArrayView text)
    {
        // While an element is being gathered its text goes into the capture string and nothing
        // reaches the buffer, so the file receives it where the gathered text is put() later.
        if (m_capture) {
            m_capture->append(text);
            return;
        }
        m_buffer.append(text);
        // The buffer is handed to the file each time it grows past 1 MiB, so its size does not
        // follow the document's. A single large text, such as the gathered spine, still passes
        // through it whole.
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    // Nothing flushes on destruction, so write() has to end with a call to this or the last part
    // of the document is lost.
    void flush()
    {
        m_out.write(m_buffer);
        m_buffer.clear();
    }
    QByteArray indent(int depth) const { return QByteArray(4 * depth, ' '); }
    // Formats, effects, assets and compounds share this one counter, which keeps their ids ("r1",
    // "r2" and on) distinct across the resources.
    QByteArray nextID() { return 'r' + QByteArray::number(m_nextResource++); }
    Random &random() { return m_random; }

    // Frames of a clip: mostly a few seconds, some a second or less, some a minute or more.
    qint64 clipFrames()
    {
        // Whole-number division: 24000/1001 gives 23 and 2500/100 gives 25. The second used for
        // lengths is therefore slightly short at the fractional rates.
        const qint64 fps = m_sequence.frame.den / m_sequence.frame.num;
        const int roll = int(random().below(100));
        // Fifteen clips in a hundred last 6 frames to a second, 65 last one to 12 seconds and 20
        // last 12 to 90. The lower bound of 6 relies on every sequence format having more than 6
        // frames a second.
        return roll < 15   ? random().between(6, fps)
               : roll < 80 ? random().between(fps, 12 * fps)
                           : random().between(12 * fps, 90 * fps);
    }
    const Asset &pickAsset(bool wantsVideo)
    {
        // Some media are used far more often than others (the interview cameras).
        for (;;) {
            // Forty draws in a hundred fall on the first twentieth of the assets, at least one of
            // them: with 125 assets, on the first six. The rest are spread over all, those six
            // included. write() makes at least twelve assets before anything calls this.
            const qint64 index = random().percent(40)
                                     ? random().below(std::max<qint64>(1, m_assets.size() / 20))
                                     : random().below(qint64(m_assets.size()));
            const Asset &asset = m_assets[std::size_t(index)];
            if (!wantsVideo || asset.kind == MediaKind::camera || asset.kind == MediaKind::phone ||
                asset.kind == MediaKind::still)
                return asset;
        }
    }
    // The clip's start in its media's own frames, somewhere in it.
    qint64 startIn(const Asset &asset, qint64 sequenceFrames)
    {
        // Goes through seconds, since the asset may count in other units: 50 frames of a 25 fps
        // sequence are 2 seconds, or 96000 samples at 48 kHz.
        const double seconds = double(sequenceFrames * m_sequence.frame.num) / double(m_sequence.frame.den);
        const qint64 ownFrames = qint64(seconds * double(asset.rate.den) / double(asset.rate.num));
        // The room is how far the start may move with the clip still ending inside the media. When
        // the media is shorter than the clip the room is held at 1, so the draw can only be 0 and
        // the clip starts at the media's first frame.
        const qint64 room = std::max<qint64>(1, asset.durationFrames - ownFrames);
        return asset.startFrames + random().below(room);
    }
    // A time in a media's own frames as the sequence's frames, for what is placed in the clip.
    qint64 inSequenceFrames(qint64 frames, Rate rate) const
    {
        // Frames times their length gives seconds, divided by the sequence's frame length. 30000
        // frames at 1001/30000 are 1001 seconds, or 25025 frames at 25 fps. A fraction is dropped,
        // so the result is at most one frame early.
        return qint64(double(frames) * double(rate.num) * double(m_sequence.frame.den) /
                      (double(rate.den) * double(m_sequence.frame.num)));
    }
    QByteArray seq(qint64 frames) const { return timeOf(frames, m_sequence.frame); }

    void formatsAndEffects();
    void asset();
    void mediaRep(int depth, const char *kind, const QByteArray &src);
    void metadata(int depth, const Asset &asset);
    qint64 compound();
    void library(qint64 clips);

    // The spine's items; each returns how many clips it wrote, connected ones included.
    qint64 assetClip(int depth, qint64 offset, qint64 frames, const QByteArray &lane, bool connected);
    qint64 syncClip(int depth, qint64 offset, qint64 frames);
    qint64 refClip(int depth, qint64 offset, qint64 frames);
    qint64 gap(int depth, qint64 offset, qint64 frames);
    qint64 title(int depth, qint64 offset, qint64 frames, const QByteArray &lane);
    qint64 storyline(int depth, qint64 offset);
    void transition(int depth, qint64 offset);
    void markers(int depth, qint64 from, qint64 frames);
    void keywords(int depth, qint64 from, qint64 frames);
    void volume(int depth, qint64 frames);
    void channels(int depth, const Asset &asset);
    qint64 connectedClips(int depth, qint64 from, qint64 frames);

    QFile &m_out;
    Random &m_random;
    QByteArray m_version;
    int m_minor = 11;
    QByteArray m_buffer;
    // Not owned: it points at a local of library() or assetClip(), which must put the earlier
    // value back before that local goes out of scope. Null means that put() writes to the buffer.
    QByteArray *m_capture = nullptr; // where put() writes while an element's length is not known yet
    qint64 m_nextResource = 1;
    // Numbers the text styles across the whole document, apart from the resource ids.
    qint64 m_nextTextStyle = 1;
    Format m_sequence = formats[0];
    QByteArray m_sequenceFormatID;
    // Parallel to formats: entry i is the id written for formats[i].
    std::vector<QByteArray> m_formatIDs;
    QByteArray m_stillFormatID;
    QByteArray m_dissolveID, m_crossfadeID, m_titleID, m_gainID;
    std::vector<Asset> m_assets;
    std::vector<Compound> m_compounds;
    QByteArray m_user, m_libraryName, m_eventName;
    // Counts what library() has written to the spine; the clips inside compounds are not in it.
    qint64 m_spineClips = 0;
};

qint64 Writer::write(qint64 clips)
{
    // Only the first four table entries can be the sequence's format. This draw comes before
    // everything else because clip lengths, asset rates and seq() all depend on it.
    m_sequence = formats[random().below(4)];
    m_user = random().pick(users);
    m_libraryName = QByteArray(random().pick(projects)) + " Library";
    m_eventName = capitalised(words(random(), int(random().between(1, 4))));
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"" + m_version +
        "\">\n");
    if (random().percent(50))
        put(indent(1) + "<import-options>\n" + indent(2) + "<option key=\"library location\" value=\"" +
            inAttribute(fileURL({"Users", m_user, "Movies", m_libraryName + ".fcpbundle"}, true)) + "\"/>\n" +
            indent(1) + "</import-options>\n");
    put(indent(1) + "<resources>\n");
    // The order of these steps is needed: asset() looks up the format ids, compound() places clips
    // of the assets, and library() refers to all three. It also puts every resource ahead of its
    // use in the document.
    formatsAndEffects();
    // A long edit returns to the same media again and again: about one asset for every ten clips.
    const qint64 assets = std::max<qint64>(12, clips / 10);
    // All assets are made before the first clip, and assetClip() holds a reference into this
    // vector while it writes. An asset added later could move the elements and leave that
    // reference dangling.
    m_assets.reserve(std::size_t(assets));
    for (qint64 index = 0; index < assets; ++index)
        asset();
    // Compound clips, each a media element with a sequence of its own, about one for every 250 clips.
    qint64 written = 0;
    // Below 20 clips there are no compounds, and library() then writes gaps in their place. For
    // 1000 clips there are 1000 / 250 + 2 = 6, each with 2 to 8 items and whatever is connected to
    // them.
    if (clips >= 20) {
        for (qint64 index = 0; index < clips / 250 + 2; ++index)
            written += compound();
    }
    put(indent(1) + "</resources>\n");
    // Clips already written inside compounds count towards the total, so the spine gets the
    // remainder, and at least one clip should the compounds have used it all up.
    const qint64 spineClips = std::max<qint64>(1, clips - written);
    library(spineClips);
    put("</fcpxml>\n");
    flush();
    // At least the number asked for, and often a little more, because the last spine item may
    // bring connected clips with it.
    return written + m_spineClips;
}

void Writer::formatsAndEffects()
{
    // Ids are appended in table order, which is what lets an asset's format index look up its id.
    for (int index = 0; index < formatCount; ++index) {
        const Format &format = formats[index];
        const QByteArray id = nextID();
        m_formatIDs.push_back(id);
        put(indent(2) + "<format id=\"" + id + "\" name=\"" + format.name + "\" frameDuration=\"" +
            timeOf(1, format.frame) + "\" width=\"" + QByteArray::number(format.width) + "\" height=\"" +
            QByteArray::number(format.height) + "\" colorSpace=\"" + format.colorSpace + "\"/>\n");
        if (format.name == m_sequence.name)
            m_sequenceFormatID = id;
    }
    // A still has neither frame rate nor size here, so it gets a format of its own outside the
    // table; asset() uses this id for a video asset whose format index is -1.
    m_stillFormatID = nextID();
    put(indent(2) + "<format id=\"" + m_stillFormatID + "\" name=\"FFVideoFormatRateUndefined\"/>\n");
    m_dissolveID = nextID();
    put(indent(2) + "<effect id=\"" + m_dissolveID +
        "\" name=\"Cross Dissolve\" uid=\"transition.dissolve\"/>\n");
    m_crossfadeID = nextID();
    put(indent(2) + "<effect id=\"" + m_crossfadeID +
        "\" name=\"Audio Crossfade\" uid=\"audio.crossfade\"/>\n");
    m_titleID = nextID();
    put(indent(2) + "<effect id=\"" + m_titleID +
        "\" name=\"Basic Title\" uid=\".../Titles.localized/Basic Title.localized/Basic Title.moti\"/>\n");
    m_gainID = nextID();
    put(indent(2) + "<effect id=\"" + m_gainID + "\" name=\"Gain\" uid=\"audio.gain\"/>\n");
}

QByteArray dateTime(Random &random)
{
    // Stopping at day 28 keeps the date valid in every month.
    const auto two = [](qint64 value) { return QByteArray::number(value).rightJustified(2, '0'); };
    return "2026-" + two(random.between(1, 12)) + '-' + two(random.between(1, 28)) + ' ' +
           two(random.between(7, 23)) + ':' + two(random.below(60)) + ':' + two(random.below(60)) +
           (random.percent(50) ? " +0300" : " -0800");
}

// Draws one asset, writes its element and appends it to m_assets. In a hundred assets about 50 are
// cameras, 15 phones, 15 recorders, 10 music and 10 stills. The kind decides the timebase, and
// with it the units of start and duration.
void Writer::asset()
{
    Asset asset;
    asset.id = nextID();
    const int roll = int(random().below(100));
    asset.kind = roll < 50   ? MediaKind::camera
                 : roll < 65 ? MediaKind::phone
                 : roll < 80 ? MediaKind::recorder
                 : roll < 90 ? MediaKind::music
                             : MediaKind::still;
    const qint64 serial = random().between(1, 9999);
    // Pads with zeros but does not cut: a value longer than the width keeps all its digits.
    const auto number = [&](qint64 value, int width) {
        return QByteArray::number(value).rightJustified(width, '0');
    };
    QByteArray extension;
    QByteArrayList folders;
    switch (asset.kind) {
    case MediaKind::camera:
        // Three cameras in four take the sequence's own format, found by its name pointer, so the
        // search cannot miss. The others draw from the whole table and may still land on it; clips
        // of a different format get a format attribute and perhaps a conform-rate.
        asset.format =
            random().percent(75)
                ? int(std::find_if(std::begin(formats), std::end(formats),
                                   [&](const Format &format) { return format.name == m_sequence.name; }) -
                      std::begin(formats))
                : int(random().below(formatCount));
        asset.rate = formats[asset.format].frame;
        // A time of day between 8 and 20 hours in the asset's frames. Multiplying before dividing
        // keeps the precision: 28800 seconds at 1001/24000 is 691200000 / 1001 = 690509 frames,
        // where dividing first would count 23 frames a second.
        asset.startFrames = random().between(8 * 3600, 20 * 3600) * asset.rate.den / asset.rate.num;
        asset.durationFrames = random().between(10, 40 * 60) * asset.rate.den / asset.rate.num;
        // Overall 80 in a hundred have two channels, 10 have one and 10 have four.
        asset.channels = random().percent(80) ? 2 : random().percent(50) ? 1 : 4;
        // Three naming styles: a code such as "B012_C345_0714WD", a description with a take
        // number, or a run of free words. The last two can hold quotes, slashes and angle
        // brackets, so the name is escaped wherever it is written.
        asset.name = random().percent(60)
                         ? QByteArray(1, char('A' + random().below(4))) + number(random().between(1, 40), 3) +
                               "_C" + number(serial % 1000, 3) + '_' +
                               number(random().between(101, 1231), 4) + "WD"
                     : random().percent(50) ? capitalised(words(random(), int(random().between(1, 4)))) +
                                                  " — " + (random().percent(50) ? "take " : "дубль ") +
                                                  QByteArray::number(random().between(1, 12))
                                            : capitalised(words(random(), int(random().between(2, 7))));
        extension = random().percent(70) ? ".mov" : random().percent(50) ? ".MXF" : ".mp4";
        folders = {random().pick(cameraFolders)};
        break;
    case MediaKind::phone:
        // Indexes into formats: the 3840x2160 entry at 1001/30000 or the 1920x1080 one at
        // 1001/60000.
        asset.format = random().percent(60) ? 2 : 3;
        asset.rate = formats[asset.format].frame;
        asset.startFrames = 0;
        asset.durationFrames = random().between(3, 180) * asset.rate.den / asset.rate.num;
        asset.channels = random().percent(70) ? 2 : 1;
        asset.name = (random().percent(50) ? "IMG_" : "DJI_") + number(serial, 4);
        extension = random().percent(50) ? ".MOV" : ".mp4";
        folders = {"Перебивки", capitalised(words(random(), 1))};
        break;
    case MediaKind::recorder:
        asset.format = -1;
        asset.rate = audioRate;
        // Twenty hours of samples is 3456000000, more than 32 bits hold; the product is taken in
        // 64 bits because den is a qint64.
        asset.startFrames = random().between(8 * 3600, 20 * 3600) * audioRate.den;
        asset.durationFrames = random().between(5 * 60, 2 * 3600) * audioRate.den;
        // The chances are nested: 40 in a hundred are mono, 24 stereo, about 22 have four channels
        // and about 14 eight.
        asset.channels = random().percent(40) ? 1 : random().percent(40) ? 2 : random().percent(60) ? 4 : 8;
        asset.name = random().percent(40)   ? "ZOOM" + number(serial, 4) + "_Tr1-2"
                     : random().percent(50) ? "LAV_" + number(random().between(101, 1231), 4) + '_' +
                                                  number(random().between(1, 40), 2)
                                            : "Рекордер " + capitalised(words(random(), 1)) + ' ' +
                                                  QByteArray::number(random().between(1, 60));
        extension = random().percent(70) ? ".WAV" : ".wav";
        folders = {random().pick(audioFolders)};
        break;
    case MediaKind::music:
        asset.format = -1;
        // The only kind that can run at 44100; the audioRate attribute below is derived from this
        // denominator.
        asset.rate = random().percent(60) ? audioRate : Rate{1, 44100};
        asset.startFrames = 0;
        asset.durationFrames = random().between(30, 6 * 60) * asset.rate.den;
        asset.channels = 2;
        asset.name =
            capitalised(words(random(), int(random().between(1, 5)))) +
            (random().percent(40) ? " (Score) – v" + QByteArray::number(random().between(1, 9)) : "");
        extension = random().percent(50) ? ".wav" : random().percent(50) ? ".mp3" : ".m4a";
        folders = {"Музыка", random().pick(audioFolders)};
        break;
    case MediaKind::still:
        // A still has video but no entry in the format table, so -1 alone does not mean sound.
        // Code that asks whether an asset has a picture has to test the kind as well.
        asset.format = -1;
        asset.rate = m_sequence.frame;
        asset.startFrames = 0;
        asset.durationFrames = 0;
        asset.channels = 0;
        asset.name = capitalised(words(random(), int(random().between(1, 4))));
        extension = random().percent(60) ? ".png" : random().percent(50) ? ".psd" : ".tif";
        folders = {"Graphics & Titles"};
        break;
    }
    QByteArrayList path;
    if (random().percent(75))
        path = {"Volumes", random().pick(volumes), random().pick(projects)};
    else
        path = {"Users", m_user, "Movies", random().pick(projects)};
    path += folders;
    if (random().percent(40))
        path += "Day " + QByteArray::number(random().between(1, 30));
    path += asset.name + extension;
    const QByteArray uid = hexUID(random());
    // Percent-encoded but not yet escaped for XML, so that each place that writes it escapes it
    // once.
    const QByteArray src = fileURL(path);

    QByteArray attributes =
        "id=\"" + asset.id + "\" name=\"" + inAttribute(asset.name) + "\" uid=\"" + uid + '"';
    // Below minor version 9 the media's address is an attribute of the asset. From 9 on it stands
    // in a media-rep child, and the bookmark moves there with it.
    if (m_minor < 9)
        attributes += " src=\"" + inAttribute(src) + '"';
    attributes += " start=\"" + timeOf(asset.startFrames, asset.rate) + "\" duration=\"" +
                  timeOf(asset.durationFrames, asset.rate) + '"';
    const bool video =
        asset.kind == MediaKind::camera || asset.kind == MediaKind::phone || asset.kind == MediaKind::still;
    if (video)
        attributes += " hasVideo=\"1\" format=\"" +
                      (asset.format >= 0 ? m_formatIDs[std::size_t(asset.format)] : m_stillFormatID) + '"';
    if (asset.channels > 0)
        attributes += " hasAudio=\"1\"";
    if (video)
        attributes += " videoSources=\"1\"";
    // Written from the timebase: 44100 only for music at that rate. A camera's denominator is a
    // frame timebase such as 24000, so it falls to 48000.
    if (asset.channels > 0)
        attributes += " audioSources=\"1\" audioChannels=\"" + QByteArray::number(asset.channels) +
                      "\" audioRate=\"" + (asset.rate.den == 44100 ? "44100" : "48000") + '"';
    put(indent(2) + "<asset " + attributes + ">\n");
    if (m_minor < 9) {
        if (random().percent(85))
            put(indent(3) + "<bookmark>" + bookmark(random()) + "</bookmark>\n");
    } else {
        mediaRep(3, "original-media", src);
        // About a third of cameras and phones from version 9 on get a second media-rep, under the
        // library bundle in the user's Movies folder. Its file is named with ".mov" appended,
        // whatever the original's extension was.
        if ((asset.kind == MediaKind::camera || asset.kind == MediaKind::phone) && random().percent(35))
            mediaRep(3, "proxy-media",
                     fileURL({"Users", m_user, "Movies", m_libraryName + ".fcpbundle", m_eventName,
                              "Transcoded Media", "Proxy Media", asset.name + ".mov"}));
    }
    if (random().percent(85))
        metadata(3, asset);
    put(indent(2) + "</asset>\n");
    // Moved from, so nothing may use the local after this line.
    m_assets.push_back(std::move(asset));
}

void Writer::mediaRep(int depth, const char *kind, const QByteArray &src)
{
    // Drawn anew for every media-rep, so it differs from the asset's uid. The src parameter is
    // expected unescaped.
    const QByteArray sig = hexUID(random());
    put(indent(depth) + "<media-rep kind=\"" + kind + "\" sig=\"" + sig + "\" src=\"" + inAttribute(src) +
        "\">\n");
    if (random().percent(85))
        put(indent(depth + 1) + "<bookmark>" + bookmark(random()) + "</bookmark>\n");
    put(indent(depth) + "</media-rep>\n");
}

void Writer::metadata(int depth, const Asset &asset)
{
    put(indent(depth) + "<metadata>\n");
    const int roll = int(random().below(100));
    // Forty assets in a hundred have up to 3 entries, 45 have 4 to 8 and 15 have 9 to 14. Keys are
    // drawn independently, so one may occur twice, and with more than ten entries some must.
    const qint64 entries = roll < 40   ? random().between(0, 3)
                           : roll < 85 ? random().between(4, 8)
                                       : random().between(9, 14);
    for (qint64 entry = 0; entry < entries; ++entry) {
        const char *key = random().pick(metadataKeys);
        QByteArray value;
        if (std::string_view(key).ends_with("description"))
            value = capitalised(words(random(), int(random().between(5, 40))));
        else if (std::string_view(key).ends_with("iso") || std::string_view(key).ends_with("Temperature"))
            value = QByteArray::number(random().between(0, 64) * 100);
        else
            value = capitalised(words(random(), int(random().between(1, 4)))) +
                    (random().percent(40) ? ' ' + QByteArray::number(random().between(1, 120)) : "");
        put(indent(depth + 1) + "<md key=\"" + key + "\" value=\"" + inAttribute(value) + "\"/>\n");
    }
    if (asset.kind != MediaKind::still && random().percent(70)) {
        put(indent(depth + 1) + "<md key=\"com.example.media.codecs\">\n" + indent(depth + 2) + "<array>\n");
        for (qint64 codec = random().between(1, 3); codec > 0; --codec)
            put(indent(depth + 3) + "<string>" + inText(random().pick(codecs)) + "</string>\n");
        put(indent(depth + 2) + "</array>\n" + indent(depth + 1) + "</md>\n");
    }
    if (random().percent(80))
        put(indent(depth + 1) + "<md key=\"com.example.media.ingestDate\" value=\"" + dateTime(random()) +
            "\"/>\n");
    put(indent(depth) + "</metadata>\n");
}

// Writes a media element holding its own sequence and returns the clips inside. Only asset clips
// and gaps go into it, and neither leads to refClip(), so compounds do not nest.
qint64 Writer::compound()
{
    Compound made{nextID(), 0};
    // The lengths are drawn first because their sum stands in the sequence's opening tag. That
    // makes it possible to write straight out, without gathering the spine as library() does.
    std::vector<qint64> lengths(std::size_t(random().between(2, 8)));
    for (qint64 &length : lengths) {
        length = clipFrames();
        made.durationFrames += length;
    }
    const QByteArray name = capitalised(words(random(), int(random().between(1, 4)))) +
                            (random().percent(50) ? " compound" : " — составной");
    put(indent(2) + "<media id=\"" + made.id + "\" name=\"" + inAttribute(name) + "\">\n");
    put(indent(3) + "<sequence format=\"" + m_sequenceFormatID + "\" duration=\"" + seq(made.durationFrames) +
        "\" tcStart=\"0s\" tcFormat=\"NDF\" audioLayout=\"stereo\" audioRate=\"48k\">\n");
    put(indent(4) + "<spine>\n");
    qint64 clips = 0;
    qint64 offset = 0;
    for (const qint64 length : lengths) {
        // The items are not marked as connected, so they may carry connected clips and storylines
        // of their own; those are in the count but do not lengthen the spine.
        clips += random().percent(85) ? assetClip(5, offset, length, {}, false) : gap(5, offset, length);
        offset += length;
    }
    put(indent(4) + "</spine>\n" + indent(3) + "</sequence>\n" + indent(2) + "</media>\n");
    m_compounds.push_back(made);
    return clips;
}

void Writer::library(qint64 clips)
{
    const QByteArray location = fileURL({"Users", m_user, "Movies", m_libraryName + ".fcpbundle"}, true);
    put(indent(1) + "<library location=\"" + inAttribute(location) + "\">\n");
    put(indent(2) + "<event name=\"" + inAttribute(m_eventName) + "\" uid=\"" + dashedUID(random()) +
        "\">\n");
    const QByteArray projectName = capitalised(words(random(), int(random().between(2, 6))));
    put(indent(3) + "<project name=\"" + inAttribute(projectName) + "\" uid=\"" + dashedUID(random()) +
        "\" modDate=\"" + dateTime(random()) + "\">\n");

    // The spine is gathered first: the sequence's duration comes before it.
    QByteArray spine;
    // A guess at 600 bytes a clip to limit reallocation; the string grows if the clips need more.
    spine.reserve(clips * 600);
    // From here to the reset below put() writes into the local string. The reset must come before
    // the sequence's tag is put, or the tag would land after the clips it should open.
    m_capture = &spine;
    const qint64 fps = m_sequence.frame.den / m_sequence.frame.num;
    // Half the sequences start at an hour, counted with the whole-number rate: 90000 frames,
    // written "3600s", at 25 fps. The offsets of the spine's items begin from this value, not from
    // zero.
    const qint64 tcStart = random().percent(50) ? 3600 * fps : 0;
    qint64 offset = tcStart;
    m_spineClips = 0;
    // The test is made between items, and an item can add several clips, so the count may pass the
    // target but cannot stop short of it.
    while (m_spineClips < clips) {
        const int roll = int(random().below(100));
        const qint64 frames = clipFrames();
        // A transition lies over the cut between two items: it takes no time and counts as no
        // clip, so the offset stays put. It is held back until a clip has been written; before
        // that, such a roll falls through to an asset clip.
        if (roll < 10 && m_spineClips > 0) {
            transition(6, offset);
            continue;
        }
        // Of a hundred rolls about 52 give asset clips, 10 sync clips, 8 compound clips, 12 gaps
        // and 8 titles, the first ten being the transitions. Without compounds the rolls from 72
        // to 79 become gaps.
        if (roll < 62)
            m_spineClips += assetClip(6, offset, frames, {}, false);
        else if (roll < 72)
            m_spineClips += syncClip(6, offset, frames);
        else if (roll < 80 && !m_compounds.empty())
            m_spineClips += refClip(6, offset, frames);
        else if (roll < 92)
            m_spineClips += gap(6, offset, frames);
        else
            m_spineClips += title(6, offset, std::min(frames, 8 * fps), {});
        offset += frames;
    }
    m_capture = nullptr;
    // Drop-frame is considered only at 1001/30000. The coin is tossed last, so the other rates do
    // not use up a draw.
    const bool dropFrame =
        m_sequence.frame.num == 1001 && m_sequence.frame.den == 30000 && random().percent(50);
    // The offset has run on from tcStart, so the start is taken off again to give the length.
    put(indent(4) + "<sequence format=\"" + m_sequenceFormatID + "\" duration=\"" + seq(offset - tcStart) +
        "\" tcStart=\"" + seq(tcStart) + "\" tcFormat=\"" + (dropFrame ? "DF" : "NDF") +
        "\" audioLayout=\"stereo\" audioRate=\"48k\">\n");
    put(indent(5) + "<spine>\n");
    put(spine);
    // Frees the gathered spine, the largest string held, once it has gone through the buffer.
    spine = QByteArray();
    put(indent(5) + "</spine>\n" + indent(4) + "</sequence>\n" + indent(3) + "</project>\n" + indent(2) +
        "</event>\n");
    for (const char *collection : {"Projects", "All Video", "Audio Only", "Stills", "Favorites"})
        put(indent(2) + "<smart-collection name=\"" + collection + "\" match=\"all\">\n" + indent(3) +
            "<match-media rule=\"is\" type=\"videoOnly\"/>\n" + indent(2) + "</smart-collection>\n");
    put(indent(1) + "</library>\n");
}

// Writes one asset-clip with its children and returns 1 plus the clips connected below it. With
// connected true it adds neither connected clips nor a storyline, which is what ends the recursion
// through connectedClips() and storyline().
qint64 Writer::assetClip(int depth, qint64 offset, qint64 frames, const QByteArray &lane, bool connected)
{
    // A connected clip above the spine, or one in a storyline (connected with an empty lane), must
    // have a picture. Lanes -1 and -2 and the spine's own clips take any asset.
    const Asset &asset = pickAsset(connected && lane != "-1" && lane != "-2");
    const bool hasAudio = asset.channels > 0;
    const bool video = asset.format >= 0 || asset.kind == MediaKind::still;
    QByteArray attributes = "ref=\"" + asset.id + '"';
    if (!lane.isEmpty())
        attributes += " lane=\"" + lane + '"';
    const QByteArray name =
        random().percent(75) ? asset.name : capitalised(words(random(), int(random().between(1, 6))));
    attributes += " offset=\"" + seq(offset) + "\" name=\"" + inAttribute(name) + '"';
    // What is connected to the clip is placed in the clip's own time, from its start.
    qint64 local = 0;
    // Example: a start of 30000 frames at 1001/30000 makes local 25025 in a 25 fps sequence, and a
    // marker 10 frames into the clip is written at 25035. A still has no start attribute, so its
    // children count from zero.
    if (asset.kind != MediaKind::still) {
        const qint64 start = startIn(asset, frames);
        attributes += " start=\"" + timeOf(start, asset.rate) + '"';
        local = inSequenceFrames(start, asset.rate);
    }
    attributes += " duration=\"" + seq(frames) + '"';
    // The format is named only where it differs from the sequence's.
    if (asset.format >= 0 && m_formatIDs[std::size_t(asset.format)] != m_sequenceFormatID)
        attributes += " format=\"" + m_formatIDs[std::size_t(asset.format)] + '"';
    if (video && hasAudio && connected && random().percent(40))
        attributes += " srcEnable=\"video\"";
    if (video)
        attributes += " tcFormat=\"NDF\"";
    if (hasAudio)
        attributes += " audioRole=\"" + inAttribute(random().pick(roles)) + '"';

    // The children are gathered to know whether the element closes at once.
    QByteArray children;
    // Captures nest: the earlier target is the spine in library(), or null while a compound is
    // written straight out. A connected clip called from here saves this clip's string in the same
    // way.
    QByteArray *const outer = m_capture;
    m_capture = &children;
    qint64 clips = 1;
    if (random().percent(2))
        put(indent(depth + 1) + "<note>" +
            inText(capitalised(words(random(), int(random().between(3, 20))))) + "</note>\n");
    // Four significant digits give the usual names of the rates: 24000/1001 becomes 23.98,
    // 30000/1001 becomes 29.97 and 2500/100 becomes 25.
    if (asset.format >= 0 && m_formatIDs[std::size_t(asset.format)] != m_sequenceFormatID &&
        random().percent(50))
        put(indent(depth + 1) + "<conform-rate srcFrameRate=\"" +
            QByteArray::number(double(asset.rate.den) / double(asset.rate.num), 'g', 4) + "\"/>\n");
    if (hasAudio && random().percent(45))
        volume(depth + 1, frames);
    if (!connected && random().percent(25))
        clips += connectedClips(depth + 1, local, frames);
    // The storyline starts a third of the way into the clip, in the clip's own time.
    if (!connected && random().percent(3))
        clips += storyline(depth + 1, local + frames / 3);
    // The calls run in the order the children appear: note, rate, volume, connected items,
    // markers, keywords, channel sources, filters. The FCPXML DTD fixes that order, so a new child
    // has to be slotted in at its place.
    markers(depth + 1, local, frames);
    keywords(depth + 1, local, frames);
    if (hasAudio && random().percent(40))
        channels(depth + 1, asset);
    if (hasAudio && random().percent(4))
        put(indent(depth + 1) + "<filter-audio ref=\"" + m_gainID + "\" name=\"Gain\">\n" +
            indent(depth + 2) + "<param name=\"Gain (dB)\" key=\"10\" value=\"" +
            QByteArray::number(double(random().between(-120, 120)) / 10.0, 'f', 1) + "\"/>\n" +
            indent(depth + 1) + "</filter-audio>\n");
    // Restored before the clip's own tag is put, so that the tag goes to the enclosing target and
    // not into the children.
    m_capture = outer;
    if (children.isEmpty()) {
        put(indent(depth) + "<asset-clip " + attributes + "/>\n");
    } else {
        put(indent(depth) + "<asset-clip " + attributes + ">\n");
        put(children);
        put(indent(depth) + "</asset-clip>\n");
    }
    return clips;
}

qint64 Writer::syncClip(int depth, qint64 offset, qint64 frames)
{
    const QByteArray name = capitalised(words(random(), int(random().between(1, 5)))) + " — synced";
    // Up to 600 seconds into the synchronised material.
    const qint64 start = random().between(0, 600) * (m_sequence.frame.den / m_sequence.frame.num);
    put(indent(depth) + "<sync-clip offset=\"" + seq(offset) + "\" name=\"" + inAttribute(name) +
        "\" start=\"" + seq(start) + "\" duration=\"" + seq(frames) + "\" tcFormat=\"NDF\">\n");
    // The main clip starts at 0 and lasts start + frames, so it covers the whole part shown: with
    // a start of 250 and 100 frames it is 350 long. It is not marked connected and may bring
    // further clips, all of them counted.
    qint64 clips = 1 + assetClip(depth + 1, 0, frames + start, {}, false);
    // The second clip lies below the first, on lane -1, and begins at or before the point where
    // the shown part starts.
    clips += assetClip(depth + 1, random().below(std::max<qint64>(1, start + 1)), frames, "-1", true);
    markers(depth + 1, start, frames);
    put(indent(depth + 1) + "<sync-source sourceID=\"storyline\">\n" + indent(depth + 2) +
        "<audio-role-source role=\"" + inAttribute(random().pick(roles)) + "\" active=\"0\"/>\n" +
        indent(depth + 1) + "</sync-source>\n");
    put(indent(depth) + "</sync-clip>\n");
    return clips;
}

// Writes a use of a compound. The clips inside it were counted when the compound was made, so a
// use adds 1 plus whatever is connected to it.
qint64 Writer::refClip(int depth, qint64 offset, qint64 frames)
{
    // Needs at least one compound; library() checks that before calling.
    const Compound &compound = m_compounds[std::size_t(random().below(qint64(m_compounds.size())))];
    const qint64 length = std::min(frames, compound.durationFrames);
    // Leaves room for the length: a compound of 300 frames used for 100 starts somewhere from 0 to
    // 199. When the use is as long as the compound or longer, the draw has one outcome and the
    // start is 0.
    const qint64 start = random().below(std::max<qint64>(1, compound.durationFrames - length));
    const QByteArray name = capitalised(words(random(), int(random().between(1, 4))));
    QByteArray attributes = "ref=\"" + compound.id + "\" offset=\"" + seq(offset) + "\" name=\"" +
                            inAttribute(name) + "\" start=\"" + seq(start) + "\" duration=\"" + seq(frames) +
                            '"';
    if (random().percent(20))
        attributes += " srcEnable=\"video\"";
    // Both are drawn before the tag is written, because they decide whether the element can close
    // at once.
    const bool connected = random().percent(30);
    const bool muted = random().percent(15);
    if (!connected && !muted && random().percent(70)) {
        put(indent(depth) + "<ref-clip " + attributes + "/>\n");
        return 1;
    }
    put(indent(depth) + "<ref-clip " + attributes + ">\n");
    qint64 clips = 1;
    if (muted)
        put(indent(depth + 1) + "<audio-role-source role=\"dialogue\" active=\"0\"/>\n");
    if (connected)
        clips += connectedClips(depth + 1, start, frames);
    markers(depth + 1, start, frames);
    put(indent(depth) + "</ref-clip>\n");
    return clips;
}

qint64 Writer::gap(int depth, qint64 offset, qint64 frames)
{
    // A gap's own time begins at an hour, and what is connected to it is placed from there, so the
    // same start goes to connectedClips().
    const qint64 start = 3600 * (m_sequence.frame.den / m_sequence.frame.num);
    const QByteArray attributes = "name=\"Gap\" offset=\"" + seq(offset) + "\" start=\"" + seq(start) +
                                  "\" duration=\"" + seq(frames) + '"';
    if (random().percent(40)) {
        put(indent(depth) + "<gap " + attributes + "/>\n");
        return 1;
    }
    put(indent(depth) + "<gap " + attributes + ">\n");
    // The gap itself counts as a clip, with or without children.
    const qint64 clips = 1 + connectedClips(depth + 1, start, frames);
    put(indent(depth) + "</gap>\n");
    return clips;
}

qint64 Writer::title(int depth, qint64 offset, qint64 frames, const QByteArray &lane)
{
    const QByteArray text = capitalised(words(random(), int(random().between(1, 9))));
    QByteArray attributes = "ref=\"" + m_titleID + '"';
    if (!lane.isEmpty())
        attributes += " lane=\"" + lane + '"';
    // Named after its text, cut at a word.
    const qsizetype cut = text.size() > 40 ? text.lastIndexOf(' ', 40) : text.size();
    // The cut is counted in bytes and falls on a space, so it cannot split a UTF-8 character. A
    // text over 40 bytes with no space in that stretch gives -1 and is kept whole.
    attributes += " offset=\"" + seq(offset) + "\" name=\"" +
                  inAttribute(text.left(cut > 0 ? cut : text.size())) + " - Basic Title\" start=\"" +
                  seq(3600 * (m_sequence.frame.den / m_sequence.frame.num)) + "\" duration=\"" + seq(frames) +
                  '"';
    put(indent(depth) + "<title " + attributes + ">\n");
    for (qint64 param = random().between(0, 4); param > 0; --param)
        put(indent(depth + 1) + "<param name=\"Position\" key=\"9999/10003/" +
            QByteArray::number(random().between(100, 999999)) + "/1/100/101\" value=\"" +
            QByteArray::number(double(random().between(-9000, 9000)) / 10.0, 'f', 1) + ' ' +
            QByteArray::number(double(random().between(-5000, 5000)) / 10.0, 'f', 1) + "\"/>\n");
    // Each style id is taken from the counter and used twice, in the text and in its definition
    // below.
    const QByteArray style = "ts" + QByteArray::number(m_nextTextStyle++);
    put(indent(depth + 1) + "<text>\n" + indent(depth + 2) + "<text-style ref=\"" + style + "\">" +
        inText(text) + "</text-style>\n");
    QByteArray second;
    if (random().percent(30)) {
        second = "ts" + QByteArray::number(m_nextTextStyle++);
        put(indent(depth + 2) + "<text-style ref=\"" + second + "\">\n" +
            inText(words(random(), int(random().between(2, 12)))) + "</text-style>\n");
    }
    put(indent(depth + 1) + "</text>\n");
    // The second id is empty unless a second run was written, so every reference gets a definition
    // and no definition is left without one.
    for (const QByteArray &id : {style, second}) {
        if (id.isEmpty())
            continue;
        put(indent(depth + 1) + "<text-style-def id=\"" + id + "\">\n" + indent(depth + 2) +
            "<text-style font=\"" + (random().percent(50) ? "Helvetica" : "PT Sans") + "\" fontSize=\"" +
            QByteArray::number(random().between(36, 128)) +
            "\" fontFace=\"Regular\" fontColor=\"1 1 1 1\" alignment=\"center\"/>\n" + indent(depth + 1) +
            "</text-style-def>\n");
    }
    markers(depth + 1, 0, frames);
    put(indent(depth) + "</title>\n");
    return 1;
}

qint64 Writer::storyline(int depth, qint64 offset)
{
    put(indent(depth) + "<spine lane=\"" + (random().percent(70) ? "1" : "2") + "\" offset=\"" + seq(offset) +
        "\">\n");
    qint64 clips = 0;
    qint64 at = 0;
    // Positions inside the storyline count from zero; the spine's offset places the whole of it on
    // the parent. Its items are passed as connected, so they carry no clips of their own.
    for (qint64 item = random().between(2, 4); item > 0; --item) {
        const qint64 frames = clipFrames();
        // No transition comes before the first item, and one between items does not move the
        // position.
        if (clips > 0 && random().percent(30))
            transition(depth + 1, at);
        clips += assetClip(depth + 1, at, frames, {}, true);
        at += frames;
    }
    put(indent(depth) + "</spine>\n");
    return clips;
}

void Writer::transition(int depth, qint64 offset)
{
    // A quarter of a second to two seconds: 5 to 46 frames when fps is 23.
    const qint64 fps = m_sequence.frame.den / m_sequence.frame.num;
    const qint64 frames = random().between(fps / 4, 2 * fps);
    // Centred on the cut: at offset 100 a transition of 24 frames starts at 88. Near the beginning
    // it is held at zero, so no negative time is written.
    put(indent(depth) + "<transition name=\"Cross Dissolve\" offset=\"" +
        seq(std::max<qint64>(0, offset - frames / 2)) + "\" duration=\"" + seq(frames) + "\">\n");
    put(indent(depth + 1) + "<filter-video ref=\"" + m_dissolveID + "\" name=\"Cross Dissolve\">\n");
    if (random().percent(50)) {
        // An archived property list, as an effect's configuration is.
        QByteArray config("bplist00");
        // Grows in steps of 8 bytes, so a size of 121 gives 16 steps. After the header the content
        // is random bytes, not a property list that could be read.
        for (qint64 bytes = random().between(120, 480); bytes > 0; bytes -= 8) {
            const std::uint64_t value = random().next();
            config.append(reinterpret_cast<const char *>(&value), 8);
        }
        put(indent(depth + 2) + "<data key=\"effectConfig\">" + config.toBase64() + "</data>\n");
    }
    put(indent(depth + 2) + "<param name=\"Look\" key=\"1\" value=\"11 (Video)\"/>\n" + indent(depth + 2) +
        "<param name=\"Amount\" key=\"2\" value=\"" + QByteArray::number(random().between(0, 100)) +
        "\"/>\n" + indent(depth + 2) + "<param name=\"Ease\" key=\"50\" value=\"2 (In &amp; Out)\"/>\n");
    put(indent(depth + 1) + "</filter-video>\n");
    put(indent(depth + 1) + "<filter-audio ref=\"" + m_crossfadeID + "\" name=\"Audio Crossfade\"/>\n");
    put(indent(depth) + "</transition>\n");
}

void Writer::markers(int depth, qint64 from, qint64 frames)
{
    const int roll = int(random().below(100));
    // Sixty clips in a hundred have no marker, 30 have one or two and 10 have three to eight. They
    // are placed from the given start, in the clip's own time, and each begins inside the clip.
    const qint64 count = roll < 60 ? 0 : roll < 90 ? random().between(1, 2) : random().between(3, 8);
    for (qint64 marker = 0; marker < count; ++marker) {
        const qint64 at = from + random().below(std::max<qint64>(1, frames));
        // One roll sets the form: below 80 a plain marker, 80 to 91 one with a completed
        // attribute, from 92 a chapter marker.
        const int kind = int(random().below(100));
        QByteArray attributes = "start=\"" + seq(at) + "\" duration=\"" + seq(1) + "\" value=\"" +
                                inAttribute(capitalised(words(random(), int(random().between(1, 6))))) + '"';
        if (kind >= 80 && kind < 92)
            attributes += " completed=\"" + QByteArray(random().percent(50) ? "0" : "1") + '"';
        if (random().percent(25)) {
            // Now and then a note that names a file on the editor's computer.
            const QByteArray note = random().percent(2)
                                        ? "see /Users/" + m_user + "/Desktop/правки " +
                                              QByteArray::number(random().between(1, 9)) + ".txt"
                                        : capitalised(words(random(), int(random().between(2, 16))));
            attributes += " note=\"" + inAttribute(note) + '"';
        }
        if (kind >= 92)
            put(indent(depth) + "<chapter-marker " + attributes + " posterOffset=\"" +
                seq(random().between(0, 24)) + "\"/>\n");
        else
            put(indent(depth) + "<marker " + attributes + "/>\n");
    }
}

void Writer::keywords(int depth, qint64 from, qint64 frames)
{
    // Eighty-five calls in a hundred write nothing, which lets a clip without other children close
    // as a single tag.
    if (!random().percent(15))
        return;
    for (qint64 keyword = random().between(1, 2); keyword > 0; --keyword) {
        // One to three words joined by commas in one value. Each word is drawn alone, so none
        // brings an odd separator with it.
        QByteArray value = words(random(), 1);
        for (qint64 more = random().below(3); more > 0; --more)
            value += ", " + words(random(), 1);
        put(indent(depth) + "<keyword start=\"" + seq(from) + "\" duration=\"" + seq(frames) + "\" value=\"" +
            inAttribute(value) + "\"/>\n");
    }
}

QByteArray decibels(Random &random)
{
    // Drawn in tenths so that one decimal is exact: -45 gives "-4.5dB". The range is -30.0 to 6.0.
    return QByteArray::number(double(random.between(-300, 60)) / 10.0, 'f', 1) + "dB";
}

void Writer::volume(int depth, qint64 frames)
{
    // Half the calls write a single amount, 30 in a hundred fades and 20 keyframes.
    const int roll = int(random().below(100));
    if (roll < 50) {
        put(indent(depth) + "<adjust-volume amount=\"" + decibels(random()) + "\"/>\n");
        return;
    }
    put(indent(depth) + (random().percent(50) ? "<adjust-volume amount=\"" + decibels(random()) + "\">\n"
                                              : "<adjust-volume>\n"));
    put(indent(depth + 1) + "<param name=\"amount\">\n");
    if (roll < 80) {
        const qint64 fps = m_sequence.frame.den / m_sequence.frame.num;
        // The fade in and the fade out are drawn separately, so a clip can have both, one or
        // neither.
        if (random().percent(70))
            put(indent(depth + 2) + "<fadeIn type=\"easeIn\" duration=\"" +
                seq(random().between(1, fps * 2)) + "\"/>\n");
        if (random().percent(70))
            put(indent(depth + 2) + "<fadeOut type=\"easeIn\" duration=\"" +
                seq(random().between(1, fps * 2)) + "\"/>\n");
    } else {
        put(indent(depth + 2) + "<keyframeAnimation>\n");
        qint64 at = 0;
        for (qint64 key = random().between(2, 6); key > 0; --key) {
            put(indent(depth + 3) + "<keyframe time=\"" + seq(at) + "\" value=\"" + decibels(random()) +
                "\"/>\n");
            // The step is at least one frame, so the keyframes' times rise strictly even in a clip
            // of one or two frames, where frames / 3 is 0.
            at += random().between(1, std::max<qint64>(1, frames / 3));
        }
        put(indent(depth + 2) + "</keyframeAnimation>\n");
    }
    put(indent(depth + 1) + "</param>\n" + indent(depth) + "</adjust-volume>\n");
}

void Writer::channels(int depth, const Asset &asset)
{
    // Mono and stereo get one element for all their channels. Files with four or eight get one for
    // each channel, with its own role and a 30 percent chance of being inactive.
    if (asset.channels <= 2) {
        put(indent(depth) + "<audio-channel-source srcCh=\"" + (asset.channels == 1 ? "1" : "1, 2") +
            "\" role=\"" + inAttribute(random().pick(roles)) + "\"/>\n");
        return;
    }
    for (int channel = 1; channel <= asset.channels; ++channel) {
        QByteArray attributes =
            "srcCh=\"" + QByteArray::number(channel) + "\" role=\"" + inAttribute(random().pick(roles)) + '"';
        if (random().percent(30))
            attributes += " active=\"0\"";
        put(indent(depth) + "<audio-channel-source " + attributes + "/>\n");
    }
}

qint64 Writer::connectedClips(int depth, qint64 from, qint64 frames)
{
    qint64 clips = 0;
    // Repeating an entry raises its chance: lanes 1 and -1 come up twice as often as 2 and -2, and
    // half the draws lie below the spine.
    const char *const lanes[] = {"1", "1", "2", "-1", "-1", "-2"};
    for (qint64 clip = random().between(1, 3); clip > 0; --clip) {
        const qint64 at = from + random().below(std::max<qint64>(1, frames));
        // At least one frame and no longer than the parent. As the position may be anywhere in the
        // parent, the clip can still run past its end.
        const qint64 length = std::max<qint64>(1, std::min(clipFrames(), frames));
        const QByteArray lane = random().pick(lanes);
        // A title is possible only above the spine, so about one connected item in eight is a
        // title.
        if (lane.startsWith('-') || random().percent(75))
            clips += assetClip(depth, at, length, lane, true);
        else
            clips += title(depth, at, length, lane);
    }
    return clips;
}

// Each clip: an asset whose media-rep names a local file and carries a bookmark blob, and an
// asset-clip in the spine with a marker and a keyword, about 1.2 KB in all.
void writeRepetitive(QFile &out, qint64 clips)
{
    // Built once and repeated in every asset: 220 bytes become 296 characters.
    const QByteArray blob = QByteArray(220, 'b').toBase64();
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"1.11\">\n"
              "    <resources>\n        <format id=\"r0\" name=\"FFVideoFormat1080p2398\" "
              "frameDuration=\"1001/24000s\" "
              "width=\"1920\" height=\"1080\" colorSpace=\"1-1-1 (Rec. 709)\"/>\n");
    // The clips are passed over twice, since all assets stand in the resources ahead of the spine;
    // the number alone ties the two together. Counting starts at 1 because r0 is the format's id.
    for (qint64 index = 1; index <= clips; ++index) {
        const QByteArray n = QByteArray::number(index);
        // The product differs for every index and is padded to 32 digits: the first asset's ends
        // in 1EEF. The same text serves as the media-rep's sig.
        const QByteArray uid = QByteArray::number(index * 7919, 16).rightJustified(32, '0').toUpper();
        out.write("        <asset id=\"r" + n + "\" name=\"Clip " + n + "\" uid=\"" + uid +
                  "\" start=\"0s\" duration=\"24024/24000s\" hasVideo=\"1\" format=\"r0\" hasAudio=\"1\" "
                  "videoSources=\"1\" audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">\n"
                  "            <media-rep kind=\"original-media\" sig=\"" +
                  uid + "\" src=\"file:///Volumes/Media/Project/Day%20" + QByteArray::number(index % 30) +
                  "/Clip%20" + n + ".mov\">\n                <bookmark>" + blob +
                  "</bookmark>\n            </media-rep>\n"
                  "            <metadata>\n                <md key=\"com.example.studio.reel\" value=\"" +
                  n + "\"/>\n            </metadata>\n        </asset>\n");
    }
    out.write(
        "    </resources>\n    <library location=\"file:///Users/editor/Movies/Big.fcpbundle/\">\n"
        "        <event name=\"Generated\">\n            <project name=\"Generated\">\n"
        "                <sequence format=\"r0\" tcStart=\"0s\" tcFormat=\"NDF\" audioLayout=\"stereo\" "
        "audioRate=\"48k\">\n                    <spine>\n");
    for (qint64 index = 1; index <= clips; ++index) {
        const QByteArray n = QByteArray::number(index);
        // Every clip lasts 24024/24000 seconds, or 24 frames of 1001/24000, so they lie end to
        // end: the third starts at 48048/24000s.
        const QByteArray offset = QByteArray::number((index - 1) * 24024) + "/24000s";
        out.write("                        <asset-clip ref=\"r" + n + "\" offset=\"" + offset +
                  "\" name=\"Clip " + n +
                  "\" duration=\"24024/24000s\" tcFormat=\"NDF\" audioRole=\"dialogue\">\n"
                  "                            <marker start=\"1001/24000s\" duration=\"1001/24000s\" "
                  "value=\"Marker " +
                  n +
                  "\"/>\n                            <keyword start=\"0s\" duration=\"24024/24000s\" "
                  "value=\"interview\"/>\n                        </asset-clip>\n");
    }
    out.write("                    </spine>\n                </sequence>\n            </project>\n        "
              "</event>\n"
              "    </library>\n</fcpxml>\n");
}

} // namespace

// Returns 0 when the document was written and 2 otherwise, after printing a line that describes
// the result.
int generateTimeline(const GeneratedTimelineRequest &request)
{
    QFile out(request.outPath);
    // The count is tested first, so a request for no clips leaves an existing file untouched;
    // opening would empty it.
    if (request.clips < 1 || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(request.outPath));
        return 2;
    }
    // This shape has its version written into its text and draws nothing at random, so the
    // request's seed and version play no part.
    if (request.repetitive) {
        writeRepetitive(out, request.clips);
        out.close();
        std::printf("%s: %lld clips of one shape, %.1f MiB\n", qPrintable(request.outPath),
                    static_cast<long long>(request.clips), QFileInfo(request.outPath).size() / 1048576.0);
        return out.error() == QFileDevice::NoError ? 0 : 2;
    }
    // One generator feeds every choice, so adding, removing or moving a single draw changes
    // everything after it. The version matters too, because the media-rep branch draws more than
    // the older one.
    Random random(request.seed);
    Writer writer(out, random, request.version);
    const qint64 clips = writer.write(request.clips);
    // Closing hands the file's buffered bytes to the system, so the size read below is that of the
    // whole document.
    out.close();
    std::printf("%s: fcpxml %s (seed %llu), %lld clips, %lld assets, %lld compounds, %.1f MiB\n",
                qPrintable(request.outPath), request.version.constData(),
                static_cast<unsigned long long>(request.seed), static_cast<long long>(clips),
                static_cast<long long>(writer.assetCount()), static_cast<long long>(writer.compoundCount()),
                QFileInfo(request.outPath).size() / 1048576.0);
    return out.error() == QFileDevice::NoError ? 0 : 2;
}
