// Timelines of the shapes editors write, taken from the file to the mixed sound the way the
// application takes them: cleaned of local locators, read by the stand-in service's preview, planned
// into mixdown clips, resolved back to the local media and mixed by the real engine. Every source
// says where it is: each second n of tone k is a sine of its own frequency, so the mix shows which
// source, which second of it and which channel the timeline puts at each point.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "TimelineMixing.h"
#include "api/GeneratedAPITimeline.h"
#include "api/operations/TimelineXMLOperations.h"
#include "core/JSONValue.h"
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalAudioMixdownCoordinator.h"
#include "media/LocalMediaResolver.h"
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelineSanitizer.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace timeline_shapes_mixdown_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// Sample rate of what decodeMono returns here: the checks turn seconds into sample indexes with
// it, so a point at 1.5 s is sample 1.5 * analysisRate.
constexpr int analysisRate = mixAnalysisRate;
// Length of each generated recording. The frequency tables run over seconds 0 to 7, so a row's
// pieces must stay within 8 s of their source; the fast XMEML clip reads up to exactly 8.
constexpr int longestSource = 8; // seconds

// Tone 0 runs from 250 Hz in second 0 to 1020 Hz in second 7, and tone 1 starts at 1150 Hz, so the
// ranges of two tones never meet. Tone 1 in second 3 is 250 + 330 + 900 = 1480 Hz. aevalTone
// writes the same formula into the files, and the two must change together.
double toneFrequency(int tone, int second)
{
    // Tones 900 Hz apart, seconds 110 Hz apart: no two (tone, second) pairs closer than 130 Hz.
    return 250.0 + 110.0 * second + 900.0 * tone;
}

// One medium of a row: its file name (the suffix picks the container), rate, channels and tones.
struct Medium
{
    // Also the name the file gets in the row's folder, so spaces or capitals in it reach the
    // timeline's URLs.
    QString fileName;
    int sampleRate = 48000;
    // Ignored by writeMedium when rightTone is set, because two expressions already give two
    // channels.
    int channels = 2;
    int tone = 0;
    // At -1 there is no second tone, and a clip's channel then makes no difference to the tone
    // expected.
    int rightTone = -1; // a stereo source whose right channel carries a tone of its own
};

// A stretch of the timeline that plays one medium from a point of it, in seconds.
struct Piece
{
    // Counted from the start of the mix, not in sequence timecode: a clip at offset 3600s in a
    // sequence that starts at 3600s has at = 0.
    double at = 0;
    double length = 0;
    // Index into Row::media, which is also the number in the document's "{n}" placeholder.
    int medium = 0;
    // Counted from the first sample of the file. With an asset that starts at 3600s, a clip with
    // start 3602s has in = 2.
    double in = 0;
    // 1 or 2 picks the left or right channel of the source, which matters where the medium has a
    // rightTone.
    int channel = 0;  // 0: every channel
    double speed = 1; // seconds of the source per second of the timeline
};

// One data row: the files to generate, the timeline over them, and the sound expected, worked out
// by hand from that timeline rather than by the code under test.
struct Row
{
    // The order is binding: the medium at index n fills the placeholder "{n}", and pieces refer to
    // it by the same index.
    QList<Medium> media;
    QString timelineName; // ".fcpxml", ".fcpxmld" or ".xml"
    QString document;     // "{0}", "{1}": the media's file URLs
    // Pieces may overlap, and then the tones of both are expected together. A stretch that no
    // piece covers is expected to be silent.
    QList<Piece> pieces;
    // Length expected of the mixed file, in seconds from the start of the sequence.
    double duration = 0;
};

// The ffmpeg expression for one channel, with the frequencies of toneFrequency: floor(t) is the
// second, so the pitch rises by 110 Hz on each whole second.
QString aevalTone(int tone)
{
    // The frequencies are whole numbers, so at a whole second both the old and the new sine have
    // completed whole cycles. The step falls on a zero crossing and makes no click that would
    // spread over other frequencies.
    return u"0.25*sin(2*PI*t*(%1+110*floor(t)))"_s.arg(250 + 900 * tone);
}

// Generates the recording with the build's ffmpeg. The result is false when ffmpeg fails, and
// callers must check it, or a later step would fail for a reason that is hard to trace.
bool writeMedium(const QString &path, const Medium &medium)
{
    const bool distinct = medium.rightTone >= 0;
    // aevalsrc separates the expressions of its channels with "|", so two tones give a stereo
    // source with a different sine on each side.
    const QString expression =
        distinct ? aevalTone(medium.tone) + u'|' + aevalTone(medium.rightTone) : aevalTone(medium.tone);
    QStringList arguments{
        u"-f"_s, u"lavfi"_s, u"-i"_s,
        u"aevalsrc=%1:s=%2:d=%3"_s.arg(expression).arg(medium.sampleRate).arg(longestSource)};
    // A single expression makes one channel, which -ac widens to the count asked for. With two
    // tones the option is left out, since the expressions already fix the count.
    if (!distinct)
        arguments << u"-ac"_s << QString::number(medium.channels);
    // The comparison is case-sensitive: "WAV" and "wav" both fall to the last branch, where ffmpeg
    // takes the container from the file name. The other two name their container outright.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == u"m4a"_s)
        arguments << u"-c:a"_s << u"aac"_s << u"-b:a"_s << u"192k"_s << u"-f"_s << u"mp4"_s;
    else if (suffix == u"mov"_s)
        arguments << u"-c:a"_s << u"pcm_s16le"_s << u"-f"_s << u"mov"_s;
    else
        arguments << u"-c:a"_s << u"pcm_s16le"_s;
    // The path goes last because ffmpeg applies the options before an output to that output.
    return runBuiltFFmpeg(arguments << path);
}

// Wraps a spine in a whole document. The resources go in beside format r1, so a row can add a
// multicam there as well as assets, and the sequence attributes carry tcStart and duration, which
// differ from row to row.
QString fcpxml(const QString &version, const QString &frameDuration, const QString &resources,
               const QString &sequenceAttributes, const QString &spine)
{
    // All five strings are replaced in one arg call, in a single pass, so text inserted for one
    // marker is not searched for the next. The "{0}" placeholders survive until the test knows the
    // files' paths.
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="%1"><resources>
<format id="r1" frameDuration="%2" width="1920" height="1080"/>%3</resources>
<library><event name="Shapes"><project name="Shape"><sequence format="r1" %4><spine>%5</spine></sequence>
</project></event></library></fcpxml>)"_s.arg(version, frameDuration, resources, sequenceAttributes, spine);
}

// An asset whose media is given inline (1.8) or as a media representation (1.9 and later).
QString asset(const QString &id, int medium, int channels, int rate, const QString &start, bool mediaRep)
{
    // The two-string arg call fills %1 and %2 at once, and the later ones take the lowest marker
    // left: %3 the length, %4 the channels, %5 the rate. Reordering the calls would swap values
    // silently.
    const QString head =
        u"<asset id=\"%1\" name=\"%1\" start=\"%2\" duration=\"%3s\" hasVideo=\"0\" hasAudio=\"1\" "
        u"audioSources=\"1\" audioChannels=\"%4\" audioRate=\"%5\""_s.arg(id, start)
            .arg(longestSource)
            .arg(channels)
            .arg(rate);
    // The braces stay in the text: medium 0 gives src="{0}", which the test later replaces with
    // the file's URL.
    if (!mediaRep)
        return head + u" src=\"{%1}\"/>"_s.arg(medium);
    // Here the head is left open on purpose, so that the tag is closed before the nested
    // media-rep.
    return head + u"><media-rep kind=\"original-media\" src=\"{%1}\"/></asset>"_s.arg(medium);
}

