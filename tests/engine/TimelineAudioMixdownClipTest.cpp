/*
 * Checks makeMixdownClips, which turns timeline clips counted in frames into mixdown clips counted
 * in milliseconds, or gives back one failure for the whole list. Small builders make the input
 * descriptors and the expected clips, and two data functions feed them row by row into an
 * accepting and a refusing test. The rows fix the rounding, the choice of tracks, the limits on
 * speed and time, and which of two kinds of failure is reported. A last test takes the longest
 * asset identity that is still accepted.
 */
#include "media/TimelineAudioMixdownClip.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace timeline_audio_mixdown_clip_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Descriptors = QList<TimelineAudioClipDescriptor>;
using Clips = QList<TimelineAudioMixdownClip>;

const QString assetA = u"asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d"_s;
const QString assetB = u"asset://1b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d"_s;

// Times are in frames and `end` is exclusive, so a clip from 50 to 51 lasts one frame. No out
// point is set here; withOut adds one for the rows about speed.
TimelineAudioClipDescriptor clip(QString trackType, qint64 start, qint64 end, qint64 in = 0,
                                 std::optional<QString> asset = assetA, std::optional<qint64> channel = {})
{
    return {std::move(asset), std::move(trackType), start, end, in, 1000, channel};
}

TimelineAudioClipDescriptor withSourceDuration(TimelineAudioClipDescriptor descriptor, qint64 frames)
{
    descriptor.sourceDurationFrames = frames;
    return descriptor;
}

TimelineAudioClipDescriptor withOut(TimelineAudioClipDescriptor descriptor, qint64 out)
{
    descriptor.outFrames = out;
    return descriptor;
}

TimelineAudioMixdownClip mixdown(qint64 start, qint64 offset, qint64 duration, QString asset = assetA,
                                 std::optional<qint64> channel = {})
{
    return {TimelineAssetID{std::move(asset)}, start, offset, duration, channel};
}

// The expected result for a clip whose speed changes: `duration` is its time on the timeline and
// `source` the time it takes from the asset, both in milliseconds. Rows at the clip's own speed
// use mixdown(), which leaves the source duration at its default.
TimelineAudioMixdownClip retimed(qint64 start, qint64 offset, qint64 duration, qint64 source)
{
    TimelineAudioMixdownClip clip = mixdown(start, offset, duration);
    clip.sourceDurationMilliseconds = source;
    return clip;
}

// Both constants have the failure type rather than their own error types, because QTest checks a
// value streamed into a row against the type of its column.
const TimelineAudioMixdownFailure invalidTimeline = LocalAudioMixdownError::invalidTimeline;
const TimelineAudioMixdownFailure invalidAssetID = LocalMediaResolutionError::invalidAssetID;

} // namespace

class TimelineAudioMixdownClipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsFramesToMilliseconds_data()
    {
        QTest::addColumn<Descriptors>("descriptors");
        QTest::addColumn<double>("rate");
        QTest::addColumn<Clips>("expected");
        // A frame is 1000 / 25 = 40 ms, so start 50 gives 2000, in point 12 gives 480 and the
        // length of one frame gives 40.
        QTest::newRow("25 fps") << Descriptors{clip(u"audio"_s, 50, 51, 12)} << 25.0
                                << Clips{mixdown(2000, 480, 40)};
        QTest::newRow("24 fps rounds 41.67 up")
            << Descriptors{clip(u"audio"_s, 0, 24, 1)} << 24.0 << Clips{mixdown(0, 42, 1000)};
        // A frame lasts 1001 / 30 = 33.37 ms: 1800 of them make exactly 60060, while a single one
        // rounds down to 33. Treating the rate as 30 would put the start at 60000.
        QTest::newRow("NTSC 29.97") << Descriptors{clip(u"audio"_s, 1800, 1801)} << 30000.0 / 1001.0
                                    << Clips{mixdown(60060, 0, 33)};
        // Each frame is half a millisecond: start 1 is 0.5 and becomes 1, in point 3 is 1.5 and
        // becomes 2. Rounding halves to even would give a start of 0.
        QTest::newRow("halves away from zero")
            << Descriptors{clip(u"audio"_s, 1, 2, 3)} << 2000.0 << Clips{mixdown(1, 2, 1)};
        // One frame is a millionth of a millisecond here and rounds to 0, so the length is raised
        // to 1 to keep the clip from being empty.
        QTest::newRow("zero duration becomes 1 ms")
            << Descriptors{clip(u"audio"_s, 0, 1)} << 1e9 << Clips{mixdown(0, 0, 1)};
        // Letter case in the track type does not matter, and video is dropped once there is an
        // audio clip. The result keeps the order of the input, although its second clip starts
        // earlier. Channel 64 is still taken; 65 is among the refusals.
        QTest::newRow("capitalised audio, video ignored")
            << Descriptors{clip(u"video"_s, 0, 25), clip(u"Audio"_s, 25, 50, 0, assetB),
                           clip(u"AUDIO"_s, 0, 25, 0, assetA, 64)}
            << 25.0 << Clips{mixdown(1000, 0, 1000, assetB), mixdown(0, 0, 1000, assetA, 64)};
        // The type is not trimmed, so "audio " does not count as audio. That leaves no audio clip,
        // and the video clip is used instead.
        QTest::newRow("trailing space is no audio")
            << Descriptors{clip(u"audio "_s, 0, 25), clip(u"video"_s, 25, 50)} << 25.0
            << Clips{mixdown(1000, 0, 1000)};
        QTest::newRow("only video: all of it, in order, overlaps kept")
            << Descriptors{clip(u"video"_s, 25, 50), clip(u"title"_s, 0, 5), clip(u"Video"_s, 0, 50)} << 25.0
            << Clips{mixdown(1000, 0, 1000), mixdown(0, 0, 2000)};
        // In point 40 lies past a source of one frame, yet the clip converts as usual: 40 * 40 =
        // 1600 and 50 * 40 = 2000. A source length of 0 is refused.
        QTest::newRow("beyond its source is not refused")
            << Descriptors{withSourceDuration(clip(u"audio"_s, 0, 50, 40), 1)} << 25.0
            << Clips{mixdown(0, 1600, 2000)};
        // An out point that takes more or less of the source than the clip lasts: it plays faster or
        // slower; one that takes exactly its length, or that is no later than the in point, does not.
        QTest::newRow("half speed") << Descriptors{withOut(clip(u"audio"_s, 0, 100, 250), 300)} << 25.0
                                    << Clips{retimed(0, 10000, 4000, 2000)};
        QTest::newRow("double speed") << Descriptors{withOut(clip(u"audio"_s, 100, 175, 100), 250)} << 25.0
                                      << Clips{retimed(4000, 4000, 3000, 6000)};
        // The source part is 163 - 48 = 115 frames, or 4791.67 ms, rounded to 4792. The 120 frames
        // on the timeline are 5000 ms.
        QTest::newRow("a conform to 24 of 25 frames")
            << Descriptors{withOut(clip(u"audio"_s, 0, 120, 48), 163)} << 24.0
            << Clips{retimed(0, 2000, 5000, 4792)};
        QTest::newRow("own speed") << Descriptors{withOut(clip(u"audio"_s, 0, 25, 10), 35)} << 25.0
                                   << Clips{mixdown(0, 400, 1000)};
        QTest::newRow("out before in")
            << Descriptors{withOut(clip(u"audio"_s, 0, 25, 10), 0)} << 25.0 << Clips{mixdown(0, 400, 1000)};
        QTest::newRow("64 times faster")
            << Descriptors{withOut(clip(u"audio"_s, 0, 1), 64)} << 25.0 << Clips{retimed(0, 0, 40, 2560)};
        // At 29.97 a frame rounds to 33 ms and 64 of them to 2,135: the speed stays within what the
        // engine plays in milliseconds.
        QTest::newRow("64 times faster at 29.97") << Descriptors{withOut(clip(u"audio"_s, 0, 1), 64)}
                                                  << 30000.0 / 1001.0 << Clips{retimed(0, 0, 33, 2112)};
        // The single source frame rounds to 33 ms, and 2135 / 33 is 64.7, too slow. The source
        // time is therefore raised to 34, the smallest whole number not below 2135 / 64 = 33.4. In
        // the row before, it is lowered instead, to 33 * 64 = 2112.
        QTest::newRow("64 times slower at 29.97") << Descriptors{withOut(clip(u"audio"_s, 0, 64), 1)}
                                                  << 30000.0 / 1001.0 << Clips{retimed(0, 0, 2135, 34)};
        // Rounded separately, 64 frames would be 21333 ms against a clip of 333. The source time
        // is held to 333 * 64 = 21312.
        QTest::newRow("64 times faster at 3 fps")
            << Descriptors{withOut(clip(u"audio"_s, 0, 1), 64)} << 3.0 << Clips{retimed(0, 0, 333, 21312)};
    }

    void convertsFramesToMilliseconds()
    {
        QFETCH(Descriptors, descriptors);
        QFETCH(double, rate);
        QFETCH(Clips, expected);
        const auto clips = makeMixdownClips(descriptors, rate);
        // Has to come before the dereference below: on a failure it ends the test, so a result
        // without a value is not read.
        QVERIFY(clips);
        QCOMPARE(*clips, expected);
    }

    void refusesBadPlans_data()
    {
        QTest::addColumn<Descriptors>("descriptors");
        QTest::addColumn<double>("rate");
        QTest::addColumn<TimelineAudioMixdownFailure>("failure");
        const Descriptors one{clip(u"audio"_s, 0, 25)};
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("rate 0") << one << 0.0 << invalidTimeline;
        QTest::newRow("negative rate") << one << -25.0 << invalidTimeline;
        QTest::newRow("rate not a number, empty list")
            << Descriptors() << std::numeric_limits<double>::quiet_NaN() << invalidTimeline;
        QTest::newRow("infinite rate") << one << infinity << invalidTimeline;
        QTest::newRow("empty list") << Descriptors() << 25.0 << invalidTimeline;
        QTest::newRow("only other tracks") << Descriptors{clip(u"title"_s, 0, 25)} << 25.0 << invalidTimeline;
        // One bad clip refuses the whole list; the valid clip beside it is not returned alone.
        QTest::newRow("end equals start among valid clips")
            << Descriptors{clip(u"audio"_s, 0, 25), clip(u"audio"_s, 30, 30)} << 25.0 << invalidTimeline;
        QTest::newRow("no asset") << Descriptors{clip(u"audio"_s, 0, 25, 0, std::nullopt)} << 25.0
                                  << invalidTimeline;
        QTest::newRow("negative start") << Descriptors{clip(u"audio"_s, -1, 25)} << 25.0 << invalidTimeline;
        QTest::newRow("empty source")
            << Descriptors{withSourceDuration(clip(u"audio"_s, 0, 25), 0)} << 25.0 << invalidTimeline;
        QTest::newRow("channel 0") << Descriptors{clip(u"audio"_s, 0, 25, 0, assetA, 0)} << 25.0
                                   << invalidTimeline;
        QTest::newRow("channel 65") << Descriptors{clip(u"audio"_s, 0, 25, 0, assetA, 65)} << 25.0
                                    << invalidTimeline;
        QTest::newRow("prefix alone")
            << Descriptors{clip(u"audio"_s, 0, 25, 0, u"asset://"_s)} << 25.0 << invalidAssetID;
        QTest::newRow("no prefix") << Descriptors{clip(u"audio"_s, 0, 25, 0, u"file:///a.wav"_s)} << 25.0
                                   << invalidAssetID;
        // The prefix is 8 bytes, so 505 more make 513, one above the longest identity accepted.
        QTest::newRow("513 bytes") << Descriptors{clip(u"audio"_s, 0, 25, 0,
                                                       u"asset://"_s + QString(505, u'a'))}
                                   << 25.0 << invalidAssetID;
        QTest::newRow("space") << Descriptors{clip(u"audio"_s, 0, 25, 0, u"asset://a b"_s)} << 25.0
                               << invalidAssetID;
        QTest::newRow("line separator")
            << Descriptors{clip(u"audio"_s, 0, 25, 0, u"asset://a\u2028b"_s)} << 25.0 << invalidAssetID;
        // Both the in point and the asset are bad here. The timeline failure has to win, which
        // fixes the order of the two checks.
        QTest::newRow("range checked before the asset")
            << Descriptors{clip(u"audio"_s, 0, 25, -1, u"asset://a b"_s)} << 25.0 << invalidTimeline;
        // The limit on speed is judged before any fitting to milliseconds: 65 source frames for
        // one on the timeline are refused, whereas 64 are accepted and adjusted.
        QTest::newRow("more than 64 times faster")
            << Descriptors{withOut(clip(u"audio"_s, 0, 1), 65)} << 25.0 << invalidTimeline;
        // At 40 ms a frame, 2^42 ms is 109,951,162,777.6 frames. The clip's own length just fits
        // and a speed of 2 is allowed, so what is refused is the doubled source time.
        QTest::newRow("source stretch beyond the engine's longest time")
            << Descriptors{withOut(clip(u"audio"_s, 0, 109'951'162'777), 109'951'162'777 * 2)} << 25.0
            << invalidTimeline;
        QTest::newRow("more than 64 times slower")
            << Descriptors{withOut(clip(u"audio"_s, 0, 65, 0), 1)} << 25.0 << invalidTimeline;
        // The engine takes no time above 2^42 ms.
        QTest::newRow("start beyond the engine's longest time")
            << Descriptors{clip(u"audio"_s, 109'951'162'778, 109'951'162'779)} << 25.0 << invalidTimeline;
        // One frame more than fits: 109,951,162,778 * 40 is 16 ms above 2^42.
        QTest::newRow("length beyond the engine's longest time")
            << Descriptors{clip(u"audio"_s, 0, 109'951'162'778)} << 25.0 << invalidTimeline;
        // The clip is one frame long, but its start times 40 does not fit in a qint64. It has to
        // be refused, not wrapped round to a time that looks valid.
        QTest::newRow("too many milliseconds")
            << Descriptors{clip(u"audio"_s, std::numeric_limits<qint64>::max() - 1,
                                std::numeric_limits<qint64>::max())}
            << 25.0 << invalidTimeline;
    }

    void refusesBadPlans()
    {
        QFETCH(Descriptors, descriptors);
        QFETCH(double, rate);
        QFETCH(TimelineAudioMixdownFailure, failure);
        const auto clips = makeMixdownClips(descriptors, rate);
        QVERIFY(!clips);
        QVERIFY(clips.error() == failure);
    }

    void acceptsTheLongestAssetIdentity()
    {
        // 512 bytes in UTF-8, two of them per "é".
        const QString asset = u"asset://"_s + QString(252, u'\u00e9');
        // Guards the test's own input: the string has only 260 characters, so it reaches the limit
        // only when counted in UTF-8 bytes.
        QCOMPARE(asset.toUtf8().size(), 512);
        const auto clips = makeMixdownClips({clip(u"audio"_s, 0, 25, 0, asset)}, 25.0);
        QVERIFY(clips);
        QCOMPARE(clips->first().assetID.rawValue, asset);
    }
};

TAVLIN_TEST(TimelineAudioMixdownClipTest)

} // namespace timeline_audio_mixdown_clip_test

#include "TimelineAudioMixdownClipTest.moc"
