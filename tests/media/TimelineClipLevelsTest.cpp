#include "media/TimelineClipLevels.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace timeline_clip_levels_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Clips = QList<TimelineAudioMixdownClip>;
using Gain = QList<MixdownGainPoint>;

QString medium(const QString &name, bool xmeml)
{
    return (xmeml ? u"file://localhost/Volumes/Shoot/Levels/"_s : u"file:///Volumes/Shoot/Levels/"_s) + name;
}

TimelineAudioMixdownClip clip(const QString &asset, qint64 start, qint64 offset, qint64 duration,
                              std::optional<qint64> channel = std::nullopt, MixdownClipLevel level = {})
{
    return {TimelineAssetID{asset}, start, offset, duration, channel, std::nullopt, std::move(level)};
}

QByteArray fixture(const QString &name)
{
    QFile file(test::fixturePath(u"timelines/structures/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sequence from an hour of two mono assets, "asset://A" and "asset://B", with the given spine and
// any other resources.
QByteArray fcpxml(const QString &spine, const QString &resources = {})
{
    const QString head =
        u"<fcpxml version=\"1.11\"><resources><format id=\"r1\" frameDuration=\"100/2500s\"/>"
        u"<asset id=\"a\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"1\">"
        u"<media-rep src=\"asset://A\"/></asset>"
        u"<asset id=\"b\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"1\">"
        u"<media-rep src=\"asset://B\"/></asset>"_s;
    const QString project =
        u"</resources><library><event><project name=\"P\"><sequence format=\"r1\" tcStart=\"3600s\"><spine>"_s;
    return (head + resources + project + spine +
            u"</spine></sequence></project></event></library></fcpxml>"_s)
        .toUtf8();
}

class TimelineClipLevelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The plan's clips of a timeline, and the same clips with the levels the editor set.
    void givesEachClipItsLevel_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Clips>("plan");
        QTest::addColumn<Clips>("mixed");
        for (const bool xmeml : {false, true}) {
            const QString suffix = xmeml ? u".xml"_s : u".fcpxml"_s;
            const QString music = medium(u"music.wav"_s, xmeml), host = medium(u"host.wav"_s, xmeml);
            if (xmeml) {
                // A stereo pair laid out as a clip item a side, only the first side's track fading
                // it in from nothing: the second side sounds at its share from the start.
                const QString recorder = u"file://localhost/Volumes/Shoot/Channels/Recorder.wav"_s;
                QTest::newRow("a fade on one side's track of a pair fades that side alone")
                    << fixture(u"xmeml-fade-one-side.xml"_s)
                    << Clips{clip(recorder, 0, 2000, 8000, 1), clip(recorder, 0, 2000, 8000, 2)}
                    << Clips{clip(recorder, 0, 2000, 8000, 1, {{{0, -6}}, 1000}),
                             clip(recorder, 0, 2000, 8000, 2, {{{0, -6}}})};
            }
            QTest::addRow("bed under voices%s", qPrintable(suffix))
                << fixture(u"levels-bed"_s + suffix)
                << Clips{clip(host, 0, 2000, 4000), clip(music, 0, 0, 12000), clip(music, 0, 5000, 12000)}
                << Clips{clip(host, 0, 2000, 4000), clip(music, 0, 0, 12000, {}, {{{0, -20}}}),
                         // Another stretch of the medium is another clip.
                         clip(music, 0, 5000, 12000)};
            QTest::addRow("keyframed duck%s", qPrintable(suffix))
                << fixture(u"levels-duck"_s + suffix)
                << Clips{clip(music, 0, 0, 10000), clip(music, 2500, 2500, 1000)}
                << Clips{clip(music, 0, 0, 10000, {},
                              {{{0, 0}, {2000, 0}, {3000, -20}, {7000, -20}, {8000, 0}, {10000, 0}}}),
                         // A clip of the plan that starts inside the ramp takes the ramp from there.
                         clip(music, 2500, 2500, 1000, {}, {{{0, -10}, {500, -20}, {1000, -20}}})};
            const QString voice = medium(u"voice.wav"_s, xmeml), effects = medium(u"effects.wav"_s, xmeml);
            const Clips boosted{clip(voice, 0, 0, 4000), clip(voice, 4000, 10000, 4000),
                                clip(effects, 8000, 2000, 4000), clip(voice, 12000, 20000, 2000)};
            Clips boostedLevels = boosted;
            boostedLevels[1].level.gain = {{0, 6}};
            boostedLevels[2].level.gain = {{0, -6}};
            boostedLevels[3].level.gain = {{0, -10}};
            QTest::addRow("boost, compound and channel source%s", qPrintable(suffix))
                << fixture(u"levels-boost"_s + suffix) << boosted << boostedLevels;
        }
        // XMEML levels are linear gains: 2, 0.5 and 0.316 are +6, -6 and -10 dB within a hundredth.
        // The recorder's channels split into two roles each play on their own, at full level.
        const QString recorder = medium(u"recorder.wav"_s, false);
        QTest::newRow("split channels")
            << fixture(u"levels-split.fcpxml"_s) << Clips{clip(recorder, 0, 3000, 8000)}
            << Clips{clip(recorder, 0, 3000, 8000, 1), clip(recorder, 0, 3000, 8000, 2)};
        // The plan cuts at the edit point (FCPXML) or overlaps under the transition (XMEML); the
        // editor sounds both through the transition, one fading out as the other fades in.
        for (const bool xmeml : {false, true}) {
            const QString first = medium(u"first.wav"_s, xmeml), second = medium(u"second.wav"_s, xmeml);
            QTest::addRow("crossfade%s", xmeml ? ".xml" : ".fcpxml")
                << fixture(xmeml ? u"levels-crossfade.xml"_s : u"levels-crossfade.fcpxml"_s)
                << (xmeml ? Clips{clip(first, 0, 5000, 5000), clip(second, 3000, 9000, 5000)}
                          : Clips{clip(first, 0, 5000, 4000), clip(second, 4000, 10000, 4000)})
                << Clips{clip(first, 0, 5000, 5000, {}, {{}, 0, 2000}),
                         clip(second, 3000, 9000, 5000, {}, {{}, 2000, 0})};
        }
        // A transition plays through the items of its own storyline only: a clip connected to the one
        // before it, or connected elsewhere, that ends at its edit point stops there as the editor
        // plays it.
        const QString a = u"asset://A"_s, b = u"asset://B"_s;
        QTest::newRow("a crossfade leaves a clip connected to its clip alone")
            << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="0s" duration="4s">
<asset-clip ref="b" lane="-1" offset="2s" start="20s" duration="2s"/></asset-clip>
<transition offset="7207/2s" duration="1s"><filter-audio ref="x"/></transition>
<asset-clip ref="a" offset="3604s" start="10s" duration="4s"/>)"_s)
            << Clips{clip(a, 0, 0, 4000), clip(b, 2000, 20000, 2000), clip(a, 4000, 10000, 4000)}
            << Clips{clip(a, 0, 0, 4500, {}, {{}, 0, 1000}), clip(b, 2000, 20000, 2000),
                     clip(a, 3500, 9500, 4500, {}, {{}, 1000, 0})};
        // A title card on the spine holds its place and the sound connected below it, which plays at
        // its own level, as below any other item of the spine.
        QTest::newRow("a sound connected below a title on the spine keeps its level")
            << fcpxml(uR"(<title ref="t" offset="3600s" name="Part one" start="3600s" duration="3s">
<text><text-style ref="ts1">Part one</text-style></text><text-style-def id="ts1"><text-style font="PT Sans"/>
</text-style-def><asset-clip ref="a" lane="-1" offset="18001/5s" start="1/2s" duration="2s">
<adjust-volume amount="-9dB"/></asset-clip></title>
<asset-clip ref="b" offset="3603s" start="0s" duration="2s"/>)"_s,
                      uR"(<effect id="t" name="Basic Title"/>)"_s)
            << Clips{clip(a, 200, 500, 2000), clip(b, 3000, 0, 2000)}
            << Clips{clip(a, 200, 500, 2000, {}, {{{0, -9}}}), clip(b, 3000, 0, 2000)};
        // A clip written as a video holding its audio (or with the audio beside it) sets the level
        // of that audio in its own channel source, fades at the clip's edges, not the audio's.
        const QString camera = uR"(<video ref="a" offset="0s" start="0s" duration="30s">
<audio ref="a" lane="-1" offset="0s" start="0s" duration="30s"/></video>)"_s;
        QTest::newRow("a clip's channel source levels the audio inside its video")
            << fcpxml(uR"(<clip offset="3600s" start="10s" duration="4s">%1
<audio-channel-source srcCh="1"><adjust-volume amount="-6dB"/></audio-channel-source></clip>
<clip offset="3604s" start="20s" duration="4s">%1
<audio-channel-source srcCh="1"><adjust-volume amount="3dB"><param name="amount">
<fadeOut type="linear" duration="1s"/></param></adjust-volume></audio-channel-source></clip>)"_s.arg(camera))
            << Clips{clip(a, 0, 10000, 4000), clip(a, 4000, 20000, 4000)}
            << Clips{clip(a, 0, 10000, 4000, {}, {{{0, -6}}}),
                     clip(a, 4000, 20000, 4000, {}, {{{0, 3}}, 0, 1000})};
        QTest::newRow("and of the audio beside it")
            << fcpxml(uR"(<clip offset="3600s" start="10s" duration="4s">
<video ref="a" offset="0s" start="0s" duration="30s"/><audio ref="a" lane="-1" offset="0s" start="0s" duration="30s"/>
<audio-channel-source srcCh="1"><adjust-volume amount="-6dB"/></audio-channel-source></clip>)"_s)
            << Clips{clip(a, 0, 10000, 4000)} << Clips{clip(a, 0, 10000, 4000, {}, {{{0, -6}}})};
        // Whose sound such a source would name is not told where the clip holds two media (a
        // camera and a recorder): each plays at its own level then.
        QTest::newRow("a clip of two media keeps each one's own level")
            << fcpxml(uR"(<clip offset="3600s" start="10s" duration="4s">%1
<audio ref="b" lane="-2" offset="0s" start="0s" duration="30s"/>
<audio-channel-source srcCh="1"><adjust-volume amount="-6dB"/></audio-channel-source></clip>)"_s.arg(camera))
            << Clips{clip(a, 0, 10000, 4000), clip(b, 0, 10000, 4000)}
            << Clips{clip(a, 0, 10000, 4000), clip(b, 0, 10000, 4000)};
        // A sync clip's sound is its own however it is synced: the recorder connected under its
        // camera sounds through a transition between two of them.
        const QString synced =
            uR"(<asset-clip ref="b" offset="0s" start="0s" duration="30s" srcEnable="video">