// The full description of a source. It may stand once in a document; later clips of the same
// source refer to it by a bare file element with the same id. The frames are NTSC at 30, so 210 of
// them are 7.007 s, within the 8 s recorded.
QString xmemlFile(const QString &id, const QString &name, int medium, int frames)
{
    // %1 and %2 are filled together, then %3 becomes the medium's placeholder number and %4 the
    // length in frames.
    return u"<file "
           u"id=\"%1\"><name>%2</name><pathurl>{%3}</pathurl><rate><timebase>30</timebase><ntsc>TRUE</ntsc>"
           u"</rate><duration>%4</duration><media><audio><samplecharacteristics><samplerate>48000</"
           u"samplerate>"
           u"<depth>16</depth></samplecharacteristics><channelcount>2</channelcount></audio></media></file>"_s
               .arg(id, name)
               .arg(medium)
               .arg(frames);
}

// Start and end are frames of the timeline, in and out frames of the source, and track is the
// source's channel counted from 1. For 0, 60, 30, 90 the clip lasts 60 frames and starts 30 frames
// into its source.
QString xmemlClip(const QString &id, int start, int end, int in, int out, const QString &file, int track)
{
    // The file element goes in as %6 before the track fills %7. That is fine because the element
    // is already complete and holds no marker of its own.
    return u"<clipitem "
           u"id=\"%1\"><name>%1</name><enabled>TRUE</enabled><start>%2</start><end>%3</end><in>%4</in>"
           u"<out>%5</out>%6<sourcetrack><mediatype>audio</mediatype><trackindex>%7</trackindex></"
           u"sourcetrack>"
           u"</clipitem>"_s.arg(id)
               .arg(start)
               .arg(end)
               .arg(in)
               .arg(out)
               .arg(file)
               .arg(track);
}

QString ntsc(double frames30)
{
    // Twelve significant digits keep the rounding far below one sample.
    return QString::number(frames30 * 1.001 / 30.0, 'g', 12);
}

// An interview cut at 25p: the host's question and follow-up from channel 2 of the sound recorder,
// the guest's answer from channel 3 of the camera's four. "{0}" is the recorder's file, "{1}" the
// camera's. Host question 1.48 to 3.6 s of the recorder, answer 0.48 to 3.32 s of the camera,
// follow-up 5.24 to 6.88 s of the recorder; 6.6 s in all.
QString interviewFcpxml()
{
    // Source times come from start minus the asset's own start. The answer begins at 90012/25 =
    // 3600.48 s, and its asset at 3600 s, hence 0.48 s into the camera's file. In the mix the
    // three clips meet at 53/25 = 2.12 s and 124/25 = 4.96 s.
    return uR"fcpxml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>

<fcpxml version="1.11">
    <resources>
        <format id="r1" name="FFVideoFormat1080p25" frameDuration="100/2500s" width="1920" height="1080" colorSpace="1-1-1 (Rec. 709)"/>
        <asset id="r2" name="ZOOM0004_Tr1-2" uid="6C1E0F7D2B3A4C5D8E9F0A1B2C3D4E5F" start="0s" duration="8s" hasAudio="1" audioSources="1" audioChannels="2" audioRate="48000">
            <media-rep kind="original-media" sig="6C1E0F7D2B3A4C5D8E9F0A1B2C3D4E5F" src="{0}"/>
        </asset>
        <asset id="r3" name="A001_C003_0714XY" uid="F3B2A1908E7D6C5B4A39281706F5E4D3" start="3600s" duration="8s" hasVideo="1" format="r1" videoSources="1" hasAudio="1" audioSources="1" audioChannels="4" audioRate="48000">
            <media-rep kind="original-media" sig="F3B2A1908E7D6C5B4A39281706F5E4D3" src="{1}"/>
        </asset>
    </resources>
    <library>
        <event name="Interview Vasilyeva">
            <project name="Interview Vasilyeva — rough cut" uid="0D6B7C4E-2F31-4A8B-9C5D-1E2F3A4B5C6D" modDate="2026-11-14 18:22:07 +0300">
                <sequence format="r1" duration="165/25s" tcStart="0s" tcFormat="NDF" audioLayout="stereo" audioRate="48k">
                    <spine>
                        <asset-clip ref="r2" offset="0s" name="Host question" start="37/25s" duration="53/25s" audioRole="dialogue">
                            <audio-channel-source srcCh="2" role="dialogue.host"/>
                        </asset-clip>
                        <asset-clip ref="r3" offset="53/25s" name="Guest answer" start="90012/25s" duration="71/25s" tcFormat="NDF" audioRole="dialogue">
                            <audio-channel-source srcCh="3" role="dialogue.guest"/>
                        </asset-clip>
                        <asset-clip ref="r2" offset="124/25s" name="Host follow-up" start="131/25s" duration="41/25s" audioRole="dialogue">
                            <audio-channel-source srcCh="2" role="dialogue.host"/>
                        </asset-clip>
                    </spine>
                </sequence>
            </project>
        </event>
    </library>
</fcpxml>
)fcpxml"_s;
}

// The same cut as an XMEML 5 sequence at 25: one mono track per picked channel.
QString interviewXmeml()
{
    // Repeated for the sequence, clips and files, since XMEML gives its times as frame counts,
    // which need a rate to mean anything. At 25 a frame is 0.04 s.
    const auto rate = u"<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>"_s;
    // Builds a full file element. The duration of 200 frames is the 8 s that writeMedium
    // generates.
    const auto file = [&](const QString &id, const QString &name, int medium, int channels, bool video,
                          const QString &timecode) {
        // %4 stands twice in the text and takes the rate both times. Rate, timecode and video go
        // in with one call, so the channel count is left as the only marker, %7.
        return u"<file id=\"%1\"><name>%2</name><pathurl>{%3}</pathurl>%4<duration>200</duration>"
               u"<timecode>%4<string>%5</string><displayformat>NDF</displayformat></timecode><media>%6"
               u"<audio><samplecharacteristics><depth>16</depth><samplerate>48000</samplerate>"
               u"</samplecharacteristics><channelcount>%7</channelcount></audio></media></file>"_s
                   .arg(id, name)
                   .arg(medium)
                   .arg(rate, timecode,
                        video ? u"<video><samplecharacteristics>%1<width>1920</width><height>1080</height>"
                                u"</samplecharacteristics></video>"_s.arg(rate)
                              : QString())
                   .arg(channels);
    };
    // The channel is the source's track index: 2 for the host and 3 for the guest, which the
    // bad-media rows rely on when a file has too few channels.
    const auto clip = [&](const QString &id, const QString &name, int start, int end, int in, int out,
                          const QString &fileElement, int channel) {
        // Nine markers are the most that single digits allow. The file element is complete when it
        // is inserted as %8, so the last call can only meet %9.
        return u"<clipitem id=\"%1\"><name>%2</name><enabled>TRUE</enabled><duration>200</duration>%3"
               u"<start>%4</start><end>%5</end><in>%6</in><out>%7</out>%8<sourcetrack>"
               u"<mediatype>audio</mediatype><trackindex>%9</trackindex></sourcetrack></clipitem>"_s
                   .arg(id, name, rate)
                   .arg(start)
                   .arg(end)
                   .arg(in)
                   .arg(out)
                   .arg(fileElement)
                   .arg(channel);
    };
    // Media 0 and 1 give the placeholders "{0}" and "{1}", in the same order as in the FCPXML, so
    // one media list serves both documents.
    const QString recorder = file(u"file-1"_s, u"ZOOM0004_Tr1-2.WAV"_s, 0, 2, false, u"00:00:00:00"_s);
    const QString camera = file(u"file-2"_s, u"A001_C003_0714XY.mov"_s, 1, 4, true, u"01:00:00:00"_s);
    // Frames match the FCPXML's seconds: in 37 to out 90 is 1.48 to 3.6 s. The guest's in point of
    // 12 is counted from the start of the file, not from its 01:00:00:00 timecode. The follow-up
    // names file-1 by id alone, so it must stay after the clip that describes the file.
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="5">
<sequence id="sequence-1"><name>Interview Vasilyeva — rough cut</name><duration>165</duration>%1
<timecode>%1<string>00:00:00:00</string><frame>0</frame><displayformat>NDF</displayformat></timecode>
<media><audio><format><samplecharacteristics><depth>16</depth><samplerate>48000</samplerate></samplecharacteristics></format>
<track>%2%3</track>
<track>%4</track>
</audio></media></sequence>
</xmeml>
)"_s.arg(rate, clip(u"clipitem-1"_s, u"Host question"_s, 0, 53, 37, 90, recorder, 2),
         clip(u"clipitem-3"_s, u"Host follow-up"_s, 124, 165, 131, 172, u"<file id=\"file-1\"/>"_s, 2),
         clip(u"clipitem-2"_s, u"Guest answer"_s, 53, 124, 12, 83, camera, 3));
}

