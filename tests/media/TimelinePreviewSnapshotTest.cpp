/*
 * Checks how a preview response becomes a storable snapshot, which texts and values that snapshot
 * may hold, and how it travels through JSON. Test data flows from sampleResponse through
 * fromResponse into a payload, which seal pairs with its fingerprint. sampleSnapshot applies a
 * change before sealing, so the rows of rules test the field rules with a matching fingerprint.
 * Tests that alter a snapshot after sealing test the fingerprint check instead.
 */
#include "media/TimelinePreviewSnapshot.h"
#include "media/TimelinePreviewSnapshotText.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace timeline_preview_snapshot_test {

using namespace tavlin;

namespace {

using Change = std::function<void(TimelinePreviewSnapshotPayload &)>;

// Used both as the clip's source file and as the source's own ID, which ties the two together in
// the sample.
const QString assetA = QStringLiteral("asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d");

TimelinePreviewResponse sampleResponse()
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("fcpxml-1.10");
    r.sequenceName = QStringLiteral("Ceremony");
    r.timebase = 25;
    // The figures agree with each other: 50 frames at a timebase of 25 last 2 seconds, and the
    // single clip ends at frame 50.
    r.durationFrames = 50;
    r.durationSeconds = 2;
    TimelinePreviewClip clip;
    clip.name = QStringLiteral("Vows");
    clip.trackType = QStringLiteral("audio");
    clip.endFrames = 50;
    clip.durationFrames = 50;
    clip.sourceFile = assetA;
    r.clips = {clip};
    TimelinePreviewSourceFile source;
    source.fileID = assetA;
    source.name = QStringLiteral("vows.wav");
    // This path and the one in the second warning are there to be dropped by the conversion; the
    // tests look for their traces afterwards.
    source.pathURL = QStringLiteral("file:///Volumes/Film/vows.wav");
    source.audioBlocks = QList<TimelinePreviewAudioBlock>{{2, 48000, 24, 1}};
    r.sourceFiles = {source};
    r.parseWarnings = {QStringLiteral("ratio 3/4"), QStringLiteral("Missing media: /Volumes/Film/a.mov")};
    return r;
}

// Computes the fingerprint first and moves the payload second. If no fingerprint can be computed,
// the snapshot carries an empty one.
TimelinePreviewSnapshot seal(TimelinePreviewSnapshotPayload payload)
{
    const QString fingerprint = payload.fingerprint().value_or(QString());
    return {std::move(payload), fingerprint};
}

// Makes new IDs on every call, so two samples are never equal and a test must keep the one it
// wants to compare with.
TimelinePreviewSnapshot sampleSnapshot(const Change &change = {})
{
    TimelinePreviewSnapshotPayload payload{1, QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                                           TimelinePreviewSnapshotResponse::fromResponse(sampleResponse())};
    // An empty function converts to false, so the default argument leaves the payload as it was
    // converted.
    if (change)
        change(payload);
    return seal(std::move(payload));
}

// Gives a text of exactly the asked number of UTF-8 bytes, which must be at least 2. The last
// letter takes two bytes but is one character: 513 bytes are 511 times "a" plus that letter, 512
// characters in all. A limit that counted characters would let it through.
QString utf8Text(qsizetype bytes)
{
    return QString(bytes - 2, u'a') + QStringLiteral("é");
}

} // namespace

class TimelinePreviewSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void conversionDropsPathsAndUnsafeWarnings()
    {
        const TimelinePreviewSnapshotResponse stored =
            TimelinePreviewSnapshotResponse::fromResponse(sampleResponse());
        QCOMPARE(stored.parseWarnings, QStringList{QStringLiteral("ratio 3/4")});
        const TimelinePreviewResponse back = stored.toResponse();
        QVERIFY(!back.sourceFiles.first().pathURL);
        TimelinePreviewResponse expected = sampleResponse();
        // The expected response is the original less the two things that may not be stored: the
        // source's path and the last warning.
        expected.sourceFiles.first().pathURL.reset();
        expected.parseWarnings.removeLast();
        QCOMPARE(back, expected);
    }

    void safeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        QTest::newRow("absolute after space")
            << QStringLiteral("Missing media: /Volumes/Film/a.mov") << false;
        // A slash counts as the start of a path by what stands before it: after a digit or a
        // letter it is harmless, after a space, a quote or at the start it is not.
        QTest::newRow("slash in number") << QStringLiteral("ratio 3/4") << true;
        QTest::newRow("slash in word") << QStringLiteral("and/or") << true;
        QTest::newRow("drive after parenthesis") << QStringLiteral("see (C:\\clips\\a.mov)") << false;
        QTest::newRow("network path") << QStringLiteral("\\\\server\\share") << false;
        QTest::newRow("file URL in capitals") << QStringLiteral("at FILE://host/x") << false;
        QTest::newRow("leading tilde") << QStringLiteral("~/clips") << false;
        // A tilde is refused at the start of the text only, unlike a slash, which is also refused
        // after a space.
        QTest::newRow("tilde after space") << QStringLiteral("a ~/clips") << true;
        // A slash with nothing after it is refused, while one followed by a space passes as prose.
        QTest::newRow("slash alone") << QStringLiteral("/") << false;
        QTest::newRow("slash and space") << QStringLiteral("/ note") << true;
        QTest::newRow("after quote") << QStringLiteral("name='/tmp/x'") << false;
        QTest::newRow("control character") << QStringLiteral("a\u0007b") << false;
        QTest::newRow("empty") << QString() << true;
        // The limit of 512 bytes is inclusive.
        QTest::newRow("512 bytes") << utf8Text(512) << true;
        QTest::newRow("513 bytes") << utf8Text(513) << false;
    }
    void safeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(isSafeSnapshotText(text), safe);
        // Runs the same text through the conversion as the only warning, to show that it filters
        // by the same rule: one warning stays if the text is safe, none if it is not. The empty
        // text is safe and therefore stays.
        TimelinePreviewResponse r = sampleResponse();
        r.parseWarnings = {text};
        QCOMPARE(TimelinePreviewSnapshotResponse::fromResponse(r).parseWarnings.size(), safe ? 1 : 0);
    }

    void textPredicates()
    {
        QVERIFY(!isSafeAssetReference(QStringLiteral("asset://")));
        QVERIFY(!isSafeAssetReference(QStringLiteral("asset://a/b")));
        QVERIFY(!isSafeAssetReference(QStringLiteral("asset://a b")));
        QVERIFY(!isSafeAssetReference(QStringLiteral("file://a")));
        // What follows the scheme need not be a UUID; it must not be empty or hold a slash or a
        // space.
        QVERIFY(isSafeAssetReference(QStringLiteral("asset://anything-of-this-shape")));
        // An absent reference is acceptable, so optional fields can be passed in unchecked.
        QVERIFY(isSafeAssetReference(std::nullopt));
        QVERIFY(!containsNonTokenCharacter(QStringLiteral("fcpxml-1.10_x")));
        // Letters outside ASCII count as token characters.
        QVERIFY(!containsNonTokenCharacter(QStringLiteral("Ясно")));
        QVERIFY(containsNonTokenCharacter(QStringLiteral("fcp xml")));
    }

    void validSnapshotRoundTrips()
    {
        const TimelinePreviewSnapshot snapshot = sampleSnapshot();
        QVERIFY(snapshot.validate());
        const auto json = snapshot.toJSON();
        QVERIFY(json);
        // The project ID is written in upper case without braces, while QUuid gives lower case,
        // hence the conversion.
        QVERIFY(json->contains("\"project_id\":\"" +
                               snapshot.payload.projectID.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
        // The sample response named this folder twice, in the source's URL and in a warning, and
        // neither may reach the document.
        QVERIFY(!json->contains("Volumes"));
        const auto decoded = TimelinePreviewSnapshot::fromJSON(*json);
        QVERIFY(decoded);
        QCOMPARE(*decoded, snapshot);
    }

    void fingerprintMustMatch_data()
    {
        QTest::addColumn<QString>("fingerprint");
        const QString good = sampleSnapshot().fingerprint;
        QTest::newRow("upper case") << good.toUpper();
        QTest::newRow("63 digits") << good.left(63);
        QTest::newRow("65 digits") << good + u'0';
    }
    void fingerprintMustMatch()
    {
        QFETCH(QString, fingerprint);
        TimelinePreviewSnapshot snapshot = sampleSnapshot();
        snapshot.fingerprint = fingerprint;
        QCOMPARE(snapshot.validate().error(), TimelinePreviewSnapshotStoreError::invalidData);
    }

    void changedPayloadIsRefused()
    {
        TimelinePreviewSnapshot snapshot = sampleSnapshot();
        // The fingerprint still belongs to the payload with 50 frames, so the one with 51 no
        // longer matches it.
        snapshot.payload.response.durationFrames += 1;
        QVERIFY(!snapshot.validate());
    }

    void rules_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("valid");
        using P = TimelinePreviewSnapshotPayload;
        // Takes the change as a Change so that each lambda is converted before it is streamed; Qt
        // Test needs the value to have exactly the column's type.
        auto row = [](const char *name, Change change, bool valid) {
            QTest::newRow(name) << change << valid;
        };
        row(
            "schema 2", [](P &p) { p.schemaVersion = 2; }, false);
        // 365 days of 86,400 seconds make 31,536,000, and the limit itself is still valid.
        row(
            "duration one year", [](P &p) { p.response.durationSeconds = 31'536'000; }, true);
        row(
            "duration above a year", [](P &p) { p.response.durationSeconds = 31'536'000.001; }, false);
        row(
            "duration zero", [](P &p) { p.response.durationSeconds = 0; }, true);
        // Minus zero compares equal to zero, so it is not a negative duration.
        row(
            "duration minus zero", [](P &p) { p.response.durationSeconds = -0.0; }, true);
        // The frame rate must be above 0 and at most 1000. Fractions are compared as they are, so
        // 1000.5 is too much.
        row(
            "fps 1000", [](P &p) { p.response.fps = 1000; }, true);
        row(
            "fps 0", [](P &p) { p.response.fps = 0; }, false);
        row(
            "fps 1000.5", [](P &p) { p.response.fps = 1000.5; }, false);
        row(
            "timebase 0", [](P &p) { p.response.timebase = 0; }, false);
        // The timebase runs from 1 to 1,000,000, both included.
        row(
            "timebase 1000000", [](P &p) { p.response.timebase = 1'000'000; }, true);
        row(
            "timebase 1000001", [](P &p) { p.response.timebase = 1'000'001; }, false);
        // The list repeats one source, so this also shows that duplicate file IDs are accepted;
        // only the count decides.
        row(
            "2048 sources",
            [](P &p) {
                p.response.sourceFiles =
                    QList<TimelinePreviewSnapshotSourceFile>(2048, p.response.sourceFiles.first());
            },
            true);
        row(
            "2049 sources",
            [](P &p) {
                p.response.sourceFiles =
                    QList<TimelinePreviewSnapshotSourceFile>(2049, p.response.sourceFiles.first());
            },
            false);
        row(
            "512 warnings", [](P &p) { p.response.parseWarnings = QStringList(512, QStringLiteral("w")); },
            true);
        row(
            "513 warnings", [](P &p) { p.response.parseWarnings = QStringList(513, QStringLiteral("w")); },
            false);
        row(
            "warning with path", [](P &p) { p.response.parseWarnings = {QStringLiteral("at /tmp/x")}; },
            false);
        // The limit holds for the blocks of a single source. Default-constructed blocks are valid,
        // so the number is all that differs from the next row.
        row(
            "512 blocks",
            [](P &p) {
                p.response.sourceFiles.first().audioBlocks =
                    QList<TimelinePreviewAudioBlock>(512, TimelinePreviewAudioBlock{});
            },
            true);
        row(
            "513 blocks",
            [](P &p) {
                p.response.sourceFiles.first().audioBlocks =
                    QList<TimelinePreviewAudioBlock>(513, TimelinePreviewAudioBlock{});
            },
            false);
        // The cap of 2048 on sources does not apply to clips.
        row(
            "many clips",
            [](P &p) {
                p.response.clips = QList<TimelinePreviewSnapshotClip>(5000, p.response.clips.first());
            },
            true);
        // The sample clip ends at frame 50, so this start leaves it no length; the end must lie
        // after the start.
        row(
            "empty clip", [](P &p) { p.response.clips.first().startFrames = 50; }, false);
        // An in point may lie before zero, unlike a channel number, which is refused when
        // negative.
        row(
            "negative in", [](P &p) { p.response.clips.first().inFrames = -5; }, true);
        row(
            "clip with path", [](P &p) { p.response.clips.first().sourceName = QStringLiteral("C:/a.mov"); },
            false);
        // A clip's source must be an asset reference; a path is refused here even though the field
        // is plain text.
        row(
            "clip source not asset",
            [](P &p) { p.response.clips.first().sourceFile = QStringLiteral("/a.mov"); }, false);
        row(
            "dialect with space", [](P &p) { p.response.dialect = QStringLiteral("fcp xml"); }, false);
        row(
            "empty dialect", [](P &p) { p.response.dialect.clear(); }, false);
        row(
            "sequence path", [](P &p) { p.response.sequenceName = QStringLiteral("/Users/me/seq"); }, false);
        row(
            "bare asset", [](P &p) { p.response.sourceFiles.first().fileID = QStringLiteral("asset://"); },
            false);
        row(
            "asset with slash",
            [](P &p) { p.response.sourceFiles.first().fileID = QStringLiteral("asset://a/b"); }, false);
        row(
            "asset with space",
            [](P &p) { p.response.sourceFiles.first().fileID = QStringLiteral("asset://a b"); }, false);
        row(
            "video timebase 0", [](P &p) { p.response.sourceFiles.first().videoTimebase = 0; }, false);
        // Reaches into the optional block list without a check, which works because the sample
        // source always has one block.
        row(
            "negative channel",
            [](P &p) { p.response.sourceFiles.first().audioBlocks->first().sourceChannel = -1; }, false);
    }
    void rules()
    {
        QFETCH(Change, change);
        QFETCH(bool, valid);
        // Only success or failure is compared, not the error code.
        QCOMPARE(bool(sampleSnapshot(change).validate()), valid);
    }

    void decodingRules()
    {
        const TimelinePreviewSnapshot snapshot = sampleSnapshot();
        const QByteArray json = *snapshot.toJSON();
        // The sample sets no frame rate, and an unset optional value is left out of the document
        // altogether.
        QVERIFY(!json.contains("\"fps\""));
        // The leading comma goes with the key, so the rest is still well-formed JSON and the
        // missing timebase is what gets refused. The text must match the compact output exactly;
        // if it did not, nothing would be removed, decoding would succeed and the test would fail.
        QVERIFY(!TimelinePreviewSnapshot::fromJSON(QByteArray(json).replace(",\"timebase\":25", "")));
        QVERIFY(!TimelinePreviewSnapshot::fromJSON("{}"));
        QVERIFY(!TimelinePreviewSnapshot::fromJSON("not json"));
    }
};

TAVLIN_TEST(TimelinePreviewSnapshotTest)

} // namespace timeline_preview_snapshot_test

#include "TimelinePreviewSnapshotTest.moc"