<asset-clip ref="a" lane="-1" offset="0s" start="0s" duration="30s"/></asset-clip>)"_s;
        QTest::newRow("a crossfade between sync clips fades the sound synced under their pictures")
            << fcpxml(uR"(<sync-clip offset="3600s" start="0s" duration="4s">%1</sync-clip>
<transition offset="7207/2s" duration="1s"><filter-audio ref="x"/></transition>
<sync-clip offset="3604s" start="10s" duration="4s">%1</sync-clip>)"_s.arg(synced))
            << Clips{clip(a, 0, 0, 4000), clip(a, 4000, 10000, 4000)}
            << Clips{clip(a, 0, 0, 4500, {}, {{}, 0, 1000}), clip(a, 3500, 9500, 4500, {}, {{}, 1000, 0})};
        QTest::newRow("and one connected to a gap before a storyline it opens")
            << fcpxml(uR"(<gap offset="3600s" start="3600s" duration="4s">
<asset-clip ref="b" lane="-1" offset="3600s" start="0s" duration="4s"/></gap>
<gap offset="3604s" start="3600s" duration="4s"><spine lane="1" offset="3600s">
<transition offset="0s" duration="1s"><filter-audio ref="x"/></transition>
<asset-clip ref="a" offset="0s" start="10s" duration="3s"/></spine></gap>)"_s)
            << Clips{clip(b, 0, 0, 4000), clip(a, 4000, 10000, 3000)}
            << Clips{clip(b, 0, 0, 4000), clip(a, 4000, 10000, 3000, {}, {{}, 1000, 0})};
        QTest::newRow("one at a storyline's end fades its last clip out into nothing")
            << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="0s" duration="4s"/>
<transition offset="7207/2s" duration="1s"><filter-audio ref="x"/></transition>)"_s)
            << Clips{clip(a, 0, 0, 4000)} << Clips{clip(a, 0, 0, 4500, {}, {{}, 0, 1000})};
        QTest::newRow("fades at a clip's ends, in its compound's time")
            << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="2s" duration="4s"><adjust-volume>