// What the file found under a medium's name is instead of the recording that was edited.
enum class Spoiled {
    mono,           // a mono file where the timeline says stereo
    twoChannels,    // two channels where it says four
    endsInside,     // the last seconds missing: it ends inside a clip
    endsBefore,     // it ends before a clip's in point
    pictureOnly,    // a picture-only QuickTime
    jpeg,           // a JPEG under the medium's name
    text,           // a text file under the medium's name
    empty,          // zero bytes
    noIndex,        // a QuickTime copied off its card before the recording ended
    headerPromises, // a WAV whose header promises more samples than follow
    otherRate,      // 44.1 kHz where the timeline says 48 kHz
};

// One damaged file in an otherwise correct cut. A row expects either a refusal, with code set, or
// a mix, with silentFor listing the files that fell silent; the test takes its branch from whether
// code is empty.
struct BadMediumRow
{
    QString timelineName; // ".fcpxml" or ".xml"
    // Index into the test's media list; the other file is generated as it should be.
    int medium = 0;       // 0: the recorder, 1: the camera
    Spoiled spoiled = Spoiled::mono;
    QString code;          // the engine's refusal; empty when it mixes
    // Names without folders, in the order the engine reports them, and empty when nothing is
    // silent.
    QStringList silentFor; // the file names a mix says it is silent for
};

// Puts the spoiled file at the path in place of the proper recording. The result is false if it
// could not be made, so that a failed preparation is not mistaken for the engine's behaviour.
bool spoil(const QString &path, const Medium &medium, Spoiled spoiled)
{
    const auto cut = [&](double seconds) {
        // A 16-bit PCM file keeps its header and the first seconds of its samples.
        QFile::remove(path);
        // The whole recording is written first, so its header states 8 s; cutting the file
        // afterwards leaves that statement in place.
        if (!writeMedium(path, medium))
            return false;
        // Whatever is not samples counts as header. The stereo recorder holds 8 * 48000 * 2 * 2 =
        // 1536000 bytes of samples, and the rest of the file's size is header. This holds for
        // 16-bit PCM that ends with its samples, as the WAV does.
        const qint64 header =
            QFileInfo(path).size() - qint64(longestSource) * medium.sampleRate * 2 * medium.channels;
        // Whole samples are counted before multiplying by the bytes of all channels, so the cut
        // never splits a sample between channels. For 3 s of stereo it keeps 576000 bytes after
        // the header.
        return QFile::resize(path, header + qint64(seconds * medium.sampleRate) * 2 * medium.channels);
    };
    QFile::remove(path);
    switch (spoiled) {
    case Spoiled::mono:
        // Leaving out the last field resets rightTone to -1. Copying the recorder's second tone
        // would make two channels again, whatever the count says.
        return writeMedium(path, {medium.fileName, medium.sampleRate, 1, medium.tone});
    case Spoiled::twoChannels:
        return writeMedium(path, {medium.fileName, medium.sampleRate, 2, medium.tone});
    case Spoiled::endsInside:
        // 3 s lies inside the question, which takes 1.48 to 3.6 s of the recorder.
        return cut(3.0);
    case Spoiled::endsBefore:
    case Spoiled::headerPromises:
        // Both cases give the same file. It ends at 4 s, after the question but before the
        // follow-up's in point of 5.24 s, and its header still states 8 s.
        return cut(4.0);
    case Spoiled::pictureOnly:
        // A valid file of the right length with no audio stream, which the rows expect to be
        // played as silence rather than refused.
        return runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=gray:s=64x36:r=25:d=8"_s, u"-c:v"_s,
                               u"mpeg4"_s, u"-f"_s, u"mov"_s, path});
    case Spoiled::jpeg:
        // The format is named because the path ends in .mov, from which ffmpeg would otherwise
        // choose a QuickTime container.
        return runBuiltFFmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=red:s=16x16:d=1"_s, u"-frames:v"_s,
                               u"1"_s, u"-f"_s, u"image2"_s, path});
    case Spoiled::text: {
        // The file is flushed and closed when this object goes out of scope at the return.
        QFile notes(path);
        return notes.open(QIODevice::WriteOnly) &&
               notes.write("Vasilyeva interview, card 2: see the log\n") > 0;
    }
    case Spoiled::empty: {
        // Opening for writing is enough to create the file with no bytes in it.
        QFile nothing(path);
        return nothing.open(QIODevice::WriteOnly);
    }
    case Spoiled::noIndex:
        // ffmpeg writes a QuickTime file's index after the samples by default, so dropping the
        // second half removes the index and leaves samples that nothing describes.
        return writeMedium(path, medium) && QFile::resize(path, QFileInfo(path).size() / 2);
    case Spoiled::otherRate:
        // Unlike the mono case, this one keeps rightTone, so the channel the host's clips take
        // still has its tone and the rate is the one difference.
        return writeMedium(path, {medium.fileName, 44100, medium.channels, medium.tone, medium.rightTone});
    }
    // Each enumerator returns inside the switch; this covers a value outside them, and one added
    // without a case.
    return false;
}

} // namespace
} // namespace timeline_shapes_mixdown_test

// The macro specialises a Qt template, so it has to stand at global scope. That is why the test's
// namespace closes above and opens again below. The declarations come before the class that stores
// these types in test data.
Q_DECLARE_METATYPE(timeline_shapes_mixdown_test::Row)
Q_DECLARE_METATYPE(timeline_shapes_mixdown_test::BadMediumRow)

namespace timeline_shapes_mixdown_test {

// Both tests follow the same path: generate the media, fill their URLs into the document, clean
// it, have the service preview it, plan the clips, find the files again by asset id and mix them.
// The first measures what is heard in correct material, the second what the engine answers when
// one file is wrong. The service and its token are shared by the rows, while each row works in a
// folder of its own.
class TimelineShapesMixdownTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Fetched once after the service has started, and sent with each preview.
    QByteArray token_;
    // Parent of the rows' folders; what is left in it goes when the test object is destroyed.
    QTemporaryDir folder_;

private Q_SLOTS:
    // Qt Test runs this once before the first row, and if a check in it fails, the test functions
    // are not run.
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        // Checked here so that a missing ffmpeg shows as one clear failure instead of one per row.
        QVERIFY2(QFileInfo(builtFFmpegPath()).isExecutable(), "the build's ffmpeg is missing");
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        // The service has to be running before the token is asked for below.
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void mixesWhatTheTimelinePlays_data()
    {
        // The column name has to match the variable in QFETCH, which looks the value up by it.
        QTest::addColumn<Row>("row");
        // Tones 0 and 1 are kept for these two media in the rows below, so a wrong source shows as
        // a shift of 900 Hz.
        const Medium stereoA{u"a.wav"_s, 48000, 2, 0};
        const Medium monoB{u"b.wav"_s, 48000, 1, 1};

        // The pieces read at, length, medium, in. {2, 2, 1, 3} says that from 2 s, for 2 s, medium
        // 1 plays from its second 3: 1480 Hz, then 1590 Hz. A mix that ignored the in-points would
        // sound 1150 Hz there.
        QTest::newRow("FCPXML 1.8, asset src, cuts from in-points") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(u"1.8"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, false) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, false),
                   u"tcStart=\"0s\" duration=\"4s\" audioRate=\"48k\""_s,
                   uR"(<asset-clip ref="a" name="a1" offset="0s" start="1s" duration="2s"/>
<asset-clip ref="b" name="b1" offset="2s" start="3s" duration="2s"/>)"_s),
            {{0, 2, 0, 1}, {2, 2, 1, 3}},
            4};

        // The gap covers 1.6 to 2.6 s and has no piece, so silence is expected there. The first
        // clip starts at 0.6 s of its source, so the tone first steps 0.4 s into the mix, which
        // shows whether a fraction of a second is kept.
        QTest::newRow("FCPXML 1.11, media-rep, a gap, AAC in MP4")
            << Row{{{u"a.m4a"_s, 48000, 2, 0}},
                   u".fcpxml"_s,
                   fcpxml(u"1.11"_s, u"100/2500s"_s, asset(u"a"_s, 0, 2, 48000, u"0s"_s, true),
                          u"tcStart=\"0s\" duration=\"18/5s\""_s,
                          uR"(<asset-clip ref="a" name="a1" offset="0s" start="3/5s" duration="8/5s"/>
<gap name="Gap" offset="8/5s" start="3600s" duration="1s"/>
<asset-clip ref="a" name="a2" offset="13/5s" start="4s" duration="1s"/>)"_s),
                   {{0, 1.6, 0, 0.6}, {2.6, 1, 0, 4}},
                   3.6};

        // The editor does not play a disabled clip, so the service leaves it out of the preview
        // and the mix is silent where it stands.
        QTest::newRow("FCPXML 1.11, a disabled clip in the spine") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(u"1.11"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true),
                   u"tcStart=\"0s\" duration=\"3s\""_s,
                   uR"(<asset-clip ref="a" name="a1" offset="0s" start="1s" duration="1s"/>
