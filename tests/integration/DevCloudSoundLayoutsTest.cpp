// The stand-in service's reading and exports of sound laid out as recorders and music write it:
// a recorder's channels as one mono file each, the sound angle of a multicam in XMEML or the
// lanes of a sync clip in FCPXML; a 7.1 bed at 44.1 kHz on a lane of a sync clip, or on eight
// linked mono items, ducked under the voice. The saved stories are read here, by the test's own
// reading of each format, not by the stand-in's readers.
#include "DevCloudTimelineExportFixture.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <utility>

namespace dev_cloud_timeline_export_test {

namespace {

constexpr double rate = 25;

// One stretch of a saved story that sounds a medium: in frames of the story from its first,
// the medium's name without its extension, the second of the medium (from its own first) it
// starts at, the channel it sounds (0: all of them) and its level as written: (story frame,
// decibels), held before the first and after the last.
struct Heard
{
    QString medium;
    double from = 0;
    double to = 0;
    double in = 0;
    int channel = 0;
    QList<std::pair<double, double>> level;

    double decibelsAt(double frame) const
    {
        if (level.isEmpty())
            return 0;
        if (frame <= level.front().first)
            return level.front().second;
        for (qsizetype k = 1; k < level.size(); ++k)
            if (frame <= level[k].first) {
                const auto &[a, x] = level[k - 1];
                const auto &[b, y] = level[k];
                return b == a ? y : x + (y - x) * (frame - a) / (b - a);
            }
        return level.back().second;
    }
};

// A file's name without the extension of a medium's file ("Harbour bed 7.1.wav": "Harbour bed
// 7.1"); a name without one as it is.
QString withoutExtension(const QString &name)
{
    static const QRegularExpression extension(u"\\.[A-Za-z][A-Za-z0-9]{1,3}$"_s);
    QString base = QFileInfo(name).fileName();
    return base.remove(extension);
}

// A FCPXML time ("36012s", "180001/5s") in seconds.
double fcpxmlSeconds(QStringView text)
{
    static const QRegularExpression form(u"^(-?\\d+)(?:/(\\d+))?s$"_s);
    const auto match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nan("");
    return match.captured(1).toDouble() / (match.hasCaptured(2) ? match.captured(2).toDouble() : 1);
}

double decibels(double gain)
{
    return 20 * std::log10(std::max(gain, 1e-9));
}

// The sound clip items of an XMEML sequence, each the channel of its file it names, with its
// Audio Levels as written (keyframes count the item's medium's frames, as its in does).
// `names`: the file name of each medium the story's locators stand for.
QList<Heard> xmemlHeard(const QByteArray &document, const QHash<QString, QString> &names)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, QString> fileNames;
    for (qsizetype k = 0; k < elements.size(); ++k)
        if (elements[k].name == u"file"_s && childNamed(elements, k, u"pathurl"_s) >= 0)
            fileNames.insert(elements[k].attribute(u"id"_s),
                             names.value(childText(elements, k, u"pathurl"_s)));
    const auto within = [&](qsizetype k, const QStringList &path) {
        for (qsizetype at = elements[k].parent, step = path.size() - 1; step >= 0;
             at = elements[at].parent, --step)
            if (at < 0 || elements[at].name != path[step])
                return false;
        return true;
    };
    QList<Heard> heard;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"clipitem"_s ||
            !within(k, {u"sequence"_s, u"media"_s, u"audio"_s, u"track"_s}))
            continue;
        const qsizetype file = childNamed(elements, k, u"file"_s);
        if (file < 0)
            continue;
        Heard one;
        one.medium = withoutExtension(fileNames.value(elements[file].attribute(u"id"_s)));
        const double start = childText(elements, k, u"start"_s).toDouble();
        const double in = childText(elements, k, u"in"_s).toDouble();
        one.from = start;
        one.to = childText(elements, k, u"end"_s).toDouble();
        one.in = in / rate;
        const qsizetype track = childNamed(elements, k, u"sourcetrack"_s);
        one.channel = track < 0 ? 0 : childText(elements, track, u"trackindex"_s).toInt();
        for (qsizetype p = k + 1; p < elements.size() && elements[p].parent >= k; ++p) {
            if (elements[p].name != u"parameter"_s || childText(elements, p, u"parameterid"_s) != u"level"_s)
                continue;
            for (const qsizetype key : elements[p].children)
                if (elements[key].name == u"keyframe"_s)
                    one.level.append({start + childText(elements, key, u"when"_s).toDouble() - in,
                                      decibels(childText(elements, key, u"value"_s).toDouble())});
            if (one.level.isEmpty())
                one.level.append({start, decibels(childText(elements, p, u"value"_s).toDouble())});
        }
        heard.append(one);
    }
    return heard;
}