<param name="amount"><fadeIn type="easeIn" duration="1/2s"/><fadeOut duration="1s"/></param>
</adjust-volume></asset-clip>)"_s)
            << Clips{clip(u"asset://A"_s, 0, 2000, 4000)}
            << Clips{clip(u"asset://A"_s, 0, 2000, 4000, {},
                          {{}, 500, 1000, MixdownFadeCurve::quadratic, MixdownFadeCurve::quadratic})};
        // XMEML: a fade from or to nothing is a transition item of its own track; a clip of another
        // track that starts or ends at the same frame plays on at its level.
        {
            const auto item = [](const char *name, int start, int end, int in) {
                return u"<clipitem><enabled>TRUE</enabled><start>%2</start><end>%3</end><in>%4</in><out>%5</"
                       u"out>"
                       u"<file id=\"%1\"><pathurl>file://localhost/Volumes/Shoot/%1.wav</pathurl>"
                       u"<media><audio><channelcount>1</channelcount></audio></media></file></clipitem>"_s
                           .arg(QLatin1String(name))
                           .arg(start)
                           .arg(end)
                           .arg(in)
                           .arg(in + end - start);
            };
            const auto fade = [](int start, int end, const char *alignment) {
                return u"<transitionitem><start>%1</start><end>%2</end><alignment>%3</alignment>"
                       u"</transitionitem>"_s.arg(start)
                           .arg(end)
                           .arg(QLatin1String(alignment));
            };
            const QString tracks = u"<track>"_s + fade(0, 25, "start-black") + item("voice", 0, 100, 50) +
                                   fade(75, 100, "end-black") + u"</track><track>"_s +
                                   item("bed", 0, 100, 0) + u"</track>"_s;
            const QString voice = u"file://localhost/Volumes/Shoot/voice.wav"_s,
                          bed = u"file://localhost/Volumes/Shoot/bed.wav"_s;
            QTest::newRow("xml: fades of one track leave the other's clip alone")
                << (u"<xmeml version=\"4\"><sequence><rate><timebase>25</timebase></rate><media><audio>"_s +
                    tracks + u"</audio></media></sequence></xmeml>"_s)
                       .toUtf8()
                << Clips{clip(voice, 0, 2000, 4000), clip(bed, 0, 0, 4000)}
                << Clips{clip(voice, 0, 2000, 4000, {}, {{}, 1000, 1000}), clip(bed, 0, 0, 4000)};
            // A short item under a fade from or to nothing over all of it (a whoosh faded out as it
            // plays, a swell faded in) fades all through, from its first frame or to its last.
            const QString whoosh = u"file://localhost/Volumes/Shoot/whoosh.wav"_s,
                          swell = u"file://localhost/Volumes/Shoot/swell.wav"_s;
            QTest::newRow("xml: a fade over all of an item fades it all through")
                << (u"<xmeml version=\"4\"><sequence><rate><timebase>25</timebase></rate><media><audio><track>"_s +
                    item("whoosh", 0, 15, 10) + fade(0, 15, "end-black") + fade(50, 60, "start-black") +
                    item("swell", 50, 60, 0) + u"</track></audio></media></sequence></xmeml>"_s)
                       .toUtf8()
                << Clips{clip(whoosh, 0, 400, 600), clip(swell, 2000, 0, 400)}
                << Clips{clip(whoosh, 0, 400, 600, {}, {{}, 0, 600}),
                         clip(swell, 2000, 0, 400, {}, {{}, 400, 0})};
            // The editor's "+3dB" crossfade keeps the power of the two sounds (each 3 dB down at its
            // middle); its "0dB" one, and one that names no effect, add their amplitudes up.
            const QString first = u"file://localhost/Volumes/Shoot/first.wav"_s,
                          second = u"file://localhost/Volumes/Shoot/second.wav"_s;
            const struct
            {
                const char *row;
                QString effect;
                MixdownFadeCurve curve;
            } crossfades[] = {
                {"xml: a +3 dB crossfade keeps the power",
                 u"<effect><name>Cross Fade (+3dB)</name><effectid>KGAudioTransCrossFade3dB</effectid>"
                 u"<mediatype>audio</mediatype></effect>"_s,
                 MixdownFadeCurve::equalPower},
                {"xml: a +3 dB crossfade named only", u"<effect><name>Cross Fade (+3dB)</name></effect>"_s,
                 MixdownFadeCurve::equalPower},
                {"xml: a constant power crossfade under an id of its own keeps the power",
                 u"<effect><name>Constant Power</name><effectid>Constant Power</effectid>"
                 u"<effecttype>transition</effecttype><mediatype>audio</mediatype></effect>"_s,
                 MixdownFadeCurve::equalPower},
                {"xml: a constant power crossfade named only",
                 u"<effect><name>constant  power</name></effect>"_s, MixdownFadeCurve::equalPower},
                {"xml: a 0 dB crossfade runs straight",
                 u"<effect><name>Cross Fade (0dB)</name><effectid>KGAudioTransCrossFade0dB</effectid>"
                 u"</effect>"_s,
                 MixdownFadeCurve::linear},
                {"xml: a crossfade of no effect runs straight", QString(), MixdownFadeCurve::linear},
            };
            for (const auto &[row, effect, curve] : crossfades) {
                const QString track = u"<track>"_s + item("first", 0, 125, 125) +
                                      u"<transitionitem><start>75</start><end>125</end><alignment>center"
                                      u"</alignment>%1</transitionitem>"_s.arg(effect) +
                                      item("second", 75, 200, 225) + u"</track>"_s;
                QTest::newRow(row)
                    << (u"<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio>"_s +
                        track + u"</audio></media></sequence></xmeml>"_s)
                           .toUtf8()
                    << Clips{clip(first, 0, 5000, 5000), clip(second, 3000, 9000, 5000)}
                    << Clips{clip(first, 0, 5000, 5000, {}, {{}, 0, 2000, MixdownFadeCurve::linear, curve}),
                             clip(second, 3000, 9000, 5000, {},
                                  {{}, 2000, 0, curve, MixdownFadeCurve::linear})};
            }
            // Beside the transition the clip items' -1 stand where the transition places them, laid
            // over all of it as the service lists them, whatever their in and out give (here they
            // stop at the edit at 100): the second, 6 dB down, keeps its level from its in point at
            // the transition's start, and both fade across it.
            const QString beside =
                u"<track><clipitem><start>0</start><end>-1</end><in>125</in><out>225</out>"
                u"<file id=\"first\"><pathurl>file://localhost/Volumes/Shoot/first.wav</pathurl>"
                u"<media><audio><channelcount>1</channelcount></audio></media></file></clipitem>"
                u"<transitionitem><start>75</start><end>125</end>"
                u"<alignment>center</alignment></transitionitem>"
                u"<clipitem><start>-1</start><end>200</end><in>225</in><out>325</out>"
                u"<file id=\"second\"><pathurl>file://localhost/Volumes/Shoot/second.wav</pathurl>"
                u"<media><audio><channelcount>1</channelcount></audio></media></file><filter><effect>"
                u"<name>Audio Levels</name><effectid>audiolevels</effectid><parameter><parameterid>level"
                u"</parameterid><value>0.501187</value></parameter></effect></filter></clipitem></track>"_s;
            QTest::newRow("xml: clip items beside a transition stand where it places them")
                << (u"<xmeml version=\"4\"><sequence><rate><timebase>25</timebase></rate><media><audio>"_s +
                    beside + u"</audio></media></sequence></xmeml>"_s)
                       .toUtf8()
                << Clips{clip(first, 0, 5000, 5000), clip(second, 3000, 9000, 5000)}
                << Clips{clip(first, 0, 5000, 5000, {}, {{}, 0, 2000}),
                         clip(second, 3000, 9000, 5000, {}, {{{0, -6}}, 2000, 0})};
        }
        {
            // A 59.94 camera in a 29.97 sequence, its item counting in, out and keyframes in the
            // camera's own frames: the duck two and three seconds into the clip, not four and six.
            const QString camera = u"file://localhost/Volumes/Shoot/camera.mov"_s;
            const QString document =
                u"<xmeml version=\"5\"><sequence><rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>"
                u"<media><audio><track><clipitem><rate><timebase>60</timebase><ntsc>TRUE</ntsc></rate>"
                u"<start>30</start><end>330</end><in>600</in><out>1200</out>"
                u"<file id=\"camera\"><pathurl>file://localhost/Volumes/Shoot/camera.mov</pathurl>"
                u"<rate><timebase>60</timebase><ntsc>TRUE</ntsc></rate>"
                u"<media><audio><channelcount>1</channelcount></audio></media></file>"
                u"<filter><effect><name>Audio Levels</name><effectid>audiolevels</effectid><parameter>"
                u"<parameterid>level</parameterid><value>1</value>"
                u"<keyframe><when>600</when><value>1</value></keyframe>"
                u"<keyframe><when>720</when><value>1</value></keyframe>"
                u"<keyframe><when>780</when><value>0.251189</value></keyframe>"
                u"</parameter></effect></filter></clipitem></track></audio></media></sequence></xmeml>"_s;
            QTest::newRow("xml: keyframes of an item at twice the sequence's rate")
                << document.toUtf8() << Clips{clip(camera, 1001, 10010, 10010)}
                << Clips{clip(camera, 1001, 10010, 10010, {},
                              {{{0, 0}, {2002, 0}, {3003, -12}, {10010, -12}}})};
        }
        {
            // A nested sequence of the two channels of one recording, the host's at -6 dB, played from
            // its frame 10 by one clip item per nested track (the first writes the sequence, the
            // second names it).
            const QString voice = u"file://localhost/Volumes/Shoot/voice.wav"_s;
            const auto level = [](const char *gain) {
                return u"<filter><effect><name>Audio Levels</name><effectid>audiolevels</effectid><parameter>"
                       u"<parameterid>level</parameterid><value>%1</value></parameter></effect></filter>"_s
                           .arg(QLatin1String(gain));
            };
            const auto track = [](int channel) {
                return u"<sourcetrack><mediatype>audio</mediatype><trackindex>%1</trackindex></sourcetrack>"_s
                    .arg(channel);
            };
            const QString file =
                u"<file id=\"voice\"><pathurl>file://localhost/Volumes/Shoot/voice.wav</pathurl>"
                u"<media><audio><channelcount>2</channelcount></audio></media></file>"_s;
            const auto inner = [&](int channel, const QString &filter) {
                return u"<track><clipitem><start>0</start><end>100</end><in>50</in><out>150</out>"_s +
                       (channel == 1 ? file : u"<file id=\"voice\"/>"_s) + track(channel) + filter +
                       u"</clipitem></track>"_s;
            };
            const QString nest =
                u"<sequence id=\"nest\"><rate><timebase>25</timebase></rate><media><audio>"_s +
                inner(1, level("0.501187")) + inner(2, {}) + u"</audio></media></sequence>"_s;
            const auto outer = [](const QString &sequence, const QString &rest) {
                return u"<track><clipitem><start>25</start><end>75</end><in>10</in><out>60</out>"_s +
                       sequence + rest + u"</clipitem></track>"_s;
            };
            const auto document = [](const QString &tracks) {
                return (u"<xmeml version=\"5\"><sequence id=\"main\"><rate><timebase>25</timebase></rate>"
                        u"<media><audio>"_s +
                        tracks + u"</audio></media></sequence></xmeml>"_s)
                    .toUtf8();
            };
            const Clips plan{clip(voice, 1000, 2400, 2000, 1), clip(voice, 1000, 2400, 2000, 2)};
            QTest::newRow("xml: a nested sequence's levels and the nesting item's, its tracks in turn")
                << document(outer(nest, level("0.707946")) + outer(u"<sequence id=\"nest\"/>"_s, {})) << plan
                << Clips{clip(voice, 1000, 2400, 2000, 1, {{{0, -9}}}), clip(voice, 1000, 2400, 2000, 2)};
            QTest::newRow("xml: the nested track a nesting item names")
                << document(outer(nest, track(2) + level("0.707946")) +
                            outer(u"<sequence id=\"nest\"/>"_s, track(1)))
                << plan
                << Clips{clip(voice, 1000, 2400, 2000, 1, {{{0, -6}}}),
                         clip(voice, 1000, 2400, 2000, 2, {{{0, -3}}})};
            // The nested sequence's sound as the two sides of a stereo clip, its own items sides of
            // one too, or either alone: a mono mix folds the stereo down once.
            // The nesting items start at 25, the nested ones at 0.
            const auto marked = [](QString items, const QString &start) {
                return items.replace(u"<clipitem><start>"_s + start + u'<',
                                     u"<clipitem premiereChannelType=\"stereo\"><start>"_s + start + u'<');
            };
            for (const auto &[name, outerSides, innerSides] :
                 {std::tuple{"both", true, true}, std::tuple{"the nesting items'", true, false},
                  std::tuple{"the nested items'", false, true}}) {
                QString tracks = outer(nest, track(1)) + outer(u"<sequence id=\"nest\"/>"_s, track(2));
                if (outerSides)
                    tracks = marked(tracks, u"25"_s);
                if (innerSides)
                    tracks = marked(tracks, u"0"_s);
                QTest::addRow("xml: stereo sides nested in stereo sides fold down once (%s)", name)
                    << document(tracks) << plan
                    << Clips{clip(voice, 1000, 2400, 2000, 1, {{{0, -12}}}),
                             clip(voice, 1000, 2400, 2000, 2, {{{0, -6}}})};
            }
            // Fades from and to nothing beside the nesting item fade what the nested sequence plays.
            const auto fade = [](int start, int end, const char *alignment) {
                return u"<transitionitem><start>%1</start><end>%2</end><alignment>%3</alignment>"
                       u"</transitionitem>"_s.arg(start)
                           .arg(end)
                           .arg(QLatin1String(alignment));
            };
            QString faded = outer(nest, {});
            faded.insert(u"<track>"_s.size(), fade(25, 35, "start-black"));
            faded.insert(faded.size() - u"</track>"_s.size(), fade(65, 75, "end-black"));
            QTest::newRow("xml: fades beside a nesting item fade its nested sequence's sound")
                << document(faded) << Clips{clip(voice, 1000, 2400, 2000, 1)}
                << Clips{clip(voice, 1000, 2400, 2000, 1, {{{0, -6}}, 400, 400})};
        }
        {
            // A stereo clip laid out over two tracks, a clip item for each side, its first side at
            // -6 dB; a file of one channel marked as a side; the sides of a two-channel file as
            // clip items of one channel each, unmarked.
            const QString camera = u"file://localhost/Volumes/Shoot/camera.mov"_s;
            const auto document = [](int channels, const char *type) {
                const QString file =
                    u"<file id=\"cam\"><pathurl>file://localhost/Volumes/Shoot/camera.mov"
                    u"</pathurl><media><audio><channelcount>%1</channelcount></audio></media>"
                    u"</file>"_s.arg(channels);
                QString tracks;
                for (int side = 1; side <= channels; ++side)
                    tracks += u"<track><clipitem%1><start>0</start><end>100</end><in>50</in><out>150</out>%2"
                              u"<sourcetrack><mediatype>audio</mediatype><trackindex>%3</trackindex>"
                              u"</sourcetrack>%4</clipitem></track>"_s
                                  .arg(type ? QLatin1String(type) : QLatin1String())
                                  .arg(side == 1 ? file : u"<file id=\"cam\"/>"_s)
                                  .arg(side)
                                  .arg(side == 1 ? u"<filter><effect><name>Audio Levels</name><effectid>"
                                                   u"audiolevels</effectid><parameter><parameterid>level"
                                                   u"</parameterid><value>0.501187</value></parameter>"
                                                   u"</effect></filter>"_s
                                                 : QString());
                return (u"<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio>"_s +
                        tracks + u"</audio></media></sequence></xmeml>"_s)
                    .toUtf8();
            };
            const char *stereo = " premiereChannelType=\"Stereo\"";
            const Clips sides{clip(camera, 0, 2000, 4000, 1), clip(camera, 0, 2000, 4000, 2)};
            QTest::newRow("xml: the sides of a stereo clip sound at their average")
                << document(2, stereo) << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -12}}}),
                         clip(camera, 0, 2000, 4000, 2, {{{0, -6}}})};
            QTest::newRow("xml: channels laid out apart sound whole")
                << document(2, nullptr) << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -6}}}), clip(camera, 0, 2000, 4000, 2)};
            QTest::newRow("xml: a file of one channel has no sides")
                << document(1, stereo) << Clips{clip(camera, 0, 2000, 4000)}
                << Clips{clip(camera, 0, 2000, 4000, {}, {{{0, -6}}})};
            // A camera that writes each channel as a stream of its own: its file lists an audio
            // element of one channel for each, and the channels count across them. Made one stereo
            // clip its sides sound at their average; laid out apart, each channel sounds whole.
            const auto tracks = [&](const char *type) {
                return QByteArray(document(2, type))
                    .replace("<audio><channelcount>2</channelcount></audio>",
                             "<audio><channelcount>1</channelcount></audio>"
                             "<audio><channelcount>1</channelcount></audio>");
            };
            QTest::newRow("xml: a camera's two mono tracks made a stereo clip sound at their average")
                << tracks(stereo) << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -12}}}),
                         clip(camera, 0, 2000, 4000, 2, {{{0, -6}}})};
            QTest::newRow("xml: a camera's two mono tracks laid out apart sound whole")
                << tracks(nullptr) << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -6}}}), clip(camera, 0, 2000, 4000, 2)};
            // XMEML that marks no clip item as a side: its file says that its two
            // channels are a left and a right, by their layout or their labels. Two labelled
            // apart are channels of their own.
            const auto described = [&](const char *audio) {
                return QByteArray(document(2, nullptr))
                    .replace("<channelcount>2</channelcount>",
                             QByteArray("<channelcount>2</channelcount>") + audio);
            };
            const Clips averaged{clip(camera, 0, 2000, 4000, 1, {{{0, -12}}}),
                                 clip(camera, 0, 2000, 4000, 2, {{{0, -6}}})};
            QTest::newRow("xml: the sides of a file laid out as stereo sound at their average")
                << described("<layout>stereo</layout>") << sides << averaged;
            QTest::newRow("xml: the sides of a file labelled left and right sound at their average")
                << described("<audiochannel><sourcechannel>1</sourcechannel><channellabel>left"
                             "</channellabel></audiochannel><audiochannel><sourcechannel>2</sourcechannel>"
                             "<channellabel>right</channellabel></audiochannel>")
                << sides << averaged;
            QTest::newRow("xml: channels labelled discrete sound whole")
                << described("<audiochannel><sourcechannel>1</sourcechannel><channellabel>discrete"
                             "</channellabel></audiochannel><audiochannel><sourcechannel>2</sourcechannel>"
                             "<channellabel>discrete</channellabel></audiochannel>")
                << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -6}}}), clip(camera, 0, 2000, 4000, 2)};
            // A fade in from nothing on the first channel's track only: the second channel, on a
            // track of its own, starts at its full level.
            QTest::newRow("xml: a fade on one channel's track fades that channel alone")
                << QByteArray(document(2, nullptr))
                       .replace(
                           "<track><clipitem><start>0</start><end>100</end><in>50</in><out>150</out><file "
                           "id=\"cam\"><pathurl>",
                           "<track><transitionitem><start>0</start><end>25</end><alignment>start-black"
                           "</alignment></transitionitem><clipitem><start>0</start><end>100</end><in>50"
                           "</in><out>150</out><file id=\"cam\"><pathurl>")
                << sides
                << Clips{clip(camera, 0, 2000, 4000, 1, {{{0, -6}}, 1000}), clip(camera, 0, 2000, 4000, 2)};
        }
        {
            // The components of a four-channel recorder's clip, from its second 2 at -4 dB: a
            // component of several channels (a stereo pair) sounds at their average, each of its
            // channels at its share beside the medium's other components or apart from them; the
            // medium's one component of all its channels is the medium played whole.
            const QString poly = u"asset://R"_s;
            const auto document = [](const QString &sources) {
                return fcpxml(u"<asset-clip ref=\"r\" offset=\"3600s\" start=\"2s\" duration=\"4s\">"
                              u"<adjust-volume amount=\"-4dB\"/>%1</asset-clip>"_s.arg(sources),
                              u"<asset id=\"r\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" "
                              u"audioChannels=\"4\"><media-rep src=\"asset://R\"/></asset>"_s);
            };
            const Clips plan{clip(poly, 0, 2000, 4000)};
            const auto at = [&](qint64 channel, double decibels) {
                return clip(poly, 0, 2000, 4000, channel, {{{0, decibels}}});
            };
            constexpr double half = -6; // a pair's share, to the tenth of a decibel the check reads
            QTest::newRow("fcpxml: a pair of four channels, the other pair off")
                << document(u"<audio-channel-source srcCh=\"1, 2\"/>"
                            u"<audio-channel-source srcCh=\"3, 4\" active=\"0\"/>"_s)
                << plan << Clips{at(1, -4 + half), at(2, -4 + half)};
            QTest::newRow("fcpxml: two pairs of four channels")
                << document(u"<audio-channel-source srcCh=\"1, 2\"/><audio-channel-source srcCh=\"3, 4\">"
                            u"<adjust-volume amount=\"-6dB\"/></audio-channel-source>"_s)
                << plan << Clips{at(1, -4 + half), at(2, -4 + half), at(3, -10 + half), at(4, -10 + half)};
            QTest::newRow("fcpxml: a pair beside a channel of its own")
                << document(u"<audio-channel-source srcCh=\"1, 2\"/><audio-channel-source srcCh=\"3\"/>"_s)
                << plan << Clips{at(1, -4 + half), at(2, -4 + half), at(3, -4)};
            QTest::newRow("fcpxml: every channel in one component")
                << document(u"<audio-channel-source srcCh=\"1, 2, 3, 4\"/>"_s) << plan
                << Clips{clip(poly, 0, 2000, 4000, {}, {{{0, -4}}})};
            QTest::newRow("fcpxml: a switched-off pair's level is no other channel's")
                << document(u"<audio-channel-source srcCh=\"1\"/><audio-channel-source srcCh=\"2\"/>"
                            u"<audio-channel-source srcCh=\"3, 4\" active=\"0\"><adjust-volume "
                            u"amount=\"-30dB\"/></audio-channel-source>"_s)
                << plan << Clips{at(1, -4), at(2, -4)};
            // The older clip element's audio lists the channels it plays itself, as a component.
            const auto clipOf = [](const QString &channels) {
                return fcpxml(u"<clip offset=\"3600s\" start=\"2s\" duration=\"4s\"><audio ref=\"r\" "
                              u"offset=\"0s\" duration=\"30s\" srcCh=\"%1\"><adjust-volume amount=\"-4dB\"/>"
                              u"</audio></clip>"_s.arg(channels),
                              u"<asset id=\"r\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" "
                              u"audioChannels=\"4\" src=\"asset://R\"/>"_s);
            };
            QTest::newRow("fcpxml: a pair a clip's audio lists")
                << clipOf(u"3, 4"_s) << plan << Clips{at(3, -4 + half), at(4, -4 + half)};
            QTest::newRow("fcpxml: every channel a clip's audio lists")
                << clipOf(u"1, 2, 3, 4"_s) << plan << Clips{clip(poly, 0, 2000, 4000, {}, {{{0, -4}}})};
        }
        {
            // A compound holding two seconds of "A" at -6 dB from its second 2, used at -3 dB from its
            // own time 10 s, which its time map plays as the compound's second 2: at 50% over four
            // seconds, at 200% over one.
            const QString compound =
                uR"(<media id="m1" name="Compound"><sequence format="r1" tcStart="0s"><spine>
<gap offset="0s" duration="2s"/><asset-clip ref="a" offset="2s" start="0s" duration="2s">
<adjust-volume amount="-6dB"/></asset-clip></spine></sequence></media>)"_s;
            const QString used = uR"(<ref-clip ref="m1" offset="3600s" start="10s" duration="%1s"><timeMap>
