/*
 * Turns a timeline document into the media files it names and synthesises those files with ffmpeg,
 * so a test can hear which medium plays and when. referencedMedia parses FCPXML and XMEML in one
 * streaming pass; its list goes to writeMedia, directly or after inOtherUnicodeForm renames the
 * entries. A medium's position in that list picks its source tone, so the order must not change
 * between writing the files and looking for their tones. writeMedia and the frequency functions
 * have to agree on the same formula. copyTree and sharedTimelines stand apart and only touch
 * fixtures on disk.
 */
#include "FixtureRoadMedia.h"

#include "support/EditorPlays.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

// With 60 seconds in a cycle the second tones run from 250 to 3790 Hz, just under the source
// tones, which start at 4000 Hz. A longer cycle would run into them.
constexpr int secondsPerCycle = 60;

// "1001/30000s", "10s", "0s": seconds; 0 for anything else.
double rationalSeconds(QStringView text)
{
    if (!text.endsWith(u's'))
        return 0;
    text.chop(1);
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return text.toDouble();
    // "1001/30000s" gives about 0.0334. A zero or unreadable denominator gives 0 rather than a
    // division by zero.
    const double denominator = text.mid(slash + 1).toDouble();
    return denominator > 0 ? text.left(slash).toDouble() / denominator : 0;
}

// Takes both spellings of a rate: "44.1k" becomes 44100, rounded because the product may fall just
// short of a whole number, and "44100" is read as it is. Empty or unreadable text without the k
// falls back to 48000.
int sampleRateOf(QStringView text)
{
    if (text.endsWith(u'k'))
        return int(std::lround(text.chopped(1).toDouble() * 1000));
    const int rate = text.toInt();
    return rate > 0 ? rate : 48000;
}

QString fileNameOfLocator(const QString &locator)
{
    return tavlin::test::mediumNameOfLocator(locator);
}

// The container ffmpeg writes for a media file's extension.
QString containerOf(const QString &fileName)
{
    // Lower-cased so that "A.WAV" counts as wav. An extension not listed here, or none at all, is
    // written as mov.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"wav"_s || suffix == u"caf"_s)
        return suffix;
    if (suffix == u"mp4"_s || suffix == u"m4v"_s || suffix == u"m4a"_s)
        return u"mp4"_s;
    return u"mov"_s;
}

} // namespace