// The asset clips of a FCPXML story that sound their medium, each where it plays on the story
// (a connected clip's offset counts its parent's time), its level as written and its channel
// sources: one Heard a channel source, each at its own level where it has one.
QList<Heard> fcpxmlHeard(const QByteArray &document, const QHash<QString, QString> &names)
{
    struct Asset
    {
        QString name;
        double start = 0;
        bool audio = false;
    };
    QHash<QString, Asset> assets;
    QList<Heard> heard;
    QXmlStreamReader xml(document);
    // Where each open element's time 0 stands on the story, in seconds, and its start.
    struct Open
    {
        QString name;
        double origin = 0; // story seconds of this element's own time 0
        qsizetype heard = -1;
        QList<Heard> sources;
    };
    QList<Open> open;
    QSet<qsizetype> replaced;
    QString asset; // the one being read
    double sequenceStart = 0;
    bool inSpine = false;
    const auto levelOf = [&](QXmlStreamReader &reader, double origin) {
        QList<std::pair<double, double>> level;
        // The reader stands on adjust-volume.
        if (const auto amount = reader.attributes().value(u"amount"_s); !amount.isEmpty())
            level.append({origin * rate, amount.chopped(2).toDouble()});
        int depth = 1;
        while (depth > 0 && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                ++depth;
                if (reader.name() == u"keyframe"_s)
                    level.append({(origin + fcpxmlSeconds(reader.attributes().value(u"time"_s))) * rate,
                                  reader.attributes().value(u"value"_s).chopped(2).toDouble()});
            } else if (reader.isEndElement()) {
                --depth;
            }
        }
        return level;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"asset"_s) {
                asset = a.value(u"id"_s).toString();
                assets.insert(
                    asset, {QString(), fcpxmlSeconds(a.value(u"start"_s)), a.value(u"hasAudio"_s) == u"1"_s});
                continue;
            }
            if (xml.name() == u"media-rep"_s && assets.contains(asset)) {
                assets[asset].name = names.value(a.value(u"src"_s).toString());
                continue;
            }
            if (xml.name() == u"sequence"_s && a.hasAttribute(u"tcStart"_s))
                sequenceStart = fcpxmlSeconds(a.value(u"tcStart"_s));
            if (xml.name() == u"spine"_s && open.isEmpty()) {
                inSpine = true;
                continue;
            }
            if (!inSpine)
                continue;
            if (xml.name() == u"adjust-volume"_s && !open.isEmpty()) {
                Open &holder = open.back();
                const auto level = levelOf(xml, holder.origin);
                if (holder.name == u"audio-channel-source"_s)
                    for (Heard &source : holder.sources)
                        source.level = level;
                else if (holder.heard >= 0)
                    heard[holder.heard].level = level;
                continue;
            }
            if (xml.name() == u"audio-channel-source"_s && !open.isEmpty()) {
                Open *clip = &open.back();
                Open source;
                source.name = xml.name().toString();
                source.origin = clip->origin;
                if (clip->heard >= 0)
                    for (const QString &channel : a.value(u"srcCh"_s).toString().split(u',')) {
                        Heard one = heard[clip->heard];
                        one.channel = channel.trimmed().toInt();
                        source.sources.append(one);
                    }
                open.append(source);
                continue;
            }
            const double offset = fcpxmlSeconds(a.value(u"offset"_s));
            const double start = a.hasAttribute(u"start"_s) ? fcpxmlSeconds(a.value(u"start"_s)) : 0;
            const double parentOrigin = open.isEmpty() ? -sequenceStart : open.back().origin;
            const double at = std::isnan(offset) ? parentOrigin : parentOrigin + offset;
            Open element;
            element.name = xml.name().toString();
            element.origin = at - start;
            if (xml.name() == u"asset-clip"_s && a.value(u"srcEnable"_s) != u"video"_s) {
                const Asset asset = assets.value(a.value(u"ref"_s).toString());
                if (asset.audio) {
                    Heard one;
                    one.medium = asset.name;
                    one.from = at * rate;
                    one.to = (at + fcpxmlSeconds(a.value(u"duration"_s))) * rate;
                    one.in = start - asset.start;
                    element.heard = heard.size();
                    heard.append(one);
                }
            }
            open.append(element);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"spine"_s && open.isEmpty()) {
                inSpine = false;
                continue;
            }
            if (!inSpine || open.isEmpty() || open.back().name != xml.name())
                continue;
            Open closed = open.takeLast();
            // A clip with channel sources of its own sounds each of them, not the clip whole.
            if (closed.name == u"audio-channel-source"_s && !open.isEmpty() && open.back().heard >= 0) {
                for (Heard &source : closed.sources) {
                    if (source.level.isEmpty())
                        source.level = heard[open.back().heard].level;
                    heard.append(source);
                }
                replaced.insert(open.back().heard); // it stands for its sources now
            }
        }
    }
    QList<Heard> sounded;
    for (qsizetype k = 0; k < heard.size(); ++k)
        if (!replaced.contains(k))
            sounded.append(heard[k]);
    return sounded;
}