<timept time="10s" value="2s"/><timept time="30s" value="%2"/></timeMap><adjust-volume amount="-3dB"/></ref-clip>)"_s;
            const auto slowed = [](qint64 duration) {
                TimelineAudioMixdownClip played = clip(u"asset://A"_s, 0, 0, duration);
                played.sourceDurationMilliseconds = 2000;
                return played;
            };
            for (const auto &[speed, length, end] :
                 {std::tuple{"50%", qint64(4000), "12s"}, std::tuple{"200%", qint64(1000), "42s"}}) {
                TimelineAudioMixdownClip mixed = slowed(length);
                mixed.level = {{{0, -9}}};
                QTest::addRow("a compound retimed at %s plays its contents' levels where they sound", speed)
                    << fcpxml(used.arg(length / 1000).arg(QLatin1String(end)), compound)
                    << Clips{slowed(length)} << Clips{mixed};
            }
        }
        {
            // Time maps of sync and compound clips, each clip of "A" or "B" the map plays at its speed.
            const auto retimed = [](const QString &asset, qint64 start, qint64 duration, qint64 source,
                                    double decibels) {
                TimelineAudioMixdownClip played = clip(asset, start, 0, duration);
                played.sourceDurationMilliseconds = source;
                if (decibels != 0)
                    played.level = {{{0, decibels}}};
                return played;
            };
            const QString a = u"asset://A"_s, b = u"asset://B"_s;
            // Its storyline: twenty seconds into "A" for two seconds, then "A" from its start at -6 dB;
            // its own time 10 s plays the storyline's second 2, at 50%.
            QTest::newRow("a sync clip retimed at 50% plays its contents' levels where they sound")
                << fcpxml(uR"(<sync-clip offset="3600s" start="10s" duration="4s"><timeMap>
<timept time="10s" value="2s"/><timept time="30s" value="12s"/></timeMap><adjust-volume amount="-3dB"/>
<asset-clip ref="a" offset="0s" start="20s" duration="2s"/>
<asset-clip ref="a" offset="2s" start="0s" duration="2s"><adjust-volume amount="-6dB"/></asset-clip>
</sync-clip>)"_s)
                << Clips{retimed(a, 0, 4000, 2000, 0)} << Clips{retimed(a, 0, 4000, 2000, -9)};
            // Its own keyframes count in its own time, before its map: 0 dB at its second 11, -20 dB
            // at 13, whatever the map plays there.
            TimelineAudioMixdownClip keyed = retimed(a, 0, 4000, 2000, 0);
            keyed.level = {{{0, 0}, {1000, 0}, {3000, -20}, {4000, -20}}};
            QTest::newRow("a sync clip retimed at 50% keys its own level in its own time")
                << fcpxml(uR"(<sync-clip offset="3600s" start="10s" duration="4s"><timeMap>
<timept time="10s" value="2s"/><timept time="30s" value="12s"/></timeMap><adjust-volume><param name="amount">
<keyframeAnimation><keyframe time="11s" value="0dB"/><keyframe time="13s" value="-20dB"/></keyframeAnimation>
</param></adjust-volume><asset-clip ref="a" offset="2s" start="0s" duration="2s"/></sync-clip>)"_s)
                << Clips{retimed(a, 0, 4000, 2000, 0)} << Clips{keyed};
            // A speed ramp: 50% for four seconds, then 200% for one, over a compound of "A" at -6 dB
            // and "B" at -12 dB from its second 2.
            const QString compound =
                uR"(<media id="m1" name="Compound"><sequence format="r1" tcStart="0s"><spine>
<gap offset="0s" duration="2s"/><asset-clip ref="a" offset="2s" start="0s" duration="2s">
<adjust-volume amount="-6dB"/></asset-clip><asset-clip ref="b" offset="4s" start="0s" duration="2s">
<adjust-volume amount="-12dB"/></asset-clip></spine></sequence></media>)"_s;
            QTest::newRow("a compound under a speed ramp plays each clip's level where the ramp places it")
                << fcpxml(uR"(<ref-clip ref="m1" offset="3600s" start="10s" duration="5s"><timeMap>
<timept time="10s" value="2s" interp="linear"/><timept time="14s" value="4s" interp="linear"/>
<timept time="15s" value="6s" interp="linear"/></timeMap><adjust-volume amount="-3dB"/></ref-clip>)"_s,
                          compound)
                << Clips{retimed(a, 0, 4000, 2000, 0), retimed(b, 4000, 1000, 2000, 0)}
                << Clips{retimed(a, 0, 4000, 2000, -9), retimed(b, 4000, 1000, 2000, -15)};
            // A clip's own speed ramp: at 100% from its medium's second 20 for two seconds, then at 50%.
            // The stretch at 100% is placed from where the map plays it, as the plan places it.
            TimelineAudioMixdownClip steady = clip(a, 0, 20000, 2000, {}, {{{0, -6}}});
            // The stretch at 50% from the medium's second 22, where the map takes it.
            const auto ramped = [&](double decibels) {
                TimelineAudioMixdownClip played = retimed(a, 2000, 2000, 1000, decibels);
                played.offsetMilliseconds = 22000;
                return played;
            };
            QTest::newRow("a clip's own speed ramp keeps its level over each stretch")
                << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="10s" duration="4s"><timeMap>