<asset-clip ref="b" name="b1" offset="1s" start="2s" duration="1s" enabled="0"/>
<asset-clip ref="a" name="a2" offset="2s" start="4s" duration="1s"/>)"_s),
            {{0, 1, 0, 1}, {2, 1, 0, 4}},
            3};

        // Two origins are subtracted separately. The offset of 3602s less the sequence's 3600s
        // puts the second clip at 2 s, and its start of 3600s less the asset's 3600s gives in = 0.
        // The first clip's start of 3602s gives in = 2.
        QTest::newRow("FCPXML 1.10, sequence and asset from one hour, QuickTime")
            << Row{{{u"a.mov"_s, 48000, 2, 2}},
                   u".fcpxml"_s,
                   fcpxml(u"1.10"_s, u"100/2500s"_s, asset(u"a"_s, 0, 2, 48000, u"3600s"_s, true),
                          u"tcStart=\"3600s\" tcFormat=\"NDF\" duration=\"3s\""_s,
                          uR"(<asset-clip ref="a" name="a1" offset="3600s" start="3602s" duration="2s"/>
<asset-clip ref="a" name="a2" offset="3602s" start="3600s" duration="1s"/>)"_s),
                   {{0, 2, 0, 2}, {2, 1, 0, 0}},
                   3};

        // A connected clip's offset is in the time of its parent, which begins at the parent's
        // start of 1s. So offset 2s lands at 1 s in the mix and offset 3s at 2 s. From 2 to 2.6 s
        // all three sources sound at once.
        QTest::newRow("FCPXML 1.11, connected clips below and above") << Row{
            {stereoA, monoB, {u"c.wav"_s, 48000, 2, 2}},
            u".fcpxml"_s,
            fcpxml(u"1.11"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true) +
                       asset(u"c"_s, 2, 2, 48000, u"0s"_s, true),
                   u"tcStart=\"0s\" duration=\"4s\""_s,
                   uR"(<asset-clip ref="a" name="a1" offset="0s" start="1s" duration="4s">
<asset-clip ref="b" name="b1" lane="-1" offset="2s" start="2s" duration="8/5s"/>
<asset-clip ref="c" name="c1" lane="1" offset="3s" start="0s" duration="1s"/>
</asset-clip>)"_s),
            {{0, 4, 0, 1}, {1, 1.6, 1, 2}, {2, 1, 2, 0}},
            4};

        // 48048/24000 s is 48 frames of 1001/24000 s, or 2.002 s. Reading the times as whole 24
        // fps frames would move the second clip to 2 s.
        QTest::newRow("FCPXML 1.9, 23.976 fps rational times") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(
                u"1.9"_s, u"1001/24000s"_s,
                asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true),
                u"tcStart=\"0s\" duration=\"84084/24000s\""_s,
                uR"(<asset-clip ref="a" name="a1" offset="0s" start="24024/24000s" duration="48048/24000s"/>