// A timecode at 25 frames a second, in seconds.
double timecodeSeconds(const QString &label)
{
    const QStringList parts = label.split(QRegularExpression(u"[:;]"_s));
    if (parts.size() != 4)
        return std::nan("");
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt() + parts[3].toInt() / rate;
}

// The sound events of an edit list, each the medium it names (its source file, else its clip),
// where it stands on the sequence that starts at `sequenceStart` seconds of its timecode (a list
// of a story's pieces names them there); `origins` gives each medium's own first second.
QList<Heard> edlHeard(const QByteArray &document, const QHash<QString, double> &origins, double sequenceStart)
{
    static const QRegularExpression event(
        u"^(\\d{3,})\\s+(\\S+)\\s+(\\S+)\\s+C\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*$"_s);
    const QStringList lines = QString::fromUtf8(document).split(u'\n');
    QList<Heard> heard;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto match = event.match(lines[k].trimmed());
        if (!match.hasMatch())
            continue;
        const double recordIn = timecodeSeconds(match.captured(6));
        if (match.captured(3) == u"V"_s)
            continue;
        QString clip, file;
        for (qsizetype j = k + 1; j < lines.size() && !event.match(lines[j].trimmed()).hasMatch(); ++j) {
            if (lines[j].startsWith(u"* FROM CLIP NAME:"_s))
                clip = lines[j].mid(17).trimmed();
            if (lines[j].startsWith(u"* SOURCE FILE:"_s))
                file = lines[j].mid(14).trimmed();
        }
        Heard one;
        one.medium = withoutExtension(file.isEmpty() ? clip : file);
        one.from = recordIn;
        one.to = timecodeSeconds(match.captured(7));
        one.in = timecodeSeconds(match.captured(4)) - origins.value(one.medium);
        heard.append(one);
    }
    for (Heard &one : heard) {
        one.from = std::round((one.from - sequenceStart) * rate);
        one.to = std::round((one.to - sequenceStart) * rate);
    }
    return heard;
}

QString described(const QList<Heard> &heard)
{
    QStringList lines;
    for (const Heard &one : heard) {
        QString line = u"%1 ch%2 %3..%4 from %5 s"_s.arg(one.medium)
                           .arg(one.channel)
                           .arg(one.from)
                           .arg(one.to)
                           .arg(one.in);
        for (const auto &[at, db] : one.level)
            line += u" [%1: %2 dB]"_s.arg(at).arg(db, 0, 'f', 1);
        lines.append(line);
    }
    return lines.join(u"\n"_s);
}