<timept time="10s" value="20s" interp="linear"/><timept time="12s" value="22s" interp="linear"/>
<timept time="14s" value="23s" interp="linear"/></timeMap><adjust-volume amount="-6dB"/></asset-clip>)"_s)
                << Clips{clip(a, 0, 20000, 2000), ramped(0)} << Clips{steady, ramped(-6)};
            // On frames of 29.97 the plan's milliseconds round a clip's end past the next one's start:
            // the retimed clip after a lowered one stays as recorded.
            QTest::newRow("a retimed clip just after a lowered one keeps its own level")
                << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="0s" duration="140140/30000s">
<adjust-volume amount="-6dB"/></asset-clip><asset-clip ref="a" offset="108140140/30000s" start="10s" duration="4s">
<timeMap><timept time="10s" value="10s"/><timept time="14s" value="12s"/></timeMap></asset-clip>)"_s)
                << Clips{clip(a, 0, 0, 4671), retimed(a, 4671, 4000, 2000, 0)}
                << Clips{clip(a, 0, 0, 4671, {}, {{{0, -6}}}), retimed(a, 4671, 4000, 2000, 0)};
            // Two clips of "A" at 50% over the same four seconds, from its seconds 10 and 20, the
            // first at -6 dB: the other plays another stretch of the medium, as recorded.
            const auto slowed = [&](qint64 source, double decibels) {
                TimelineAudioMixdownClip played = retimed(a, 0, 4000, 2000, decibels);
                played.offsetMilliseconds = source;
                return played;
            };
            QTest::newRow("two retimed clips of one medium over the same time keep their own levels")
                << fcpxml(uR"(<gap offset="3600s" start="3600s" duration="4s">
<asset-clip ref="a" lane="1" offset="3600s" start="10s" duration="4s"><timeMap><timept time="10s" value="10s"/>
<timept time="14s" value="12s"/></timeMap><adjust-volume amount="-6dB"/></asset-clip>
<asset-clip ref="a" lane="2" offset="3600s" start="20s" duration="4s"><timeMap><timept time="20s" value="20s"/>
<timept time="24s" value="22s"/></timeMap></asset-clip></gap>)"_s)
                << Clips{slowed(10000, 0), slowed(20000, 0)} << Clips{slowed(10000, -6), slowed(20000, 0)};
        }
        {
            // A camera whose timecode starts at an hour, its angle written without a start of its own
            // from the multicam's second 2: the clip's time runs from the medium's first frame.
            const QString camera =
                u"<asset id=\"c\" start=\"3600s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"1\">"
                u"<media-rep src=\"asset://C\"/></asset>"_s +
                uR"(<media id="m" name="Interview"><multicam format="r1" tcStart="0s"><mc-angle name="Camera" angleID="c">
<asset-clip ref="c" offset="2s" duration="30s"/></mc-angle></multicam></media>)"_s;
            QTest::newRow("an angle's clip without a start plays its level from its medium's first frame")
                << fcpxml(
                       uR"(<mc-clip ref="m" offset="3600s" start="4s" duration="4s"><mc-source angleID="c"/>
<adjust-volume amount="-6dB"/></mc-clip>)"_s,
                       camera)
                << Clips{clip(u"asset://C"_s, 0, 2000, 4000)}
                << Clips{clip(u"asset://C"_s, 0, 2000, 4000, {}, {{{0, -6}}})};
        }
        // A two-channel recorder split into a clip for each lavalier, both under one camera clip: the
        // host's channel at -6 dB, the guest's as recorded.
        QTest::newRow("a clip of one channel keeps its level to that channel")
            << fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="0s" duration="8s">