<asset-clip ref="b" name="b1" offset="48048/24000s" start="72072/24000s" duration="36036/24000s"/>)"_s),
            {{0, 2.002, 0, 1.001}, {2.002, 1.5015, 1, 3.003}},
            3.5035};

        // The offset of the second clip less the sequence's tcStart is 60060/30000 = 2.002 s, the
        // length of the first, so the two meet without a gap. The second source is AAC, unlike the
        // first.
        QTest::newRow("FCPXML 1.12, 29.97 drop frame from one hour") << Row{
            {stereoA, {u"b.m4a"_s, 48000, 2, 1}},
            u".fcpxml"_s,
            fcpxml(
                u"1.12"_s, u"1001/30000s"_s,
                asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 2, 48000, u"0s"_s, true),
                u"tcStart=\"107892000/30000s\" tcFormat=\"DF\" duration=\"105105/30000s\""_s,
                uR"(<asset-clip ref="a" name="a1" offset="107892000/30000s" start="30030/30000s" duration="60060/30000s"/>
<asset-clip ref="b" name="b1" offset="107952060/30000s" start="0s" duration="45045/30000s"/>)"_s),
            {{0, 2.002, 0, 1.001}, {2.002, 1.5015, 1, 0}},
            3.5035};

        // Tone 3 in second 2 is 3170 Hz. Were the samples taken as 48 kHz without conversion,
        // pitch and speed would both rise by about 9 percent, and the tone and step checks would
        // fail.
        QTest::newRow("FCPXML 1.13, 44.1 kHz mono source in a 48 kHz sequence")
            << Row{{{u"a.wav"_s, 44100, 1, 3}},
                   u".fcpxml"_s,
                   fcpxml(u"1.13"_s, u"100/2500s"_s, asset(u"a"_s, 0, 1, 44100, u"0s"_s, true),
                          u"tcStart=\"0s\" duration=\"3s\" audioLayout=\"stereo\" audioRate=\"48k\""_s,
                          uR"(<asset-clip ref="a" name="a1" offset="0s" start="2s" duration="2s"/>
<asset-clip ref="a" name="a2" offset="2s" start="3/5s" duration="1s"/>)"_s),
                   {{0, 2, 0, 2}, {2, 1, 0, 0.6}},
                   3};

        // The bundle is a folder, which the test writes with the document inside. The clips use
        // the media in reverse order, so a plan that paired clips with sources by position would
        // be caught.
        QTest::newRow("FCPXML 1.14 bundle") << Row{
            {stereoA, monoB},
            u".fcpxmld"_s,
            fcpxml(u"1.14"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true),
                   u"tcStart=\"0s\" duration=\"3s\""_s,
                   uR"(<asset-clip ref="b" name="b1" offset="0s" start="5s" duration="1s"/>
<asset-clip ref="a" name="a1" offset="1s" start="2s" duration="2s"/>)"_s),
            {{0, 1, 1, 5}, {1, 2, 0, 2}},
            3};

        // Two mono tracks of one stereo source, each playing one channel; they overlap for 30
        // frames. NTSC at 30: frames of 1001/30000 s.
        const Medium interview{u"Interview take 1.mov"_s, 48000, 2, 0, 1};
        // The complete element goes into a row's first clip, and the second clip refers to it by
        // id f1.
        const QString file = xmemlFile(u"f1"_s, interview.fileName, 0, 210);
        // The first clip plays channel 1 from 0 to 2.002 s, starting 1.001 s into the source. The
        // second plays channel 2 from 1.001 to 4.004 s, starting at 0. Where they overlap the same
        // file is heard at two points at once, told apart by the tones of its channels.
        QTest::newRow("XMEML, one channel per track, NTSC, spaces in the path")
            << Row{{interview},
                   u".xml"_s,
                   uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="s1"><name>Shape</name><duration>120</duration>
<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate><media><audio>
<track>%1</track><track>%2</track></audio></media></sequence></xmeml>)"_s.arg(
                       xmemlClip(u"c1"_s, 0, 60, 30, 90, file, 1),
                       xmemlClip(u"c2"_s, 30, 120, 0, 90, u"<file id=\"f1\"/>"_s, 2)),
                   {{0, ntsc(60).toDouble(), 0, ntsc(30).toDouble(), 1},
                    {ntsc(30).toDouble(), ntsc(90).toDouble(), 0, 0, 2}},
                   ntsc(120).toDouble()};

        // A disabled track is not played: only the first channel is heard over its clip.
        QTest::newRow("XMEML, a disabled track over a clip")
            << Row{{interview},
                   u".xml"_s,
                   uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="s1"><name>Shape</name><duration>90</duration>
<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate><media><audio>
<track>%1</track><track><enabled>FALSE</enabled>%2</track></audio></media></sequence></xmeml>)"_s.arg(
                       xmemlClip(u"c1"_s, 0, 90, 30, 120, file, 1),
                       xmemlClip(u"c2"_s, 30, 60, 0, 30, u"<file id=\"f1\"/>"_s, 2)),
                   {{0, ntsc(90).toDouble(), 0, ntsc(30).toDouble(), 1}},
                   ntsc(90).toDouble()};

        // The outer clip plays the nested sequence from its second 1 to 4.
        QTest::newRow("XMEML, a nested sequence") << Row{
            {stereoA, monoB},
            u".xml"_s,
            uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="outer"><name>Outer</name><duration>75</duration>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>
<clipitem id="n1"><name>Inner</name><start>0</start><end>75</end><in>25</in><out>100</out>
<sequence id="inner"><name>Inner</name><duration>100</duration><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio><track>%1%2</track></audio></media></sequence>
<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem>
</track></audio></media></sequence></xmeml>)"_s.arg(
                u"<clipitem id=\"ia\"><name>a</name><start>0</start><end>50</end><in>0</in><out>50</out>"
                u"<file id=\"fa\"><name>a.wav</name><pathurl>{0}</pathurl><rate><timebase>25</timebase>"
                u"</rate><duration>200</duration><media><audio><channelcount>2</channelcount></audio>"
                u"</media></file></clipitem>"_s,
                u"<clipitem id=\"ib\"><name>b</name><start>50</start><end>100</end><in>25</in>"
                u"<out>75</out><file id=\"fb\"><name>b.wav</name><pathurl>{1}</pathurl><rate>"
                u"<timebase>25</timebase></rate><duration>200</duration><media><audio><channelcount>1"
                u"</channelcount></audio></media></file></clipitem>"_s),
            {{0, 1, 0, 1}, {1, 2, 1, 1}},
            3};

        // The editor plays an audition's active pick, its first clip; the alternatives are silent.
        const Medium monoC{u"c.wav"_s, 48000, 1, 2};
        // The alternative is 3 s long and the pick 2 s, so playing it by mistake would show twice:
        // by tone 2, and by sound running past 3 s, where the last clip starts.
        QTest::newRow("FCPXML 1.11, an audition's active pick") << Row{
            {stereoA, monoB, monoC},
            u".fcpxml"_s,
            fcpxml(u"1.11"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true) +
                       asset(u"c"_s, 2, 1, 48000, u"0s"_s, true),
                   u"tcStart=\"0s\" duration=\"4s\""_s,
                   uR"(<asset-clip ref="a" name="a1" offset="0s" start="1s" duration="1s"/>
<audition offset="1s"><asset-clip ref="b" name="pick" offset="1s" start="2s" duration="2s"/>
<asset-clip ref="c" name="other" offset="1s" start="0s" duration="3s"/></audition>
<asset-clip ref="a" name="a2" offset="3s" start="5s" duration="1s"/>)"_s),
            {{0, 1, 0, 1}, {1, 2, 1, 2}, {3, 1, 0, 5}},
            4};

        // An L cut's sound runs on under the next picture, a J cut's starts under the one before.
        QTest::newRow("FCPXML 1.11, L and J cuts") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(
                u"1.11"_s, u"100/2500s"_s,
                asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true),
                u"tcStart=\"0s\" duration=\"4s\""_s,
                uR"(<asset-clip ref="a" name="a1" offset="0s" start="1s" duration="2s" audioDuration="5/2s"/>
<asset-clip ref="b" name="b1" offset="2s" start="4s" duration="2s" audioStart="7/2s" audioDuration="5/2s"/>)"_s),
            {{0, 2.5, 0, 1}, {1.5, 2.5, 1, 3.5}},
            4};

        // A multicam clip sounds the angle enabled for audio, whatever angle it shows; one connected
        // to a gap sounds from where it is connected.
        QTest::newRow("FCPXML 1.14, multicam sound angles and a clip on a gap") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(u"1.14"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true) +
                       uR"(<media id="m" name="Multi"><multicam format="r1" tcStart="3600s">
<mc-angle name="Cam" angleID="v"><asset-clip ref="a" offset="3600s" start="0s" duration="8s"/></mc-angle>
<mc-angle name="Mic" angleID="m"><asset-clip ref="b" offset="3600s" start="0s" duration="8s"/></mc-angle>
</multicam></media>)"_s,
                   u"tcStart=\"0s\" duration=\"9/2s\""_s,
                   uR"(<mc-clip ref="m" name="wide" offset="0s" start="3601s" duration="3s">