// The media heard over a stretch of the story (frames), by what each piece names.
QSet<QString> mediaOver(const QList<Heard> &heard, double from, double to)
{
    QSet<QString> media;
    for (const Heard &one : heard)
        if (one.from < to && one.to > from)
            media.insert(one.medium);
    return media;
}

struct SavedStory
{
    QByteArray preview;                 // of the uploaded timeline
    QHash<QString, QByteArray> exports; // by "fcpxml", "premiere", "davinci", "edl"
    QHash<QString, QString> names;      // of the media, without extension, by their locators
};

} // namespace

class DevCloudSoundLayoutsTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    QHash<QString, SavedStory> saved_;

    // A fixture of sound-layouts/ uploaded once for the class over a tone of `seconds`, its story
    // following `transcript`, saved (no head or tail, at 25) in each export.
    void saveStory(const QString &fixture, double seconds, const QByteArray &transcript, SavedStory &out)
    {
        if (const auto known = saved_.constFind(fixture); known != saved_.cend()) {
            out = *known;
            return;
        }
        std::optional<SanitizedTimeline> sanitized;
        uploadTimelineAt(fixturePath(u"timelines/sound-layouts/"_s + fixture), seconds, u"Sound layouts"_s,
                         transcript, &sanitized);
        if (QTest::currentTestFailed())
            return;
        const QString storyId = story()[u"id"_s].toString();
        QVERIFY(!storyId.isEmpty());
        const QString query = u"buffer=0&fps=25&story_id=%1&xml_file_id=%2"_s.arg(storyId, xmlId_);
        const QList<std::pair<QString, std::pair<QString, QString>>> endpoints{
            {u"fcpxml"_s, {u"/export/narrative-fcpxml"_s, query}},
            {u"premiere"_s, {u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s}},
            {u"davinci"_s, {u"/export/narrative-xml"_s, query + u"&nle_target=davinci"_s}},
            {u"edl"_s, {u"/export/markers"_s, u"fps=25&format=edl&story_id="_s + storyId}}};
        for (const auto &[name, request] : endpoints) {
            const HttpResult reply = get(request.first, request.second);
            QCOMPARE(reply.status, 200);
            out.exports.insert(name, reply.body);
        }
        for (auto it = sanitized->locatorByAssetID.cbegin(); it != sanitized->locatorByAssetID.cend(); ++it)
            out.names.insert(it.key(), withoutExtension(tavlin::test::mediumNameOfLocator(it.value())));
        const HttpResult preview = cloud_->previewTimeline(token_, sanitized->xml);
        QCOMPARE(preview.status, 200);
        out.preview = preview.body;
        saved_.insert(fixture, out);
    }

    // What a saved story sounds, each piece where it stands on the uploaded sequence, in its
    // frames: the story plays `beats` (stretches of the sequence) one after the other; an edit
    // list names the sequence's own times, from its first at `sequenceStart` seconds.
    static QList<Heard> heardIn(const QString &format, const SavedStory &saved,
                                const QList<std::pair<double, double>> &beats, double sequenceStart,
                                const QHash<QString, double> &origins)
    {
        const QByteArray document = saved.exports.value(format);
        if (format == u"edl"_s)
            return edlHeard(document, origins, sequenceStart);
        QList<Heard> heard =
            format == u"fcpxml"_s ? fcpxmlHeard(document, saved.names) : xmemlHeard(document, saved.names);
        for (Heard &one : heard) {
            double story = 0;
            for (const auto &[from, to] : beats) {
                if (one.from < story + (to - from) || &to == &beats.back().second) {
                    const double shift = from - story;
                    one.from += shift;
                    one.to += shift;
                    for (auto &point : one.level)
                        point.first += shift;
                    break;
                }
                story += to - from;
            }
        }
        return heard;
    }

    // A row for each fixture of sound-layouts/ and each export of its story, and where `preview`,
    // one for the preview of the uploaded cut.
    static void rowsOfEveryExport(const QStringList &fixtures, bool preview = false)
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("format");
        for (const QString &fixture : fixtures) {
            if (preview)
                QTest::addRow("%s, previewed", qPrintable(fixture)) << fixture << u"preview"_s;
            for (const char *format : {"fcpxml", "premiere", "davinci", "edl"})
                QTest::addRow("%s, saved as %s", qPrintable(fixture), format)
                    << fixture << QString::fromLatin1(format);
        }
    }