<asset-clip ref="s" lane="-1" offset="0s" start="10s" duration="8s"><adjust-volume amount="-6dB"/>
<audio-channel-source srcCh="1" role="dialogue.host"/></asset-clip>
<asset-clip ref="s" lane="-2" offset="0s" start="10s" duration="8s">
<audio-channel-source srcCh="2" role="dialogue.guest"/></asset-clip></asset-clip>)"_s,
                      u"<asset id=\"s\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"2\">"
                      u"<media-rep src=\"asset://S\"/></asset>"_s)
            << Clips{clip(u"asset://A"_s, 0, 0, 8000), clip(u"asset://S"_s, 0, 10000, 8000, 1),
                     clip(u"asset://S"_s, 0, 10000, 8000, 2)}
            << Clips{clip(u"asset://A"_s, 0, 0, 8000), clip(u"asset://S"_s, 0, 10000, 8000, 1, {{{0, -6}}}),
                     clip(u"asset://S"_s, 0, 10000, 8000, 2)};
        // The host's channel lowered by 2 dB of its own beside the clip's -6 dB: -8 dB in all.
        QTest::newRow("a clip of one channel plays its channel's own level on top of its own")
            << fcpxml(
                   uR"(<asset-clip ref="s" offset="3600s" start="10s" duration="8s"><adjust-volume amount="-6dB"/>
<audio-channel-source srcCh="1" role="dialogue.host"><adjust-volume amount="-2dB"/></audio-channel-source>
</asset-clip>)"_s,
                   u"<asset id=\"s\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"2\">"
                   u"<media-rep src=\"asset://S\"/></asset>"_s)
            << Clips{clip(u"asset://S"_s, 0, 10000, 8000, 1)}
            << Clips{clip(u"asset://S"_s, 0, 10000, 8000, 1, {{{0, -8}}})};
        // An XMEML item at 50% over four seconds, keyed 0 dB at its in point and -20 dB two seconds
        // on, where its in and out count frames of the medium or frames of the item itself.
        const auto slowedItem = [](int out, int halfway) {
            return (u"<xmeml "
                    u"version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio><track>"
                    u"<clipitem><start>0</start><end>100</end><in>50</in><out>%1</out><file "
                    u"id=\"f\"><pathurl>"
                    u"file://localhost/Volumes/Shoot/slow.wav</pathurl><media><audio><channelcount>1"
                    u"</channelcount></audio></media></file><filter><effect><name>Time Remap</name><effectid>"
                    u"timeremap</effectid><parameter><parameterid>speed</parameterid><value>50</value>"
                    u"</parameter></effect></filter><filter><effect><name>Audio Levels</name><effectid>"
                    u"audiolevels</effectid><parameter><parameterid>level</parameterid><value>1</value>"
                    u"<keyframe><when>50</when><value>1</value></keyframe><keyframe><when>%2</when><value>0.1"
                    u"</value></keyframe></parameter></effect></filter></clipitem></track></audio></media>"
                    u"</sequence></xmeml>"_s)
                .arg(out)
                .arg(halfway)
                .toUtf8();
        };
        const auto slowedClip = [](qint64 offset, MixdownClipLevel level) {
            TimelineAudioMixdownClip played =
                clip(u"file://localhost/Volumes/Shoot/slow.wav"_s, 0, offset, 4000, {}, std::move(level));
            played.sourceDurationMilliseconds = 2000;
            return played;
        };
        const MixdownClipLevel keyed{{{0, 0}, {2000, -20}, {4000, -20}}};
        QTest::newRow("xml: a retimed item's keyframes in frames of its medium")
            << slowedItem(100, 75) << Clips{slowedClip(2000, {})} << Clips{slowedClip(2000, keyed)};
        QTest::newRow("xml: a retimed item's keyframes in frames of the item")
            << slowedItem(150, 100) << Clips{slowedClip(1000, {})} << Clips{slowedClip(1000, keyed)};
        // An item at 50 fps in a sequence at 25, at -6 dB from its medium's second 2 (its frame 100).
        const QString fifty = u"file://localhost/Volumes/Shoot/fifty.wav"_s;
        QTest::newRow("xml: an item at a rate of its own keeps its level")
            << (u"<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio><track>"
                u"<clipitem><rate><timebase>50</timebase></rate><start>0</start><end>100</end><in>100</in>"
                u"<out>300</out><file id=\"f\"><pathurl>"_s +
                fifty +
                u"</pathurl><media><audio><channelcount>1</channelcount></audio></media></file><filter>"
                u"<effect><name>Audio Levels</name><effectid>audiolevels</effectid><parameter><parameterid>"
                u"level</parameterid><value>0.501187</value></parameter></effect></filter></clipitem></track>"
                u"</audio></media></sequence></xmeml>"_s)
                   .toUtf8()
            << Clips{clip(fifty, 0, 2000, 4000)} << Clips{clip(fifty, 0, 2000, 4000, {}, {{{0, -6}}})};
        // The recorder's second channel through a multiclip at 25, written whole in the first clip
        // item (its angle clip at the recorder's frame 140 at the item's in, 40) and named by its id
        // alone in the second, lowered 6 dB, from the multiclip's frame 100: the recorder's 200.
        {
            const QString recorder = u"file://localhost/Volumes/Shoot/rec.wav"_s;
            const QString multiclip =
                u"<multiclip id=\"mc\"><name>MC</name><angle><name>Rec</name><activeaudioangle>TRUE"
                u"</activeaudioangle><clip id=\"r\"><name>Rec</name><in>140</in><out>190</out><media><audio>"
                u"<track><clipitem id=\"r1\"><in>140</in><out>190</out><start>0</start><end>50</end>"
                u"<file id=\"f\"><pathurl>"_s +
                recorder +
                u"</pathurl><media><audio><channelcount>2</channelcount></audio></media></file><sourcetrack>"
                u"<mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem></track>"
                u"<track><clipitem id=\"r2\"><in>140</in><out>190</out><start>0</start><end>50</end>"
                u"<file id=\"f\"/><sourcetrack><mediatype>audio</mediatype><trackindex>2</trackindex>"
                u"</sourcetrack></clipitem></track></audio></media></clip></angle></multiclip>"_s;
            const QString second = u"<sourcetrack><mediatype>audio</mediatype><trackindex>2</trackindex>"
                                   u"</sourcetrack>"_s;
            const QString lowered = u"<filter><effect><name>Audio Levels</name><effectid>audiolevels"
                                    u"</effectid><parameter><parameterid>level</parameterid><value>0.501187"
                                    u"</value></parameter></effect></filter>"_s;
            const auto document = [&](bool describedFirst) {
                const QString whole = u"<clipitem id=\"m1\"><start>%1</start><end>%2</end><in>40</in>"
                                      u"<out>90</out>"_s.arg(describedFirst ? 0 : 30)
                                          .arg(describedFirst ? 50 : 80) +
                                      multiclip + second + u"</clipitem>"_s;
                const QString byId = u"<clipitem id=\"m2\"><start>%1</start><end>%2</end><in>100</in>"
                                     u"<out>130</out><multiclip id=\"mc\"/>"_s.arg(describedFirst ? 50 : 0)
                                         .arg(describedFirst ? 80 : 30) +
                                     second + lowered + u"</clipitem>"_s;
                return (u"<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio>"
                        u"<track>"_s +
                        (describedFirst ? whole + byId : byId + whole) +
                        u"</track></audio></media></sequence></xmeml>"_s)
                    .toUtf8();
            };
            QTest::newRow("xml: a multiclip named by its id keeps its own item's level")
                << document(true)
                << Clips{clip(recorder, 0, 5600, 2000, 2), clip(recorder, 2000, 8000, 1200, 2)}
                << Clips{clip(recorder, 0, 5600, 2000, 2), clip(recorder, 2000, 8000, 1200, 2, {{{0, -6}}})};
            QTest::newRow("xml: and where its description comes after it")
                << document(false)
                << Clips{clip(recorder, 0, 8000, 1200, 2), clip(recorder, 1200, 5600, 2000, 2)}
                << Clips{clip(recorder, 0, 8000, 1200, 2, {{{0, -6}}}), clip(recorder, 1200, 5600, 2000, 2)};
        }
        // A recorder written as a mono file a channel, the sound angle of a multiclip whose clip lays
        // each file on a track of its own (each its file's channel 1): the item that sounds the
        // angle's track 2, lowered 6 dB, lowers the second lavalier's file, not the first's.
        {
            const QString lav = u"file://localhost/Volumes/Shoot/T03_%1_Lav-%1.wav"_s;
            QString tracks;
            for (const int k : {1, 2})
                tracks +=
                    u"<track><clipitem id=\"r%1\"><in>140</in><out>190</out><start>0</start><end>50</end>"
                    u"<file id=\"f%1\"><pathurl>%2</pathurl><media><audio><channelcount>1</channelcount>"
                    u"</audio></media></file><sourcetrack><mediatype>audio</mediatype><trackindex>1"
                    u"</trackindex></sourcetrack></clipitem></track>"_s.arg(k)
                        .arg(lav.arg(k));
            QTest::newRow("xml: a multiclip's mono file on the track an item sounds keeps its level")
                << (u"<xmeml "
                    u"version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><audio><track>"
                    u"<clipitem id=\"m1\"><start>0</start><end>50</end><in>40</in><out>90</out><multiclip "
                    u"id=\"mc\"><name>MC</name><angle><name>Rec</name><activeaudioangle>TRUE</"
                    u"activeaudioangle>"
                    u"<clip id=\"r\"><name>Rec</name><in>140</in><out>190</out><media><audio>"_s +
                    tracks +
                    u"</audio></media></clip></angle></multiclip><sourcetrack><mediatype>audio</mediatype>"
                    u"<trackindex>2</trackindex></sourcetrack><filter><effect><name>Audio Levels</name>"
                    u"<effectid>audiolevels</effectid><parameter><parameterid>level</parameterid><value>"
                    u"0.501187</value></parameter></effect></filter></clipitem></track></audio></media>"
                    u"</sequence></xmeml>"_s)
                       .toUtf8()
                << Clips{clip(lav.arg(2), 0, 5600, 2000)}
                << Clips{clip(lav.arg(2), 0, 5600, 2000, {}, {{{0, -6}}})};
        }
        // A J-cut: the clip's sound starts a second before its picture, at 3 s, and rises from
        // silence over its first second, whatever the picture does.
        QTest::newRow("a split edit's fade rises from where its sound starts")
            << fcpxml(uR"(<gap offset="3600s" duration="4s"/><asset-clip ref="a" offset="3604s" start="10s"
duration="4s" audioStart="9s" audioDuration="5s"><adjust-volume><param name="amount">
<fadeIn type="linear" duration="1s"/></param></adjust-volume></asset-clip>)"_s)
            << Clips{clip(u"asset://A"_s, 3000, 9000, 5000)}
            << Clips{clip(u"asset://A"_s, 3000, 9000, 5000, {}, {{}, 1000})};
        // Copies of one point of a file stacked on two pairs of tracks over the same four seconds,
        // the second 6 dB lower: each side of each copy takes a reading of its own, so the mix sums
        // them as the editor does. A copy over part of a longer clip is read as its own too.
        {
            const QString voice = u"file://localhost/Volumes/Shoot/Stacked/Voice.wav"_s;
            QTest::newRow("xml: stacked copies of one point each keep their own level")
                << fixture(u"stacked-copies.xml"_s)
                << Clips{clip(voice, 4000, 6000, 4000, 1), clip(voice, 4000, 6000, 4000, 1),
                         clip(voice, 4000, 6000, 4000, 2), clip(voice, 4000, 6000, 4000, 2)}
                << Clips{clip(voice, 4000, 6000, 4000, 1, {{{0, -12}}}),
                         clip(voice, 4000, 6000, 4000, 1, {{{0, -6}}}),
                         clip(voice, 4000, 6000, 4000, 2, {{{0, -12}}}),
                         clip(voice, 4000, 6000, 4000, 2, {{{0, -6}}})};
            QTest::newRow("a copy over part of a longer clip keeps its own level")
                << fcpxml(uR"(<gap offset="3600s" duration="8s"><asset-clip ref="a" lane="1" offset="0s"
start="0s" duration="8s"/><asset-clip ref="a" lane="2" offset="2s" start="2s" duration="4s"><adjust-volume
amount="-6dB"/></asset-clip></gap>)"_s)
                << Clips{clip(u"asset://A"_s, 2000, 2000, 4000), clip(u"asset://A"_s, 0, 0, 8000)}
                << Clips{clip(u"asset://A"_s, 2000, 2000, 4000, {}, {{{0, -6}}}),
                         clip(u"asset://A"_s, 0, 0, 8000)};
        }
        QTest::newRow("of two copies over the same seconds only the lowered one is lowered")
            << fcpxml(uR"(<gap offset="3600s" duration="4s"><asset-clip ref="a" lane="1" offset="0s"
start="2s" duration="4s"/><asset-clip ref="a" lane="2" offset="0s" start="2s" duration="4s"><adjust-volume
amount="-6dB"/></asset-clip></gap>)"_s)
            << Clips{clip(u"asset://A"_s, 0, 2000, 4000), clip(u"asset://A"_s, 0, 2000, 4000)}
            << Clips{clip(u"asset://A"_s, 0, 2000, 4000, {}, {{{0, -6}}}),
                     clip(u"asset://A"_s, 0, 2000, 4000)};
        QTest::newRow("a level of the clip it is connected to does not carry over")
            << fcpxml(
                   uR"(<asset-clip ref="a" offset="3600s" start="0s" duration="4s"><adjust-volume amount="-6dB"/>
<asset-clip ref="a" lane="-1" offset="1s" start="10s" duration="2s"/></asset-clip>)"_s)
            << Clips{clip(u"asset://A"_s, 0, 0, 4000), clip(u"asset://A"_s, 1000, 10000, 2000)}
            << Clips{clip(u"asset://A"_s, 0, 0, 4000, {}, {{{0, -6}}}),
                     clip(u"asset://A"_s, 1000, 10000, 2000)};
        QTest::newRow("nor does a sync clip's, which plays on what is synced inside it")
            << fcpxml(uR"(<sync-clip offset="3600s" start="0s" duration="4s"><adjust-volume amount="-3dB"/>
<asset-clip ref="a" offset="0s" start="0s" duration="30s"><asset-clip ref="b" lane="-1" offset="0s" start="2s"
duration="20s"/></asset-clip><asset-clip ref="b" lane="-2" offset="1s" start="10s" duration="2s"/></sync-clip>)"_s)
            << Clips{clip(u"asset://A"_s, 0, 0, 4000), clip(u"asset://B"_s, 0, 2000, 4000),
                     clip(u"asset://B"_s, 1000, 10000, 2000)}
            << Clips{clip(u"asset://A"_s, 0, 0, 4000, {}, {{{0, -3}}}),
                     clip(u"asset://B"_s, 0, 2000, 4000, {}, {{{0, -3}}}),
                     clip(u"asset://B"_s, 1000, 10000, 2000)};
    }
    // An editor switching angles or cutting a compound keeps its time running from one clip to the
    // next; the level of one clip stays on what that clip plays of the medium, however far the medium
    // reaches inside the multicam, compound or sync clip.
    void keepsAHeldClipsLevelToItsOwnStretch_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Clips>("plan");
        QTest::addColumn<Clips>("mixed");
        const QString a = u"asset://A"_s, b = u"asset://B"_s;
        const QString multicam = uR"(<media id="m" name="Interview"><multicam format="r1" tcStart="0s">
