/*
 * Checks how JSON records describing a parsed timeline, its source files and a stored context are
 * decoded and written back. The fixture builders nest, clip and audio block inside source file and
 * preview, and take the inner part as an argument, so a test can damage one deep value and expect
 * its full path in the failure. A table drives the failure checks, and two further slots cover
 * nulls, equality and round trips. The preview's clips are typed and checked field by field, while
 * the context's clips, source files and warnings are kept as plain JSON values.
 */
#include "api/GeneratedAPITimeline.h"

#include "RecordTestSupport.h"
#include "support/TestRegistry.h"

#include <QHash>
#include <QTest>

#include <limits>

namespace generated_api_timeline_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// sourcechannel is null in an otherwise valid block, so the stock preview decoding at all shows
// that this key accepts null.
JSONValue::Object audioBlockObject()
{
    return {{"channelcount", 2}, {"samplerate", 48000}, {"depth", 24}, {"sourcechannel", nullptr}};
}

// The numbers agree with each other: frames 0 to 250 on the track and 100 to 350 in the source
// both span the 250 of duration_frames. source_name and premiere_channel_type are already null, so
// the valid preview covers two nullable keys.
JSONValue::Object clipObject()
{
    return {{"index", 0},
            {"name", "Interview A"},
            {"track_type", "audio"},
            {"track_index", 1},
            {"start_frames", 0},
            {"end_frames", 250},
            {"in_frames", 100},
            {"out_frames", 350},
            {"duration_frames", 250},
            {"source_file", "file-7"},
            {"source_name", nullptr},
            {"file_ref_id", "file-7"},
            {"sourcetrack_index", 2},
            {"premiere_channel_type", nullptr}};
}

// The argument becomes the value of audio_blocks. Passing nullptr gives JSON null and passing an
// empty array gives [], two cases that decode differently; the key itself stays present either
// way.
JSONValue::Object sourceFileObject(JSONValue audioBlocks = JSONValue::Array{audioBlockObject()})
{
    return {{"file_id", "file-7"},
            {"name", "a.wav"},
            {"pathurl", "file://localhost/a.wav"},
            {"duration_frames", nullptr},
            {"source_tc_string", "01:00:00:00"},
            {"source_tc_frame", 90000},
            {"has_video", false},
            {"video_width", nullptr},
            {"video_height", nullptr},
            {"video_timebase", nullptr},
            {"video_ntsc", false},
            {"audio_blocks", std::move(audioBlocks)},
            {"audio_channel_count", 2},
            {"audio_samplerate", 48000},
            {"audio_depth", 24}};
}

// An untouched clip goes first and the caller's clip second, so a damaged clip is reported as
// clips[1], which shows that the real position is counted. The single source file is
// source_files[0]. The two sequence_tc_ keys are absent, and the object still decodes because they
// are optional.
JSONValue::Object previewObject(JSONValue::Object clip = clipObject(),
                                JSONValue::Object source = sourceFileObject())
{
    return {{"dialect", "xmeml"},
            {"sequence_name", "Main"},
            {"timebase", 25},
            {"ntsc", false},
            {"fps", nullptr},
            {"duration_frames", 250},
            {"duration_seconds", 10},
            {"clips", JSONValue::Array{clipObject(), std::move(clip)}},
            {"source_files", JSONValue::Array{std::move(source)}},
            {"parse_warnings", JSONValue::Array{}}};
}

// Its ids must be UUIDs, unlike the preview's free-form "file-7". 900 frames at 30 with ntsc set
// last 900 * 1001 / 30000 = 30.03 seconds. The one clip holds just a name, which would not do for
// a preview clip but passes here because context clips are not checked.
JSONValue::Object contextObject()
{
    return {{"id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"project_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"dialect", "fcpxml"},
            {"sequence_name", nullptr},
            {"timebase", 30},
            {"ntsc", true},
            {"duration_frames", 900},
            {"duration_seconds", 30.03},
            {"clip_count", 1},
            {"source_files", JSONValue::Array{}},
            {"parse_warnings", nullptr},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"clips", JSONValue::Array{JSONValue::Object{{"name", "A"}}}}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // The source file has its own entry so that its rules can be tested without a preview around
    // it, which keeps the expected paths short.
    static const FailureDecoders decoders{
        {u"preview"_s, &failureOf<XmlParsePreviewResponse>},
        {u"source file"_s, &failureOf<XmlPreviewSourceFileResponse>},
        {u"context"_s, &failureOf<XmlContextDetailResponse>},
    };
    // Without the qualifier, ordinary lookup would stop at this two-argument function and not
    // reach the shared helper.
    return test::failureDecoding(decoders, record, json);
}

} // namespace