<mc-source angleID="v" srcEnable="video"/><mc-source angleID="m" srcEnable="audio"/></mc-clip>
<gap name="Gap" offset="3s" start="10s" duration="3/2s"><mc-clip ref="m" name="insert" lane="1" offset="21/2s" start="3602s" duration="1s">
<mc-source angleID="v" srcEnable="all"/></mc-clip></gap>)"_s),
            {{0, 3, 1, 1}, {3.5, 1, 0, 2}},
            4.5};

        // 25 fps media conformed to a 24 fps sequence play their frames at its rate, 24/25 of
        // their speed; one the editor does not conform plays at its own.
        QTest::newRow("FCPXML 1.11, a conformed rate") << Row{
            {stereoA},
            u".fcpxml"_s,
            fcpxml(
                u"1.11"_s, u"100/2400s"_s, asset(u"a"_s, 0, 2, 48000, u"0s"_s, true),
                u"tcStart=\"0s\" duration=\"5s\""_s,
                uR"(<asset-clip ref="a" name="conformed" offset="0s" start="1s" duration="4s"><conform-rate srcFrameRate="25"/></asset-clip>
<asset-clip ref="a" name="own" offset="4s" start="6s" duration="1s"><conform-rate scaleEnabled="0" srcFrameRate="25"/></asset-clip>)"_s),
            {{0, 4, 0, 1, 0, 0.96}, {4, 1, 0, 6}},
            5};

        // Time maps: half speed, double speed, and a hold that sounds nothing.
        QTest::newRow("FCPXML 1.11, retimed clips") << Row{
            {stereoA, monoB},
            u".fcpxml"_s,
            fcpxml(u"1.11"_s, u"100/2500s"_s,
                   asset(u"a"_s, 0, 2, 48000, u"0s"_s, true) + asset(u"b"_s, 1, 1, 48000, u"0s"_s, true),
                   u"tcStart=\"0s\" duration=\"6s\""_s,
                   uR"(<asset-clip ref="a" name="slow" offset="0s" start="0s" duration="2s"><timeMap>
<timept time="0s" value="1s" interp="linear"/><timept time="4s" value="3s" interp="linear"/></timeMap></asset-clip>
<asset-clip ref="b" name="fast" offset="2s" start="0s" duration="3/2s"><timeMap>
<timept time="0s" value="0s" interp="linear"/><timept time="1s" value="2s" interp="linear"/></timeMap></asset-clip>
<asset-clip ref="a" name="held" offset="7/2s" start="0s" duration="2s"><timeMap>
<timept time="0s" value="5s"/><timept time="1s" value="6s"/><timept time="2s" value="6s"/></timeMap></asset-clip>
<asset-clip ref="b" name="after" offset="11/2s" start="6s" duration="1/2s"/>)"_s),
            {{0, 2, 0, 1, 0, 0.5}, {2, 1.5, 1, 0, 0, 2}, {3.5, 1, 0, 5}, {5.5, 0.5, 1, 6}},
            6};

        // Speed effects of clip items, in and out the medium's own frames.
        QTest::newRow("XMEML, speed effects") << Row{
            {stereoA},
            u".xml"_s,
            uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence id="s1"><name>Shape</name><duration>100</duration>
<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><audio><track>%1%2</track></audio></media></sequence></xmeml>)"_s
                .arg(u"<clipitem "
                     u"id=\"slow\"><name>slow</name><start>0</start><end>50</end><in>50</in><out>75</out>"
                     u"<rate><timebase>25</timebase></rate><file "
                     u"id=\"fa\"><name>a.wav</name><pathurl>{0}</pathurl><rate><timebase>25</timebase>"
                     u"</rate><duration>200</duration><media><audio><channelcount>2</channelcount></audio></"
                     u"media></file>"
                     u"<filter><effect><name>Time "
                     u"Remap</name><effectid>timeremap</effectid><parameter><parameterid>speed"
                     u"</parameterid><value>50</value></parameter></effect></filter></clipitem>"_s,
                     u"<clipitem "
                     u"id=\"fast\"><name>fast</name><start>50</start><end>100</end><in>100</in><out>200</out>"
                     u"<rate><timebase>25</timebase></rate><file id=\"fa\"/>"
                     u"<filter><effect><name>Time "
                     u"Remap</name><effectid>timeremap</effectid><parameter><parameterid>speed"
                     u"</parameterid><value>200</value></parameter></effect></filter></clipitem>"_s),
            {{0, 2, 0, 2, 0, 0.5}, {2, 2, 0, 4, 0, 2}},
            4};
    }

    // The mix lasts as long as the timeline, every point of a clip sounds the tones of exactly the
    // source seconds and channels the timeline plays there, and every gap is silent.
    void mixesWhatTheTimelinePlays()
    {
        QFETCH(Row, row);
        // A folder for each row, so that a.wav of one row cannot be read by the next. It is
        // removed when the row ends.
        QTemporaryDir work(folder_.filePath(u"row-XXXXXX"_s));
        QVERIFY(work.isValid());

        QString document = row.document;
        for (qsizetype index = 0; index < row.media.size(); ++index) {
            const QString path = work.filePath(row.media.at(index).fileName);
            QVERIFY2(writeMedium(path, row.media.at(index)), qPrintable(path));
            // XMEML rows use the localhost form of a file URL with the path percent-encoded except
            // for its slashes, so "Interview take 1.mov" carries %20. The FCPXML rows use the form
            // without a host.
            const QString url =
                row.timelineName == u".xml"_s
                    ? u"file://localhost"_s + QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))
                    : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
            // Replaces each occurrence, so a source named more than once in a document gets the
            // same URL throughout.
            document.replace(u"{%1}"_s.arg(index), url);
        }
        QString timeline = work.filePath(u"Shape"_s + row.timelineName);
        // The path handed to the sanitizer and the file written are the same except for a bundle,
        // where the first is the folder and the second the document in it.
        QString written = timeline;
        if (row.timelineName == u".fcpxmld"_s) {
            QVERIFY(QDir().mkpath(timeline));
            written = timeline + u"/Info.fcpxml"_s;
        }
        QFile out(written);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(document.toUtf8()) > 0);
        // Closed before the sanitizer reads it, because buffered text might not be on disk yet.
        out.close();

        const auto sanitized = defaultTimelineSanitizer().sanitize(timeline);
        QVERIFY2(sanitized, "the timeline does not clean");
        // Media and timeline all lie under the row's folder, so finding its path in the cleaned
        // text would mean that one of their locators is still there.
        QVERIFY2(!sanitized->xml.contains(QFile::encodeName(work.path())), "a local path left the machine");
        QString problem;
        // The service is given the cleaned text alone. It cannot open the media, so the clips it
        // returns have to come from the document.
        const auto response = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        QVERIFY2(response, qPrintable(problem));
        // From here on the timeline itself is no longer read: the mix follows from the planned
        // clips and the local files.
        const auto plan = audioMixdownClips(*response);
        QVERIFY2(plan, "the mix cannot be planned");

        QList<LocalMixdownInput> inputs;
        for (const TimelineAudioMixdownClip &clip : *plan) {
            // The asset id is what joins both sides: the sanitizer files the locator it removed
            // under it, and the service's answer names it again. A missing id means the clip
            // cannot be traced to a file.
            const auto locator = sanitized->locatorByAssetID.constFind(clip.assetID.rawValue);
            QVERIFY2(locator != sanitized->locatorByAssetID.constEnd(), qPrintable(clip.assetID.rawValue));
            // The locator back to a file the way the media resolver reads it.
            const auto url = LocalMediaResolver::fileURL(*locator, true);
            const auto path = url ? FoundationLocalMediaFileInspection::localPath(*url) : std::nullopt;
            // The path must lead to an existing file, which also proves that the percent-encoding
            // was undone correctly.
            QVERIFY2(path && QFileInfo::exists(*path), qPrintable(*locator));
            // The planned times go on unchanged, in milliseconds. The source's duration is passed
            // besides the clip's own because a retimed clip uses a different stretch: at half
            // speed, 2 s of timeline take 1 s of source.
            inputs.append({*url, clip.startMilliseconds, clip.offsetMilliseconds, clip.durationMilliseconds,
                           clip.sourceChannel, clip.sourceDurationMilliseconds});
        }
        const QString mixed = work.filePath(u"mix.m4a"_s);
        QVERIFY2(mixWithEngine(inputs, mixed, &problem), qPrintable(problem));
        // One channel is enough to analyse, since sources and channels are told apart by frequency
        // and not by side.
        const std::vector<float> samples = decodeMono(mixed);
        QVERIFY(!samples.empty());

        // The tolerance of 0.06 s is one and a half frames at 25 fps, so a clip lost from or added
        // to the end shows here.
        QVERIFY2(
            std::abs(double(samples.size()) / analysisRate - row.duration) < 0.06,
            qPrintable(u"the mix lasts %1 s, the timeline %2 s"_s.arg(double(samples.size()) / analysisRate)
                           .arg(row.duration)));

        // Every tone and second of the row, each a frequency to look for.
        QList<double> frequencies;
        // Takes in media the timeline should not play, such as a disabled clip's or an audition's
        // alternative, so that their sound is noticed too. A medium with two tones adds 16
        // frequencies, the others 8.
        for (const Medium &medium : std::as_const(row.media)) {
            for (int second = 0; second < longestSource; ++second) {
                frequencies << toneFrequency(medium.tone, second);
                if (medium.rightTone >= 0)
                    frequencies << toneFrequency(medium.rightTone, second);
            }
        }

        // The whole window is 0.16 s, which tells apart frequencies some 6 Hz from each other, far
        // finer than the 110 Hz between seconds.
        constexpr double half = 0.08; // half the analysis window
        // Extra distance between a window and a cut or tone step, so that small shifts at an edge
        // do not disturb the reading. Exact positions are measured further down.
        constexpr double margin = 0.06;
        // Counts the windows that were really judged; see the check after the loop.
        int checked = 0;
        // Starts at 0.14 s, so that window and margin fit after the beginning, and ends where they
        // no longer fit before the end.
        for (double at = half + margin; at + half + margin <= row.duration; at += 0.1) {
            QList<double> expected;
            // Turns false when the window is too near an edge to say which tones belong in it. The
            // loop still visits the other pieces, but the window is then skipped.
            bool clear = true;
            bool silent = true;
            for (const Piece &piece : std::as_const(row.pieces)) {
                // The stretch that has to be free of edges, 0.14 s to each side of the point.
                const double from = at - half - margin, to = at + half + margin;
                if (to <= piece.at || from >= piece.at + piece.length)
                    continue;
                // Set before the edge tests, so a window that merely touches a piece is not judged
                // as silence.
                silent = false;
                if (from < piece.at || to > piece.at + piece.length) {
                    clear = false; // straddles a cut
                    continue;
                }
                // The point of the source heard at this moment. In the half-speed row, 1.14 s into
                // the mix gives 1 + 1.14 * 0.5 = 1.57 s, so second 1 is expected.
                const double source = piece.in + (at - piece.at) * piece.speed;
                const int second = int(std::floor(source));
                // The window covers more of the source when it plays faster: 0.28 s to each side
                // at double speed, 0.07 s at half speed.
                const double reach = (half + margin) * piece.speed;
                // In the first row, 0.94 s into the mix is 1.94 s of the source. With 0.14 s more
                // it passes 2, where the pitch changes, so the window is left out.
                if (source - reach < second || source + reach > second + 1) {
                    clear = false; // straddles a step of the source's tone
                    continue;
                }
                const Medium &medium = row.media.at(piece.medium);
                // The main tone is expected unless the clip takes channel 2 of a source with two
                // tones. A source with one tone is expected whatever the channel.
                if (piece.channel != 2 || medium.rightTone < 0)
                    expected << toneFrequency(medium.tone, second);
                // With channel 0 both conditions hold, so both tones of a two-tone source are
                // expected together.
                if (medium.rightTone >= 0 && piece.channel != 1)
                    expected << toneFrequency(medium.rightTone, second);
            }
            const size_t from = size_t(std::lround((at - half) * analysisRate));
            const size_t count = size_t(std::lround(2 * half * analysisRate));
            // The mix may be up to 0.06 s short and still pass the length check, so the last
            // windows could reach beyond its samples.
            if (from + count > samples.size())
                break;
            const QString where = u"at %1 s"_s.arg(at, 0, 'f', 2);
            if (silent) {
                // A gap is judged by its overall level, which catches noise and remains of a
                // neighbouring clip as well as the known tones.
                QVERIFY2(rms(samples, from, count) < 0.002, qPrintable(where + u": a gap sounds"_s));
                ++checked;
                continue;
            }
            if (!clear)
                continue;
            // The quietest expected tone is the measure for the rest. The list is not empty here,
            // since a piece that passed the tests above adds at least one tone, so the large
            // starting value is always replaced.
            double weakestExpected = 1e9;
            for (const double frequency : std::as_const(expected))
                weakestExpected = std::min(weakestExpected, toneAmplitude(samples, from, count, frequency));
            // The sources have an amplitude of 0.25, so the limit allows for the levels the engine
            // mixes at and still finds a source that is absent.
            QVERIFY2(
                weakestExpected > 0.02,
                qPrintable(where + u": a tone the timeline plays is missing (%1)"_s.arg(weakestExpected)));
            for (const double frequency : std::as_const(frequencies)) {
                // Comparing doubles exactly works because both lists come from toneFrequency with
                // the same whole numbers.
                if (expected.contains(frequency))
                    continue;
                const double heard = toneAmplitude(samples, from, count, frequency);
                // The limit is relative: if the weakest expected tone measures 0.1, a foreign one
                // must stay under 0.02. This holds however loud the mix is as a whole.
                QVERIFY2(heard < 0.2 * weakestExpected,
                         qPrintable(where +
                                    u": %1 Hz sounds (%2 beside %3), which the timeline does not play there"_s
                                        .arg(frequency)
                                        .arg(heard)
                                        .arg(weakestExpected)));
            }
            ++checked;
        }
        // Ten windows a second are tried, and about half must be judged: 20 for a 4 s row. Without
        // this, a row whose windows were all skipped would pass with nothing checked.
        QVERIFY(checked >= int(row.duration * 5));

        // Where a source's tone steps to its next second inside a piece, the step lies where the
        // timeline puts that point of the source, to well within a frame.
        constexpr double stepWindow = 0.03;
        // A 30 ms window is short enough to place a step in time and still separates two
        // neighbouring seconds, whose tones differ by about three cycles within it.
        const size_t stepCount = size_t(std::lround(stepWindow * analysisRate));
        for (const Piece &piece : std::as_const(row.pieces)) {
            const Medium &medium = row.media.at(piece.medium);
            // Follows the one tone the piece is sure to sound: the right channel's for channel 2,
            // otherwise the main one.
            const int tone = piece.channel == 2 && medium.rightTone >= 0 ? medium.rightTone : medium.tone;
            // Starts at the first whole second after the in point. The small addition skips a step
            // that falls on the in point itself: in = 1 starts at 2, and in = 0.6 starts at 1.
            for (int second = int(std::ceil(piece.in + 0.001));
                 second < piece.in + piece.length * piece.speed; ++second) {
                // The reverse of the mapping above, from source to timeline. For the double-speed
                // piece at 2 s, second 1 is due at 2 + 1 / 2 = 2.5 s; for the conformed clip,
                // second 2 is due at 1 / 0.96 = 1.042 s.
                const double expectedAt = piece.at + (second - piece.in) / piece.speed;
                // The search reaches 0.06 s to either side with half a window beyond, 0.075 s in
                // all, so at 0.15 s from a cut it stays inside the piece.
                if (expectedAt - piece.at < 0.15 || piece.at + piece.length - expectedAt < 0.15)
                    continue;
                // Stays empty if the new tone never overtakes the old one, and the check below
                // then fails and reports -1.
                std::optional<double> crossing;
                for (double at = expectedAt - 0.06; at <= expectedAt + 0.06; at += 0.002) {
                    // The window is centred on the point, so when it straddles the step evenly the
                    // two tones are about equally strong.
                    const size_t from = size_t(std::lround((at - stepWindow / 2) * analysisRate));
                    if (from + stepCount > samples.size())
                        break;
                    // The first point at which the new second's tone is the stronger is taken as
                    // the step, to the nearest 2 ms of the search.
                    if (toneAmplitude(samples, from, stepCount, toneFrequency(tone, second)) >
                        toneAmplitude(samples, from, stepCount, toneFrequency(tone, second - 1))) {
                        crossing = at;
                        break;
                    }
                }
                // Stretched or squeezed sound blurs a step over the tempo filter's window.
                const double precision = piece.speed == 1 ? 0.012 : 0.035;
                // At normal speed the step may be off by 0.012 s, less than a third of a frame at
                // 25 fps.
                QVERIFY2(crossing && std::abs(*crossing - expectedAt) < precision,
                         qPrintable(u"second %1 of %2 starts at %3 s, not %4 s"_s.arg(second)
                                        .arg(medium.fileName)
                                        .arg(crossing.value_or(-1))
                                        .arg(expectedAt)));
            }
        }
    }

    // The interview over files found under its media's names that are not the recordings it was cut
    // from, one at a time. As the editor would, the mix plays silence where a file has ended or has no
    // sound, and says which files; a file without the channel a clip takes or that cannot be read as
    // media is refused by name, with nothing left behind.
    void aTimelineOverMediaThatAreNotWhatItSays_data()
    {
        QTest::addColumn<BadMediumRow>("row");
        const QString recorder = u"ZOOM0004_Tr1-2.WAV"_s, camera = u"A001_C003_0714XY.mov"_s;
        // Both formats get the same expectations, because what the engine answers should depend on
        // the files and not on the document that named them.
        for (const QString &format : {u".fcpxml"_s, u".xml"_s}) {
            const auto named = [&](const char *what) {
                return QByteArray(what) + (format == u".xml"_s ? ", XMEML 5" : ", FCPXML 1.11");
            };
            // The host's clips take channel 2, which a mono file does not have.
            QTest::newRow(named("recorder mono for stereo"))
                << BadMediumRow{format, 0, Spoiled::mono, u"source-channel-missing"_s, {}};
            // The guest's clip takes channel 3, so two channels are not enough although the file
            // itself reads well.
            QTest::newRow(named("camera with two channels of four"))
                << BadMediumRow{format, 1, Spoiled::twoChannels, u"source-channel-missing"_s, {}};
            // The question loses its end after 3 s and the follow-up lies wholly beyond the file,
            // yet the recorder is expected once in the list, not once per clip.
            QTest::newRow(named("recorder ends inside the question"))
                << BadMediumRow{format, 0, Spoiled::endsInside, {}, {recorder}};
            // Here the question is whole, as it ends at 3.6 s and the file at 4 s; only the
            // follow-up is silent.
            QTest::newRow(named("recorder ends before the follow-up"))
                << BadMediumRow{format, 0, Spoiled::endsBefore, {}, {recorder}};
            // Readable media without sound count as silent, as does the JPEG below, while the
            // text, empty and index-less files cannot be read as media and are refused.
            QTest::newRow(named("camera picture only"))
                << BadMediumRow{format, 1, Spoiled::pictureOnly, {}, {camera}};
            QTest::newRow(named("camera a JPEG")) << BadMediumRow{format, 1, Spoiled::jpeg, {}, {camera}};
            QTest::newRow(named("camera a text file"))
                << BadMediumRow{format, 1, Spoiled::text, u"source-unreadable"_s, {}};
            QTest::newRow(named("camera zero bytes"))
                << BadMediumRow{format, 1, Spoiled::empty, u"source-unreadable"_s, {}};
            QTest::newRow(named("camera without its index"))
                << BadMediumRow{format, 1, Spoiled::noIndex, u"source-unreadable"_s, {}};
            QTest::newRow(named("recorder header promises more"))
                << BadMediumRow{format, 0, Spoiled::headerPromises, {}, {recorder}};
            // A different rate is no fault: neither a refusal nor a silent source is expected.
            QTest::newRow(named("recorder at 44.1 kHz"))
                << BadMediumRow{format, 0, Spoiled::otherRate, {}, {}};
        }
    }
    void aTimelineOverMediaThatAreNotWhatItSays()
    {
        QFETCH(BadMediumRow, row);
        QTemporaryDir work(folder_.filePath(u"bad-XXXXXX"_s));
        QVERIFY(work.isValid());
        // The order has to match the placeholders of both documents, recorder first. The
        // recorder's right channel has a tone of its own, as the host's clips take channel 2.
        const QList<Medium> media{{u"ZOOM0004_Tr1-2.WAV"_s, 48000, 2, 0, 1},
                                  {u"A001_C003_0714XY.mov"_s, 48000, 4, 2}};
        QString document = row.timelineName == u".xml"_s ? interviewXmeml() : interviewFcpxml();
        for (qsizetype index = 0; index < media.size(); ++index) {
            const QString path = work.filePath(media.at(index).fileName);
            // One file is spoiled per row, so the answer can be traced to it.
            QVERIFY2(index == row.medium ? spoil(path, media.at(index), row.spoiled)
                                         : writeMedium(path, media.at(index)),
                     qPrintable(path));
            const QString url =
                row.timelineName == u".xml"_s
                    ? u"file://localhost"_s + QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))
                    : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
            document.replace(u"{%1}"_s.arg(index), url);
        }
        const QString timeline = work.filePath(u"Interview Vasilyeva"_s + row.timelineName);
        QFile out(timeline);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(document.toUtf8()) > 0);
        out.close();

        const auto sanitized = defaultTimelineSanitizer().sanitize(timeline);
        QVERIFY2(sanitized, "the timeline does not clean");
        QString problem;
        const auto response = previewTimeline(*cloud_, token_, sanitized->xml, &problem);
        QVERIFY2(response, qPrintable(problem));
        const auto plan = audioMixdownClips(*response);
        QVERIFY2(plan, "the mix cannot be planned");
        // Question, answer and follow-up. The plan is made from the document alone, so the count
        // is the same whichever file is spoiled, and the fault is first met by the engine.
        QCOMPARE(plan->size(), 3);
        QList<LocalMixdownInput> inputs;
        for (const TimelineAudioMixdownClip &clip : *plan) {
            const auto locator = sanitized->locatorByAssetID.constFind(clip.assetID.rawValue);
            QVERIFY2(locator != sanitized->locatorByAssetID.constEnd(), qPrintable(clip.assetID.rawValue));
            const auto url = LocalMediaResolver::fileURL(*locator, true);
            QVERIFY(url);
            // The media search accepts each file: a readable regular file under the name it looks for.
            QVERIFY(FoundationLocalMediaFileInspection().readableRegularFile(*url));
            inputs.append({*url, clip.startMilliseconds, clip.offsetMilliseconds, clip.durationMilliseconds,
                           clip.sourceChannel, clip.sourceDurationMilliseconds});
        }
        const QString mixed = work.filePath(u"mix.m4a"_s);
        QJsonObject reply;
        // Kept instead of checked at once, since in some rows failure is the result wanted. The
        // reply is needed in both cases, for the refusal's code or the list of silent files.
        const bool made = mixWithEngine(inputs, mixed, &problem, &reply);
        const QJsonObject payload = reply.value(u"payload"_s).toObject();
        // A refusal must carry the expected code and leave no output file.
        if (!row.code.isEmpty()) {
            QVERIFY2(!made, "the mix was made");
            QCOMPARE(payload.value(u"code"_s).toString(), row.code);
            QVERIFY(!QFileInfo::exists(mixed));
            // The three entries are the two media and the timeline. Hidden files are listed as
            // well, so a partial or temporary file left beside the mix would raise the count.
            QCOMPARE(QDir(work.path())
                         .entryList(QDir::Hidden | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                         .size(),
                     3);
            return;
        }
        QVERIFY2(made, qPrintable(problem));
        QStringList silentFor;
        // The engine reports paths inside the row's random folder, so the names alone are
        // compared.
        for (const QJsonValue &path : payload.value(u"silentSources"_s).toArray())
            silentFor << QFileInfo(path.toString()).fileName();
        // Compares order and repetition as well, so a file reported twice fails the row.
        QCOMPARE(silentFor, row.silentFor);

        // What is heard: the host's channel-2 tone where the recorder holds it, the guest's tone over the
        // answer unless the camera file has no sound, silence where a file has none.
        const std::vector<float> samples = decodeMono(mixed);
        // The length stays 165 frames at 25, or 6.6 s, even where a file ended early: missing
        // sound becomes silence and must not shorten the mix.
        QVERIFY2(std::abs(double(samples.size()) / analysisRate - 6.6) < 0.06,
                 qPrintable(QString::number(double(samples.size()) / analysisRate)));
        // Level between two points of the mix in seconds. rms takes a first sample and a count, so
        // the end is turned into a length.
        const auto heard = [&](double from, double to) {
            return rms(samples, size_t(from * analysisRate), size_t((to - from) * analysisRate));
        };
        // Whether the recorder still has the follow-up. Of its spoiled forms that reach this
        // point, the 44.1 kHz one is whole and the others end at 3 or 4 s.
        const bool recorderHeld = row.medium != 0 || row.spoiled == Spoiled::otherRate;
        // The camera forms that get this far are the picture-only file and the JPEG, neither of
        // which has sound.
        const bool cameraHeard = row.medium != 1;
        // Question: recorder 1.48 to 3.6 s; a file cut at 3 s falls silent 1.52 s into the mix.
        QVERIFY2(heard(0.1, 1.4) > 0.05, qPrintable(QString::number(heard(0.1, 1.4))));
        // The stretch lies after the cut at 1.52 s and before the answer at 2.12 s, so nothing
        // else can sound in it.
        if (row.spoiled == Spoiled::endsInside && row.medium == 0)
            QVERIFY(heard(1.6, 2.0) < 0.005);
        // The answer lasts from 2.12 to 4.96 s, and the bounds keep a little inside it. Comparing
        // two booleans tests presence and absence with one line.
        QCOMPARE(heard(2.25, 4.85) > 0.05, cameraHeard);
        // Follow-up: recorder 5.24 to 6.88 s, past the end of a file cut at 3 or 4 s.
        QCOMPARE(heard(5.05, 6.5) > 0.05, recorderHeld);
    }
};

TAVLIN_TEST(TimelineShapesMixdownTest)

} // namespace timeline_shapes_mixdown_test

#include "TimelineShapesMixdownTest.moc"