<mc-angle name="Camera" angleID="c"><asset-clip ref="b" offset="0s" start="0s" duration="30s"/></mc-angle>
<mc-angle name="Recorder" angleID="r"><asset-clip ref="a" offset="0s" start="0s" duration="30s"/></mc-angle>
</multicam></media>)"_s;
        const QString sources = u"<mc-source angleID=\"c\" srcEnable=\"video\"/>"
                                u"<mc-source angleID=\"r\" srcEnable=\"audio\"/>"_s;
        QTest::newRow("multicam clips over one angle")
            << fcpxml(uR"(<mc-clip ref="m" offset="3600s" start="2s" duration="4s">%1</mc-clip>
<mc-clip ref="m" offset="3604s" start="6s" duration="4s">%1<adjust-volume amount="-6dB"/></mc-clip>
<mc-clip ref="m" offset="3608s" start="10s" duration="4s">%1</mc-clip>)"_s.arg(sources),
                      multicam)
            << Clips{clip(a, 0, 2000, 4000), clip(a, 4000, 6000, 4000), clip(a, 8000, 10000, 4000)}
            << Clips{clip(a, 0, 2000, 4000), clip(a, 4000, 6000, 4000, {}, {{{0, -6}}}),
                     clip(a, 8000, 10000, 4000)};
        // Its split edit moves what it plays of the angle: the level goes with the sound.
        QTest::newRow("a multicam clip's J-cut")
            << fcpxml(
                   uR"(<mc-clip ref="m" offset="3600s" start="2s" duration="4s" audioDuration="3s">%1</mc-clip>
<mc-clip ref="m" offset="3604s" start="6s" duration="4s" audioStart="5s" audioDuration="5s">%1<adjust-volume amount="-6dB"/></mc-clip>)"_s
                       .arg(sources),
                   multicam)
            << Clips{clip(a, 0, 2000, 3000), clip(a, 3000, 5000, 5000)}
            << Clips{clip(a, 0, 2000, 3000), clip(a, 3000, 5000, 5000, {}, {{{0, -6}}})};
        QTest::newRow("compound clips of one compound")
            << fcpxml(
                   uR"(<ref-clip ref="s" offset="3600s" start="2s" duration="4s"><adjust-volume amount="-6dB"/></ref-clip>
<ref-clip ref="s" offset="3604s" start="6s" duration="4s"/>)"_s,
                   uR"(<media id="s" name="Take"><sequence format="r1" tcStart="0s"><spine>
<asset-clip ref="a" offset="0s" start="0s" duration="30s"/></spine></sequence></media>)"_s)
            << Clips{clip(a, 0, 2000, 4000), clip(a, 4000, 6000, 4000)}
            << Clips{clip(a, 0, 2000, 4000, {}, {{{0, -6}}}), clip(a, 4000, 6000, 4000)};
        // The recorder synced under the camera, as the editor writes it, connected to the camera clip.
        const QString synced = uR"(<asset-clip ref="b" offset="0s" start="0s" duration="30s">