// The slots share nothing but the fixtures above, and every call to those builds a fresh object.
class GeneratedAPITimelineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the table for the slot below, one run per row. Columns have to be added before the
    // first row, and each row must supply its values in column order.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // The failure is written as path, separator and reason; {} stands for a row that must
        // decode.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object context = contextObject();

        row(u"preview"_s, "preview", previewObject(), {});
        // Each of these five keys gives two rows: dropping it must fail, setting it to null must
        // pass. For source_name that means "clips[1].source_name | key missing" in the first row
        // and no failure in the second.
        for (const char *key :
             {"source_file", "source_name", "file_ref_id", "sourcetrack_index", "premiere_channel_type"}) {
            const QString name = QString::fromLatin1(key);
            row(u"preview clip without "_s + name, "preview", previewObject(without(clipObject(), name)),
                u"clips[1]."_s + name + u" | key missing"_s);
            row(u"preview clip with a null "_s + name, "preview",
                previewObject(with(clipObject(), name, nullptr)), {});
        }
        row(u"preview clip with a text index"_s, "preview",
            previewObject(with(clipObject(), u"index"_s, "1")),
            u"clips[1].index | type mismatch: expected an integer, found text"_s);
        row(u"preview without fps"_s, "preview", without(previewObject(), u"fps"_s), u"fps | key missing"_s);
        // A preview needs a list here, even an empty one, whereas the context fixture decodes with
        // null under the same key.
        row(u"preview with a null parse_warnings"_s, "preview",
            with(previewObject(), u"parse_warnings"_s, nullptr), u"parse_warnings | value is null"_s);
        // Preview warnings must be text, and the path names the entry at fault: "late" at 0 passes
        // and 4 at 1 fails.
        row(u"preview with a numeric warning"_s, "preview",
            with(previewObject(), u"parse_warnings"_s, JSONValue::Array{"late", 4}),
            u"parse_warnings[1] | type mismatch: expected text, found a number"_s);
        // A fractional rate is refused here, not rounded to 30; fps is the field that carries a
        // fraction.
        row(u"preview with a fractional timebase"_s, "preview", with(previewObject(), u"timebase"_s, 29.97),
            u"timebase | not a whole number in the signed 64-bit range"_s);
        row(u"preview with a text ntsc"_s, "preview", with(previewObject(), u"ntsc"_s, "false"),
            u"ntsc | type mismatch: expected a Boolean, found text"_s);
        row(u"preview with a null clips"_s, "preview", with(previewObject(), u"clips"_s, nullptr),
            u"clips | value is null"_s);
        row(u"preview source file without audio_blocks"_s, "preview",
            previewObject(clipObject(), without(sourceFileObject(), u"audio_blocks"_s)),
            u"source_files[0].audio_blocks | key missing"_s);
        // The first block is intact and the second has a null depth, so the path has to combine
        // two list positions: file 0, block 1.
        row(u"preview with a bad audio block"_s, "preview",
            previewObject(clipObject(),
                          sourceFileObject(JSONValue::Array{audioBlockObject(),
                                                            with(audioBlockObject(), u"depth"_s, nullptr)})),
            u"source_files[0].audio_blocks[1].depth | value is null"_s);
        // audio_blocks may be null but not absent; the missing-key case is covered by the preview
        // row above.
        row(u"source file with null audio_blocks"_s, "source file", sourceFileObject(nullptr), {});
        row(u"source file with a null has_video"_s, "source file",
            with(sourceFileObject(), u"has_video"_s, nullptr), u"has_video | value is null"_s);
        // 2^63, the first whole number too large for the signed 64-bit field.
        row(u"source file with a sample rate beyond 64 bits"_s, "source file",
            with(sourceFileObject(), u"audio_samplerate"_s,
                 JSONValue::fromJson("9223372036854775808").value()),
            u"audio_samplerate | not a whole number in the signed 64-bit range"_s);

        row(u"context"_s, "context", context, {});
        // A number, a text, a null and a nested object all pass as clips, because only the outer
        // array is checked.
        row(u"context with untyped clips"_s, "context",
            with(context, u"clips"_s,
                 JSONValue::Array{1, "two", nullptr, JSONValue::Object{{"a", JSONValue::Array{true}}}}),
            {});
        // The same kind of mixed list that fails in a preview is accepted here, since context
        // warnings are untyped.
        row(u"context with untyped warnings"_s, "context",
            with(context, u"parse_warnings"_s, JSONValue::Array{"w", 3, nullptr}), {});
        row(u"context with neither length"_s, "context",
            with(with(context, u"duration_frames"_s, nullptr), u"duration_seconds"_s, nullptr), {});
        // sequence_name and parse_warnings are null in the fixture, yet removing them still fails:
        // a nullable key has to be present.
        for (const char *key :
             {"clips", "source_files", "parse_warnings", "duration_frames", "sequence_name"})
            row(u"context without "_s + QLatin1StringView(key), "context",
                without(context, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        row(u"context with clips as an object"_s, "context", with(context, u"clips"_s, JSONValue::Object{}),
            u"clips | type mismatch: expected an array, found an object"_s);
        // The id used for files in the preview fixture is not a UUID, so the context refuses it.
        row(u"context with a timeline file id"_s, "context", with(context, u"file_id"_s, "file-7"),
            u"file_id | malformed UUID"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        // The variable names select the columns, so renaming one means renaming its column in the
        // _data slot too.
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    void nullsDecodeEmptyAndAreLeftOutWhenWritten()
    {
        // The argument makes audio_blocks null; the fixture already has null for the duration and
        // the three video values, which gives the five keys checked below.
        const XmlPreviewSourceFileResponse source =
            coding::decode<XmlPreviewSourceFileResponse>(sourceFileObject(nullptr)).value();
        QVERIFY(!source.audioBlocks);
        QVERIFY(!source.durationFrames);
        QCOMPARE(source.fileId, u"file-7"_s);
        // Stored as a value and not as a reference, because the temporaries in this expression end
        // with the statement.
        const JSONValue::Object written = *coding::encode(source).value().asObject();
        for (const char *key :
             {"audio_blocks", "duration_frames", "video_width", "video_height", "video_timebase"})
            QVERIFY2(!written.contains(QString::fromLatin1(key)), key);
        QCOMPARE(written.at(u"source_tc_frame"_s), JSONValue(90000));

        // An empty list is kept as a list with no entries and must not compare equal to a null
        // one.
        const XmlPreviewSourceFileResponse noBlocks =
            coding::decode<XmlPreviewSourceFileResponse>(sourceFileObject(JSONValue::Array{})).value();
        QVERIFY(noBlocks.audioBlocks && noBlocks.audioBlocks->isEmpty());
        QVERIFY(!(noBlocks == source));

        const XmlContextDetailResponse context =
            coding::decode<XmlContextDetailResponse>(contextObject()).value();
        QVERIFY(!context.parseWarnings);
        QVERIFY(!context.sequenceName);
        QVERIFY(!coding::encode(context).value().asObject()->contains(u"parse_warnings"_s));
    }

    // Uses values at the limits of their types so that any loss of precision on the way through
    // JSON shows up as a difference.
    void recordsRoundTripThroughJSON()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        // Filled by position in the record's member order. Frames of -1 and both 64-bit extremes
        // are accepted, and the spans do not have to add up: the decoder checks each number by
        // itself.
        const XmlPreviewClipResponse clip{3,       u"B"_s, u"video"_s, 2,           smallest,
                                          largest, -1,     largest,    largest - 1, u"f"_s,
                                          u"n"_s,  u"r"_s, smallest,   u"stereo"_s};
        const XmlPreviewSourceFileResponse source{
            u"f"_s,
            u"b.mov"_s,
            u"file:///b.mov"_s,
            largest,
            u"00:00:00;00"_s,
            0,
            true,
            1920,
            1080,
            30,
            true,
            QList<XmlPreviewAudioBlockResponse>{{1, 48000, 16, 0}, {1, 96000, 32, 1}},
            2,
            48000,
            16};
        // The last two values are the optional sequence_tc_ pair. 29.97002997002997 is 30000/1001
        // to 16 digits and 1e9 + 0.25 is exact in a double, so both test whether fractions are
        // written with enough digits.
        XmlParsePreviewResponse preview{u"fcpxml"_s, u"Main"_s,  30,     true,     29.97002997002997,
                                        largest,     1e9 + 0.25, {clip}, {source}, {u"w1"_s, u"w2"_s},
                                        107892,      true};
        const QByteArray json = coding::encodeJSON(preview).value();
        // Checks the written digits directly; a round trip would not reveal another spelling of
        // the same number.
        QVERIFY(json.contains(R"("start_frames":-9223372036854775808)"));
        QVERIFY(json.contains(R"("sequence_tc_frame":107892)"));
        QVERIFY(json.contains(R"("sequence_tc_drop_frame":true)"));
        QCOMPARE(coding::decodeJSON<XmlParsePreviewResponse>(json).value(), preview);
        // A service that does not read the sequence's start leaves both keys out.
        XmlParsePreviewResponse unstarted = preview;
        // These two fields are optional both ways: left out when empty and accepted when absent,
        // so this preview equals its decoded copy. The search below uses the shared prefix to
        // cover both keys at once.
        unstarted.sequenceTimecodeFrame.reset();
        unstarted.sequenceTimecodeDropFrame.reset();
        const QByteArray withoutStart = coding::encodeJSON(unstarted).value();
        QVERIFY(!withoutStart.contains("sequence_tc_"));
        QCOMPARE(coding::decodeJSON<XmlParsePreviewResponse>(withoutStart).value(), unstarted);
        // A nullable value left empty is written without its key, so the reply does not read back.
        preview.sequenceName.reset();
        // Contrast with the pair above: sequence_name is nullable but must be present, so leaving
        // it out on writing makes the preview's own output undecodable.
        QCOMPARE(failureDecoding(u"preview"_s, coding::encodeJSON(preview).value()),
                 u"sequence_name | key missing"_s);

        // The ids are given in lower case and compared as QUuid values, so the upper case in the
        // written text does not affect equality. The untyped lists include nulls, which must stay
        // in place as entries.
        const XmlContextDetailResponse context{
            QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"),
            QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"),
            QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab"),
            u"xmeml"_s,
            u"Main"_s,
            25,
            false,
            375,
            12.5,
            2,
            {JSONValue::Object{{"id", "f"}, {"tracks", JSONValue::Array{1, 2}}}},
            QList<JSONValue>{"w", nullptr},
            u"t"_s,
            {JSONValue(nullptr), JSONValue::Object{{"name", "A"}, {"start", 1.5}}}};
        const QByteArray contextJSON = coding::encodeJSON(context).value();
        QVERIFY(contextJSON.contains(R"("file_id":"C0FFEE00-1234-4ABC-9DEF-0123456789AB")"));
        QCOMPARE(coding::decodeJSON<XmlContextDetailResponse>(contextJSON).value(), context);

        XmlContextDetailResponse reordered = context;
        // The clips are a null and an object; swapping them keeps the same contents, so the
        // records differ by order alone and equality must notice it.
        std::swap(reordered.clips[0], reordered.clips[1]);
        QVERIFY(!(reordered == context));
    }
};

TAVLIN_TEST(GeneratedAPITimelineTest)

} // namespace generated_api_timeline_test

#include "GeneratedAPITimelineTest.moc"