// hasSequence must not be null and is only ever set to true, so the caller initialises it to
// false. A file that cannot be opened gives an empty list and leaves it untouched.
QList<ReferencedMedia> referencedMedia(const QString &path, bool *hasSequence)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QHash<QString, ReferencedMedia> byName;
    // The hash has no order of its own; this list keeps the order of first mention.
    QStringList names;
    ReferencedMedia asset;
    bool inAsset = false;
    // Names of the elements open at this point, the current one last. Its size is the depth that
    // the XMEML branches measure against.
    QStringList open;
    // Merges repeated mentions of one file: the greatest length and the longest stream list win,
    // sound counts if one mention has it, and the last sample rate stands. Entries without a name
    // are dropped, such as an XMEML file element that only refers back by id.
    auto keep = [&](const ReferencedMedia &media) {
        if (media.fileName.isEmpty())
            return;
        ReferencedMedia &kept = byName[media.fileName];
        // The lookup above inserts a blank entry for a new name, so an empty fileName means first
        // mention.
        if (kept.fileName.isEmpty())
            names.append(media.fileName);
        kept.fileName = media.fileName;
        kept.seconds = std::max(kept.seconds, media.seconds);
        kept.channels = std::max(kept.channels, media.channels);
        kept.sampleRate = media.sampleRate;
        kept.audio = kept.audio || media.audio;
        if (media.streams.size() > kept.streams.size())
            kept.streams = media.streams;
    };
    // XMEML: the file element being read and its frame count and time base.
    ReferencedMedia xmemlFile;
    double frames = 0, timebase = 0;
    // Depth of the file element being read, or -1 outside one.
    int fileDepth = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            const auto attributes = xml.attributes();
            open.append(name.toString());
            if (name == u"sequence"_s)
                *hasSequence = true;
            if (name == u"asset"_s) {
                inAsset = true;
                asset = {};
                asset.seconds = rationalSeconds(attributes.value(u"duration"_s));
                // Read before the sources, which divide this count: 4 channels over 4 sources give
                // four mono streams, while 4 over 3 do not divide and leave streams empty, meaning
                // one stream.
                if (attributes.hasAttribute(u"audioChannels"_s))
                    asset.channels = std::max(1, attributes.value(u"audioChannels"_s).toInt());
                // Several audio sources share the asset's channels, as a camera's mono tracks do.
                if (const int sources = attributes.value(u"audioSources"_s).toInt();
                    sources > 1 && asset.channels % sources == 0)
                    asset.streams = QList<int>(sources, asset.channels / sources);
                if (attributes.hasAttribute(u"audioRate"_s))
                    asset.sampleRate = sampleRateOf(attributes.value(u"audioRate"_s));
                asset.audio = attributes.value(u"hasAudio"_s) == u"1"_s;
                if (attributes.hasAttribute(u"src"_s))
                    asset.fileName = fileNameOfLocator(attributes.value(u"src"_s).toString());
            } else if (name == u"media-rep"_s && inAsset && asset.fileName.isEmpty()) {
                // Reached only while the asset has no name, so a src on the asset itself wins,
                // then the first media-rep that gives one.
                asset.fileName = fileNameOfLocator(attributes.value(u"src"_s).toString());
            } else if (name == u"file"_s && fileDepth < 0) {
                fileDepth = int(open.size());
                xmemlFile = {};
                frames = timebase = 0;
            } else if (fileDepth > 0) {
                const QString parent = open.size() >= 2 ? open.at(open.size() - 2) : QString();
                // 1 for a direct child of the file element, 2 for a grandchild. This keeps out
                // namesakes further down: the timebase of a rate inside a timecode element sits at
                // depth 3 and must not replace the file's own.
                const int depth = int(open.size()) - fileDepth;
                if (name == u"pathurl"_s && depth == 1)
                    xmemlFile.fileName = fileNameOfLocator(xml.readElementText());
                else if (name == u"duration"_s && depth == 1)
                    frames = xml.readElementText().toDouble();
                else if (name == u"timebase"_s && depth == 2 && parent == u"rate"_s)
                    timebase = xml.readElementText().toDouble();
                else if (name == u"samplerate"_s)
                    xmemlFile.sampleRate = sampleRateOf(xml.readElementText());
                else if (name == u"audio"_s && depth == 2 && parent == u"media"_s)
                    xmemlFile.audio = true;
                else if (name == u"channelcount"_s) {
                    // An audio element for each stream of the file, its channels numbered across them.
                    xmemlFile.streams.append(std::max(1, xml.readElementText().toInt()));
                    // Summed afresh at each channelcount: two audio elements of one channel give
                    // streams {1, 1} and 2 channels.
                    xmemlFile.channels = 0;
                    for (const int channels : std::as_const(xmemlFile.streams))
                        xmemlFile.channels += channels;
                }
                // readElementText stops on the element's own end tag, so the main loop never sees
                // that end. Without this removal the stack would stay one too deep and the end of
                // the file element would not match fileDepth.
                if (xml.tokenType() == QXmlStreamReader::EndElement)
                    open.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"asset"_s && inAsset) {
                inAsset = false;
                keep(asset);
            } else if (name == u"file"_s && int(open.size()) == fileDepth) {
                fileDepth = -1;
                // 1440 frames at a timebase of 24 make 60 seconds. This waits for the end tag
                // because duration and rate may come in either order.
                xmemlFile.seconds = timebase > 0 ? frames / timebase : 0;
                keep(xmemlFile);
            }
            if (!open.isEmpty())
                open.removeLast();
        }
    }
    QList<ReferencedMedia> media;
    for (const QString &name : std::as_const(names))
        media.append(byName.value(name));
    return media;
}

// writeMedia spells out the same 250 and 60 in its filter expression; change both together.
// Seconds 0 and 60 both give 250 Hz.
double secondToneFrequency(int second)
{
    // 60 Hz apart: well clear of each other in a window of a sixth of a second.
    return 250.0 + 60.0 * (second % secondsPerCycle);
}

// Does not wrap, so each index has its own tone: index 3 sounds at 4270 Hz.
double sourceToneFrequency(int source)
{
    return 4000.0 + 90.0 * source;
}

// The tones of the cycle's seconds come first, so the tone of source k is at index 60 + k.
QList<double> mediaToneFrequencies(qsizetype count)
{
    QList<double> frequencies;
    for (int second = 0; second < secondsPerCycle; ++second)
        frequencies.append(secondToneFrequency(second));
    for (int source = 0; source < count; ++source)
        frequencies.append(sourceToneFrequency(source));
    return frequencies;
}