<asset-clip ref="a" lane="-1" offset="0s" start="0s" duration="30s"/></asset-clip>)"_s;
        QTest::newRow("sync clips of one take")
            << fcpxml(uR"(<sync-clip offset="3600s" start="2s" duration="4s">%1</sync-clip>
<sync-clip offset="3604s" start="6s" duration="4s">%1<adjust-volume amount="-6dB"/></sync-clip>)"_s.arg(
                   synced))
            << Clips{clip(b, 0, 2000, 4000), clip(a, 0, 2000, 4000), clip(b, 4000, 6000, 4000),
                     clip(a, 4000, 6000, 4000)}
            << Clips{clip(b, 0, 2000, 4000), clip(a, 0, 2000, 4000),
                     clip(b, 4000, 6000, 4000, {}, {{{0, -6}}}), clip(a, 4000, 6000, 4000, {}, {{{0, -6}}})};
        // On frames of 29.97 the clips' edges meet only within rounding.
        QTest::newRow("multicam clips on 29.97 frames")
            << fcpxml(
                   uR"(<mc-clip ref="m" offset="3600s" start="1001/30000s" duration="140140/30000s">%1</mc-clip>
<mc-clip ref="m" offset="108140140/30000s" start="141141/30000s" duration="70070/30000s">%1<adjust-volume amount="-6dB"/></mc-clip>)"_s
                       .arg(sources),
                   multicam)
            << Clips{clip(a, 0, 33, 4671), clip(a, 4671, 4705, 2336)}
            << Clips{clip(a, 0, 33, 4671), clip(a, 4671, 4705, 2336, {}, {{{0, -6}}})};
    }
    void keepsAHeldClipsLevelToItsOwnStretch() { givesEachClipItsLevel(); }

    // An audition plays its pick where the audition stands: the editor writes the offset on the
    // audition alone, on the spine and connected, and the pick's level goes with it. The other
    // takes set nothing.
    void givesAnAuditionsPickItsLevelWhereItPlays_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Clips>("plan");
        QTest::addColumn<Clips>("mixed");
        const QString a = u"asset://A"_s, b = u"asset://B"_s;
        const QString takes =
            uR"(<asset-clip ref="a" start="10s" duration="2s"><adjust-volume amount="-12dB"/></asset-clip>
<asset-clip ref="b" start="0s" duration="2s"><adjust-volume amount="6dB"/></asset-clip>)"_s;
        QTest::newRow("on the spine")
            << fcpxml(uR"(<asset-clip ref="b" offset="3600s" start="20s" duration="4s"/>
<audition offset="3604s">%1</audition>)"_s.arg(takes))
            << Clips{clip(b, 0, 20000, 4000), clip(a, 4000, 10000, 2000)}
            << Clips{clip(b, 0, 20000, 4000), clip(a, 4000, 10000, 2000, {}, {{{0, -12}}})};
        QTest::newRow("connected") << fcpxml(uR"(<asset-clip ref="b" offset="3600s" start="20s" duration="8s">
<audition lane="-1" offset="25s">%1</audition></asset-clip>)"_s.arg(takes))
                                   << Clips{clip(b, 0, 20000, 8000), clip(a, 5000, 10000, 2000)}
                                   << Clips{clip(b, 0, 20000, 8000),
                                            clip(a, 5000, 10000, 2000, {}, {{{0, -12}}})};
    }
    void givesAnAuditionsPickItsLevelWhereItPlays() { givesEachClipItsLevel(); }

    void givesEachClipItsLevel()
    {
        QFETCH(QByteArray, document);
        QFETCH(Clips, plan);
        QFETCH(Clips, mixed);
        QVERIFY(!document.isEmpty());
        Clips found = withClipLevels(plan, timelineLevels(document));
        QCOMPARE(found.size(), mixed.size());
        for (qsizetype k = 0; k < found.size(); ++k) {
            Gain &gain = found[k].level.gain;
            for (MixdownGainPoint &point : gain)
                point.decibels = std::round(point.decibels * 10) / 10;
            QCOMPARE(found[k], mixed[k]);
        }
    }

    // Each FCPXML fade type plays along its curve in the mix: a fade eases where its type says,
    // slowly out of or into silence by default; a crossfade of a transition is a straight line.
    void playsEachFadeAlongItsCurve_data()
    {
        QTest::addColumn<QString>("type"); // none: the attribute left out
        QTest::addColumn<MixdownFadeCurve>("in");
        QTest::addColumn<MixdownFadeCurve>("out");
        using enum MixdownFadeCurve;
        QTest::newRow("no type") << QString() << quadratic << quadratic;
        QTest::newRow("linear") << u"linear"_s << linear << linear;
        QTest::newRow("easeIn") << u"easeIn"_s << quadratic << invertedQuadratic;
        QTest::newRow("easeOut") << u"easeOut"_s << invertedQuadratic << quadratic;
        QTest::newRow("easeInOut") << u"easeInOut"_s << sCurve << sCurve;
        QTest::newRow("a type the format does not know") << u"ease"_s << quadratic << quadratic;
    }
    void playsEachFadeAlongItsCurve()
    {
        QFETCH(QString, type);
        QFETCH(MixdownFadeCurve, in);
        QFETCH(MixdownFadeCurve, out);
        const QString attribute = type.isNull() ? QString() : u" type=\"%1\""_s.arg(type);
        const QByteArray document =
            fcpxml(uR"(<asset-clip ref="a" offset="3600s" start="2s" duration="4s"><adjust-volume>
<param name="amount"><fadeIn%1 duration="1/2s"/><fadeOut%1 duration="1s"/></param>
</adjust-volume></asset-clip>)"_s.arg(attribute));
        const Clips found = withClipLevels({clip(u"asset://A"_s, 0, 2000, 4000)}, timelineLevels(document));
        QCOMPARE(found, (Clips{clip(u"asset://A"_s, 0, 2000, 4000, {}, {{}, 500, 1000, in, out})}));

        // The same clip's fades overlaid by transitions into and out of it play the transitions'.
        const QByteArray crossed =
            fcpxml(uR"(<transition offset="3600s" duration="1s"><filter-audio ref="x"/></transition>
<asset-clip ref="a" offset="3600s" start="2s" duration="4s"><adjust-volume>
<param name="amount"><fadeIn%1 duration="1s"/><fadeOut%1 duration="1s"/></param></adjust-volume></asset-clip>
<transition offset="3603s" duration="1s"><filter-audio ref="x"/></transition>)"_s.arg(attribute));
        for (const TimelineAudioMixdownClip &each :
             withClipLevels({clip(u"asset://A"_s, 0, 2000, 4000)}, timelineLevels(crossed))) {
            QCOMPARE(each.level.fadeInCurve, MixdownFadeCurve::linear);
            QCOMPARE(each.level.fadeOutCurve, MixdownFadeCurve::linear);
        }
    }

    // The reading builds its tree with the attributes it names alone: each one it asks for, in the
    // reading or in the helpers it shares, is in that list.
    void keepsEveryAttributeItAsksFor()
    {
        const auto read = [](const QString &path) {
            QFile file(test::sourceDir() + u'/' + path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString reading = read(u"src/media/TimelineClipLevels.cpp"_s);
        const QString shared = read(u"src/media/TimelineXMLNodes.h"_s);
        QVERIFY(!reading.isEmpty() && !shared.isEmpty());
        const qsizetype listAt = reading.indexOf(u"levelAttributes[]{"_s);
        QVERIFY(listAt >= 0);
        QSet<QString> kept;
        static const QRegularExpression word(uR"re("([A-Za-z:-]+)")re"_s);
        for (const auto &match :
             word.globalMatch(reading.sliced(listAt, reading.indexOf(u'}', listAt) - listAt)))
            kept.insert(match.captured(1));
        // property(node, "name"), whatever the node's expression: the last argument of each call.
        QStringList missing;
        qsizetype reads = 0;
        for (const QString &text : {reading, shared})
            for (qsizetype at = text.indexOf(u"property("_s); at >= 0;
                 at = text.indexOf(u"property("_s, at + 1)) {
                if (at > 0 && (text[at - 1].isLetterOrNumber() || text[at - 1] == u'_'))
                    continue;
                qsizetype end = at + 9;
                for (int depth = 1; end < text.size() && depth > 0; ++end) {
                    if (text[end] == u'"')
                        end = text.indexOf(u'"', end + 1) < 0 ? text.size() : text.indexOf(u'"', end + 1);
                    else
                        depth += text[end] == u'(' ? 1 : text[end] == u')' ? -1 : 0;
                }
                const QString call = text.sliced(at, end - at);
                static const QRegularExpression last(uR"re(,\s*"([A-Za-z:-]+)"\)$)re"_s);
                if (const auto match = last.match(call); match.hasMatch()) {
                    ++reads;
                    if (!kept.contains(match.captured(1)))
                        missing.append(match.captured(1));
                }
            }
        QVERIFY(reads > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
    }

    void readsNothingFromWhatIsNoTimeline()
    {
        QCOMPARE(timelineLevels("<not"), TimelineLevels{});
        QCOMPARE(timelineLevels("<html/>"), TimelineLevels{});
        QCOMPARE(timelineLevels(fixture(u"connected.fcpxml"_s)), TimelineLevels{});
    }
};

TAVLIN_TEST(TimelineClipLevelsTest)

} // namespace timeline_clip_levels_test

#include "TimelineClipLevelsTest.moc"
