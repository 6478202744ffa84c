/*
 * Small previews built by hand go through the steps that follow a timeline reply: decoding its
 * JSON, working out the frame rate, turning clips into mixdown clips in milliseconds, and filling
 * the values for display. The frame rate comes first for the mixdown, since frames cannot be
 * converted without it, and a clip that cannot be used makes the whole conversion fail. The
 * helpers fill in plausible defaults, so each test sets just the fields it is about.
 */
#include "media/TimelinePreviewMixdown.h"
#include "media/TimelinePreviewPresentation.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>

namespace timeline_preview_model_test {

using namespace tavlin;

namespace {

const QString assetA = QStringLiteral("asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d");

// The duration is end less start and is not checked, so a caller can build an empty or backward
// clip on purpose: 5 to 1 gives -4. Passing std::nullopt as the source makes a clip without an
// asset.
TimelinePreviewClip clip(QString trackType, qint64 start, qint64 end, std::optional<QString> source = assetA)
{
    TimelinePreviewClip c;
    c.name = QStringLiteral("clip");
    c.trackType = std::move(trackType);
    c.startFrames = start;
    c.endFrames = end;
    c.durationFrames = end - start;
    c.sourceFile = std::move(source);
    return c;
}

TimelinePreviewResponse response(qint64 timebase, bool ntsc, std::optional<double> fps)
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("xmeml");
    r.timebase = timebase;
    r.ntsc = ntsc;
    r.fps = fps;
    return r;
}

// The extra text goes straight after the last field of the clip, so it must begin with a comma to
// keep the JSON valid. Without warnings the key is left out altogether, which is not the same as
// an empty list.
QByteArray replyJSON(const QByteArray &clipExtra = {}, bool withWarnings = true)
{
    return R"({"dialect":"fcpxml","timebase":25,"ntsc":false,"duration_frames":50,"duration_seconds":2.0,)"
           R"("clips":[{"index":0,"name":"A","track_type":"audio","track_index":0,"start_frames":0,)"
           R"("end_frames":50,"in_frames":0,"out_frames":50,"duration_frames":50)" +
           clipExtra + "}],\"source_files\":[]" + (withWarnings ? QByteArray(",\"parse_warnings\":[]") : "") +
           "}";
}

} // namespace

class TimelinePreviewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void frameRate_data()
    {
        QTest::addColumn<qint64>("timebase");
        QTest::addColumn<bool>("ntsc");
        QTest::addColumn<std::optional<double>>("fps");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("timebase") << qint64(25) << false << std::optional<double>() << std::optional(25.0);
        // The NTSC flag scales the timebase by 1000 / 1001, so 30 becomes about 29.97.
        QTest::newRow("ntsc") << qint64(30) << true << std::optional<double>()
                              << std::optional(30000.0 / 1001.0);
        // An explicit rate is used as it stands: neither the timebase of 30 nor the NTSC flag
        // changes the 24.
        QTest::newRow("fps wins") << qint64(30) << true << std::optional(24.0) << std::optional(24.0);
        QTest::newRow("fps 1000") << qint64(25) << false << std::optional(1000.0) << std::optional(1000.0);
        // An unusable rate gives no result instead of falling back to the timebase of 25. The
        // accepted range includes 1000 but not 1000.5.
        QTest::newRow("fps 0") << qint64(25) << false << std::optional(0.0) << std::optional<double>();
        QTest::newRow("fps 1000.5") << qint64(25) << false << std::optional(1000.5)
                                    << std::optional<double>();
        QTest::newRow("fps nan") << qint64(25) << false << std::optional(std::nan(""))
                                 << std::optional<double>();
        // The timebase has to be valid even when a usable rate is given and would take its place.
        QTest::newRow("timebase 0") << qint64(0) << false << std::optional(24.0) << std::optional<double>();
        QTest::newRow("timebase too large")
            << qint64(1'000'001) << false << std::optional<double>() << std::optional<double>();
    }
    void frameRate()
    {
        QFETCH(qint64, timebase);
        QFETCH(bool, ntsc);
        QFETCH(std::optional<double>, fps);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(framesPerSecond(response(timebase, ntsc, fps)), expected);
    }

    void mixdownClipsNeedAFrameRateBeforeLookingAtClips()
    {
        // A timebase of 0 yields no frame rate. The clip is unusable too: it runs backward and has
        // no source.
        TimelinePreviewResponse r = response(0, false, std::nullopt);
        r.clips = {clip(QStringLiteral("audio"), 5, 1, std::nullopt)};
        const auto clips = audioMixdownClips(r);
        QVERIFY(!clips);
        QCOMPARE(clips.error(), TimelineAudioMixdownFailure(LocalAudioMixdownError::invalidTimeline));
    }

    void mixdownClipsPreferAudioAndConvertFrames()
    {
        TimelinePreviewResponse r = response(25, false, std::nullopt);
        // The capital letter checks that track types are compared without regard to case.
        TimelinePreviewClip audio = clip(QStringLiteral("Audio"), 25, 50);
        audio.inFrames = 1;
        audio.sourceTrackIndex = 2;
        r.clips = {clip(QStringLiteral("video"), 0, 100), audio};
        // This call passes the response wrapped in a TimelinePreview, while the one further down
        // passes it alone; both forms are accepted.
        const auto clips = audioMixdownClips(TimelinePreview{r, {}});
        QVERIFY(clips);
        QCOMPARE(clips->size(), qsizetype(1));
        // At 25 frames a second one frame lasts 40 ms: the start at frame 25 becomes 1000, the in
        // point at frame 1 becomes 40, and the length of 25 frames becomes 1000. The video clip is
        // left out because there is an audio clip.
        QCOMPARE(clips->first(), (TimelineAudioMixdownClip{TimelineAssetID{assetA}, 1000, 40, 1000, 2}));

        // With no audio clip the video clip is used instead: 100 frames at 25 a second are 4000
        // ms.
        r.clips = {clip(QStringLiteral("video"), 0, 100)};
        QCOMPARE(audioMixdownClips(r)->first().durationMilliseconds, qint64(4000));
    }

    void mixdownClipsRefuseUnusableClips_data()
    {
        QTest::addColumn<TimelinePreviewClip>("clip");
        QTest::addColumn<TimelineAudioMixdownFailure>("failure");
        const TimelineAudioMixdownFailure invalid = LocalAudioMixdownError::invalidTimeline;
        QTest::newRow("no audio or video") << clip(QStringLiteral("title"), 0, 1) << invalid;
        QTest::newRow("no asset") << clip(QStringLiteral("audio"), 0, 1, std::nullopt) << invalid;
        // Start and end are the same frame, so there is nothing to play.
        QTest::newRow("empty range") << clip(QStringLiteral("audio"), 3, 3) << invalid;
        TimelinePreviewClip channel = clip(QStringLiteral("audio"), 0, 1);
        channel.sourceTrackIndex = 65;
        QTest::newRow("channel 65") << channel << invalid;
        // The source is present but is a path, not an asset identity. That gives an error from the
        // media resolution set, so the failure type has to hold either kind.
        QTest::newRow("not an identity")
            << clip(QStringLiteral("audio"), 0, 1, QStringLiteral("/Volumes/a.wav"))
            << TimelineAudioMixdownFailure(LocalMediaResolutionError::invalidAssetID);
    }
    void mixdownClipsRefuseUnusableClips()
    {
        QFETCH(TimelinePreviewClip, clip);
        QFETCH(TimelineAudioMixdownFailure, failure);
        // The frame rate is valid here, so the failure can come from nothing but the clip.
        TimelinePreviewResponse r = response(25, false, std::nullopt);
        r.clips = {clip};
        const auto clips = audioMixdownClips(r);
        QVERIFY(!clips);
        QCOMPARE(clips.error(), failure);
    }

    void presentation()
    {
        TimelinePreviewResponse r = response(25, false, 25.0);
        r.durationSeconds = 2;
        r.clips = {clip(QStringLiteral("audio"), 0, 1)};
        r.parseWarnings = {QStringLiteral("w")};
        TimelinePreviewPresentation p = TimelinePreviewPresentation::fromResponse(r);
        // The response has no sequence name yet, so a fixed title stands in; the last check sets a
        // name and expects it to be used.
        QCOMPARE(p.sequenceName, QStringLiteral("Untitled sequence"));
        QCOMPARE(p.clipNames, QStringList{QStringLiteral("clip")});
        QCOMPARE(p.clipCount, qint64(1));
        QCOMPARE(p.sourceCount, qint64(0));
        QCOMPARE(p.durationSeconds, std::optional(2.0));
        QCOMPARE(p.warningMessages, r.parseWarnings);
        r.sequenceName = QStringLiteral("Main");
        QCOMPARE(TimelinePreviewPresentation::fromResponse(r).sequenceName, QStringLiteral("Main"));
    }

    void decodingTheReply()
    {
        // The key has no underscore between source and track. The usual spelling, tried below, is
        // ignored without an error and leaves the field empty, so correcting the key would lose
        // the value.
        auto decoded = coding::decodeJSON<TimelinePreviewResponse>(replyJSON(R"(,"sourcetrack_index":2)"));
        QVERIFY(decoded);
        QCOMPARE(decoded->clips.first().sourceTrackIndex, std::optional<qint64>(2));
        QVERIFY(!decoded->fps);
        decoded = coding::decodeJSON<TimelinePreviewResponse>(replyJSON(R"(,"source_track_index":2)"));
        QVERIFY(decoded);
        QVERIFY(!decoded->clips.first().sourceTrackIndex);
        // A missing list of warnings makes the whole reply fail to decode, unlike the missing fps
        // above, which just stays empty.
        QVERIFY(!coding::decodeJSON<TimelinePreviewResponse>(replyJSON({}, false)));
    }
};

TAVLIN_TEST(TimelinePreviewModelTest)

} // namespace timeline_preview_model_test

#include "TimelinePreviewModelTest.moc"