private slots:
    void initTestCase() { startCloud(); }

    void eachSpeakerIsHeardFromTheirOwnMonoFile_data()
    {
        rowsOfEveryExport({u"recorder-mono-files-multicam-25.xml"_s,
                           u"recorder-mono-files-multicam-25.fcpxml"_s,
                           u"recorder-mono-files-mc-clip-25.fcpxml"_s},
                          true);
    }

    // Two speakers on a recorder written as a mono file a channel (lav 1, lav 2, boom, mix, one
    // time reference): the first speaker's answer cut on lav 1, the second's on lav 2, from 10 s
    // into the take. XMEML: the sound angle of a multicam, whose clip lays the four files on four
    // tracks, the items of the sequence naming the angle's track 1 and 2; FCPXML: sync clips of
    // the camera and the four files on lanes, the other roles switched off, or multicam clips whose
    // sound angle holds the four files, the others' roles switched off. The preview sounds
    // each speaker's own file, and a story of both answers saves each from it, from the second
    // the editor cut, in every export.
    void eachSpeakerIsHeardFromTheirOwnMonoFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, format);
        SavedStory saved;
        saveStory(
            fixture, 20,
            R"([{"start_time":2.0,"end_time":8.0,"text":"I came here in the spring.","speaker":"Anna"},)"
            R"({"start_time":12.0,"end_time":18.0,"text":"And I followed her a year later.","speaker":"Boris"}])",
            saved);
        if (QTest::currentTestFailed())
            return;
        if (format == u"preview"_s) {
            // What the preview of the uploaded cut sounds: each item the file of its speaker, a
            // file of one channel.
            QStringList previewed;
            for (const auto &value : QJsonDocument::fromJson(saved.preview).object()[u"clips"_s].toArray()) {
                const QJsonObject clip = value.toObject();
                if (clip[u"track_type"_s].toString() == u"audio"_s)
                    previewed.append(u"%1..%2 %3 ch%4"_s.arg(clip[u"start_frames"_s].toInteger())
                                         .arg(clip[u"end_frames"_s].toInteger())
                                         .arg(withoutExtension(clip[u"source_name"_s].toString()))
                                         .arg(clip[u"sourcetrack_index"_s].toInteger(1)));
            }
            QCOMPARE(previewed, (QStringList{u"0..250 T03_1_Lav-1 ch1"_s, u"250..500 T03_2_Lav-2 ch1"_s}));
            return;
        }

        const QHash<QString, double> origins{
            {u"T03_1_Lav-1"_s, 36000}, {u"T03_2_Lav-2"_s, 36000}, {u"A001_C003_Interview"_s, 36000}};
        const QList<Heard> heard = heardIn(format, saved, {{50, 200}, {300, 450}}, 3600, origins);
        const QString all = described(heard);
        // Each answer from its speaker's file alone, from the second of the take the editor cut
        // there (the take plays from 10 s at the sequence's first frame), its one channel.
        QVERIFY2(mediaOver(heard, 50, 200) == QSet<QString>{u"T03_1_Lav-1"_s}, qPrintable(all));
        QVERIFY2(mediaOver(heard, 300, 450) == QSet<QString>{u"T03_2_Lav-2"_s}, qPrintable(all));
        for (const Heard &one : heard) {
            QVERIFY2(std::abs(one.in - (10 + one.from / rate)) < 0.5 / rate, qPrintable(all));
            QVERIFY2(one.channel <= 1, qPrintable(all));
        }
    }

    void aSurroundBedKeepsEveryChannelAndItsDuck_data()
    {
        rowsOfEveryExport({u"bed-71-under-sync-clip-25.xml"_s, u"bed-71-under-sync-clip-25.fcpxml"_s});
    }

    // A 7.1 bed at 44.1 kHz opening a harbour interview at -20 dB, ducked to -30 dB from frame 50
    // to frame 62 of the cut, before the voice comes in at 3 s. FCPXML: an eight-channel clip on a lane of
    // the sync clip of camera and recorder; XMEML: eight linked mono items, one a speaker, each with the same
    // level keyframes. A story over the whole answer keeps the bed where it plays alone, on every channel of
    // the file, its duck where it was, and leaves it out from under the voice; the exports name the file at
    // its own rate.
    void aSurroundBedKeepsEveryChannelAndItsDuck()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, format);
        SavedStory saved;
        saveStory(
            fixture, 14,
            R"([{"start_time":0.2,"end_time":13.8,"text":"The boats come in at five.","speaker":"Harbour master"}])",
            saved);
        if (QTest::currentTestFailed())
            return;
        const QString bed = u"Harbour bed 7.1"_s;
        const QHash<QString, double> origins{
            {bed, 0}, {u"T07_Mix"_s, 36003}, {u"A001_C007_Harbour"_s, 36000}};
        const QByteArray &document = saved.exports.value(format);
        const QList<Heard> heard = heardIn(format, saved, {{5, 345}}, 0, origins);
        const QString all = described(heard);
        QList<Heard> beds;
        for (const Heard &one : heard)
            if (one.medium == bed)
                beds.append(one);
        // Where it plays alone, from the story's first frame to the voice's (3 s of the cut), 10 s
        // into the file at the sequence's first frame; under the voice, none of it.
        QVERIFY2(mediaOver(heard, 5, 75) == QSet<QString>{bed}, qPrintable(all));
        QVERIFY2(!mediaOver(heard, 75, 345).contains(bed), qPrintable(all));
        for (const Heard &one : beds) {
            QVERIFY2(one.from == 5 && one.to == 75, qPrintable(all));
            QVERIFY2(std::abs(one.in - (10 + one.from / rate)) < 0.5 / rate, qPrintable(all));
        }
        if (format == u"edl"_s)
            return;
        // Every channel: eight items a speaker, or the file whole (FCPXML: one clip, or a channel
        // source a channel).
        QSet<int> channels;
        for (const Heard &one : beds)
            channels.insert(one.channel);
        const bool whole = channels == QSet<int>{0};
        QVERIFY2(whole || channels == (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8}), qPrintable(all));
        QVERIFY2(whole || beds.size() == 8, qPrintable(all));
        // The level all told: the editor's on each XMEML item, which a reader mixes at a speaker's
        // share; a FCPXML channel source sounds apart, at that share of the level written.
        const double share = format == u"fcpxml"_s && !whole ? 20 * std::log10(8.0) : 0;
        for (const Heard &one : beds)
            for (const auto &[frame, expected] : {std::pair{25.0, -20.0}, std::pair{45.0, -20.0},
                                                  std::pair{56.0, -25.0}, std::pair{70.0, -30.0}})
                QVERIFY2(std::abs(one.decibelsAt(frame) + share - expected) < 0.6,
                         qPrintable(u"at frame %1:\n%2"_s.arg(frame).arg(all)));
        // The file's own sound rate.
        const QString bedRate = [&] {
            const QList<ReadElement> elements = readElements(document);
            for (qsizetype k = 0; k < elements.size(); ++k) {
                if (format == u"fcpxml"_s && elements[k].name == u"asset"_s &&
                    elements[k].attribute(u"audioChannels"_s) == u"8"_s)
                    return elements[k].attribute(u"audioRate"_s);
                if (format != u"fcpxml"_s && elements[k].name == u"file"_s &&
                    saved.names.value(childText(elements, k, u"pathurl"_s)) == bed)
                    for (qsizetype j = k + 1; j < elements.size() && elements[j].parent >= k; ++j)
                        if (elements[j].name == u"samplerate"_s)
                            return elements[j].text;
            }
            return QString();
        }();
        QCOMPARE(bedRate, u"44100"_s);
    }
};

TAVLIN_TEST(DevCloudSoundLayoutsTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudSoundLayoutsTest.moc"