bool writeMedia(const QString &folder, const QList<ReferencedMedia> &media)
{
    QStringList inputs;
    QStringList outputs;
    // Numbers the ffmpeg inputs across all media, as -map expects. A medium with two audio streams
    // takes two numbers, so this is not the medium's index.
    int input = 0;
    for (qsizetype index = 0; index < media.size(); ++index) {
        const ReferencedMedia &item = media.at(index);
        // An unknown length of 0 becomes one second, and media over a quarter of an hour are cut
        // to 900 seconds.
        const QString seconds = QString::number(std::clamp(item.seconds, 1.0, 900.0), 'f', 3);
        const QString container = containerOf(item.fileName);
        if (!item.audio) {
            outputs << u"-map"_s << QString::number(input++);
            inputs << u"-f"_s << u"lavfi"_s << u"-i"_s << u"color=c=black:s=64x36:r=10:d=%1"_s.arg(seconds);
            // The format is given explicitly, so a soundless medium named .wav still gets a mov
            // container that can hold the picture.
            outputs << u"-c:v"_s << u"mpeg4"_s << u"-f"_s << (container == u"mp4"_s ? container : u"mov"_s);
        } else {
            // No commas: they would part the filter graph.
            const QString tones = u"0.12*sin(2*PI*t*(250+60*(floor(t)-%1*floor(t/%1))))+0.12*sin(2*PI*t*%2)"_s
                                      .arg(secondsPerCycle)
                                      .arg(sourceToneFrequency(int(index)));
            // The sound repeats exactly after a cycle: longer media loop one cycle, which costs far
            // less than evaluating every sample.
            // Every channel sounds the tones itself: a mono source spread over more channels by the
            // encoder would leave some of them silent (four channels hold it in the centre alone).
            // The tones are worked out once and copied into each channel, which writes the very
            // samples (and layout) of working them out for every channel at a fraction of the cost.
            for (const int count : item.streams.isEmpty() ? QList<int>{item.channels} : item.streams) {
                QString source =
                    u"aevalsrc=%1:s=%2:d=%3"_s.arg(tones)
                        .arg(item.sampleRate)
                        .arg(item.seconds > secondsPerCycle ? QString::number(secondsPerCycle) : seconds);
                // All tones are whole numbers of hertz, so a minute ends on a full period and the
                // loop joins without a click. The loop is endless, hence the trim: a 90-second
                // medium evaluates 60 seconds and is cut at 90.000. The loop size counts samples,
                // 2,880,000 at 48000 Hz.
                if (item.seconds > secondsPerCycle)
                    source +=
                        u",aloop=loop=-1:size=%1,atrim=duration=%2"_s.arg(item.sampleRate * secondsPerCycle)
                            .arg(seconds);
                if (count > 1) {
                    QString channels;
                    for (int channel = 0; channel < count; ++channel)
                        channels += u"[c%1]"_s.arg(channel);
                    // For two channels this appends ",asplit=2[c0][c1];[c0][c1]amerge=inputs=2".
                    source += u",asplit=%1%2;%2amerge=inputs=%1"_s.arg(count).arg(channels);
                }
                inputs << u"-f"_s << u"lavfi"_s << u"-i"_s << source;
                outputs << u"-map"_s << QString::number(input++);
            }
            outputs << u"-c:a"_s << (container == u"mp4"_s ? u"alac"_s : u"pcm_s16le"_s) << u"-f"_s
                    << container;
        }
        // ffmpeg applies output options to the next output path, so the path must follow this
        // medium's maps and codecs.
        outputs << QDir(folder).filePath(item.fileName);
    }
    // All inputs go before the first output, which is why the two lists are gathered separately.
    // With no media nothing is run and the result is true.
    return media.isEmpty() || runBuiltFFmpeg(inputs + outputs);
}

QList<ReferencedMedia> inOtherUnicodeForm(QList<ReferencedMedia> media)
{
    for (ReferencedMedia &medium : media) {
        const QString composed = medium.fileName.normalized(QString::NormalizationForm_C);
        // Plain ASCII names are the same in both forms and stay as they are.
        medium.fileName =
            medium.fileName == composed ? medium.fileName.normalized(QString::NormalizationForm_D) : composed;
    }
    return media;
}

bool copyTree(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    // QFile::copy does not overwrite, so an existing target makes the copy fail, here and in the
    // loop below.
    if (source.isFile())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry);
        // Stops at the first failure and leaves what was already copied in place.
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(entry, target))
            return false;
    }
    return true;
}

QStringList sharedTimelines()
{
    QStringList found;
    const QString root = test::sharedFixturesDir() + u"/timelines"_s;
    for (const auto &[folder, pattern] :
         {std::pair{u"fcpxml"_s, u"*.fcpxml"_s}, std::pair{u"fcpxmld"_s, u"*.fcpxmld"_s},
          std::pair{u"xmeml"_s, u"*.xml"_s}}) {
        const QDir dir(root + u'/' + folder);
        // Directories are listed too because an fcpxmld export is a bundle, not a single file.
        // Sorting by name keeps the order the same from run to run.
        for (const QString &name :
             dir.entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            found.append(folder + u'/' + name);
    }
    return found;
}

} // namespace tavlin::test
