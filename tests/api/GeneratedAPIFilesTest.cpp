/*
 * Checks how the file, job, transcript, segment and upload records convert to and from JSON. Small
 * builders return valid JSON objects, and the table rows change one key of such an object and
 * state the exact failure text expected from decoding it. A lookup table from record name to
 * decoder lets one data-driven slot serve records of different types. The remaining slots start
 * from records in C++ or from a builder's object and check encoded text, defaults, comparison and
 * round trips. The id constants and the id texts in the builders have to stay in step, because
 * decoded ids are compared with the constants.
 */
#include "api/GeneratedAPIFiles.h"

#include "support/TestRegistry.h"
#include "RecordTestSupport.h"

#include <QHash>
#include <QTest>

#include <cmath>
#include <limits>

namespace generated_api_files_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// fileDefaultsAndAbsentValuesOnReencoding compares the id decoded from fileObject() with this
// constant, so both must spell the same UUID.
const QUuid fileID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");
const QUuid projectID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid segmentID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");

// Only the keys every file reply must carry.
JSONValue::Object fileObject()
{
    // duration_seconds and original_name appear with null because their value may be missing but
    // their key may not. The rows that remove either key expect "key missing".
    return {{"id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"project_id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"filename", "mix.m4a"},
            {"content_type", "audio/mp4"},
            {"size_bytes", 1024},
            {"duration_seconds", nullptr},
            {"content_revision", 1},
            {"status", "completed"},
            {"original_name", nullptr},
            {"created_at", "t1"},
            {"updated_at", "t2"},
            {"resolved_locale", "en"}};
}

// The payload mixes nested arrays, null, a Boolean and a fraction, so a loss at any depth shows
// when speakerWarningPayloadReencodesUnchanged compares the whole object. Optional keys such as
// segments are left out here: written as null, they would not come back from encoding and that
// comparison would fail.
JSONValue::Object warningObject()
{
    return {{"type", "too_many_speakers"},
            {"severity", "warning"},
            {"message", "More speakers than expected"},
            {"payload", JSONValue::Object{{"found", 5},
                                          {"labels", JSONValue::Array{"A", JSONValue::Array{1, nullptr}}},
                                          {"nested", JSONValue::Object{{"ok", true}, {"share", 0.25}}}}}};
}

// The five null keys are nullable but required: the rows below remove each of them in turn and
// expect a failure. created_at needs a real value.
JSONValue::Object jobObject()
{
    return {{"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"status", "running"},
            {"current_step", nullptr},
            {"steps_completed", nullptr},
            {"error", nullptr},
            {"started_at", nullptr},
            {"completed_at", nullptr},
            {"created_at", "t"}};
}

// speaker_confidence and low_confidence_spans are truly optional and therefore absent, while
// speaker, confidence and language must be there even when null.
JSONValue::Object segmentObject()
{
    return {{"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"segment_index", 0},
            {"start_time", 0.5},
            {"end_time", 2.25},
            {"text", "Hello"},
            {"speaker", nullptr},
            {"confidence", nullptr},
            {"language", nullptr}};
}

// The given segment goes second, behind a valid one, so a fault in it is reported at segments[1].
// A decoder that stopped after the first element or reported a fixed index would be noticed.
JSONValue::Object transcriptObject(JSONValue::Object segment = segmentObject())
{
    return {{"file_id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"segments", JSONValue::Array{segmentObject(), std::move(segment)}},
            {"speakers", JSONValue::Array{"SPEAKER_00"}},
            {"total_segments", 2},
            {"duration_seconds", nullptr}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // Built once, on the first call. The keys are the names used in the "record" column, so a new
    // row for another type needs an entry here. The list of files has its own entry because its
    // JSON text starts with an array and not an object.
    static const FailureDecoders decoders{
        {u"file"_s, &failureOf<FileResponse>},
        {u"files"_s, &failureOf<QList<FileResponse>>},
        {u"job"_s, &failureOf<JobResponse>},
        {u"transcript"_s, &failureOf<TranscriptResponse>},
        {u"segment"_s, &failureOf<TranscriptSegmentResponse>},
        {u"upload"_s, &failureOf<UploadInitResponse>},
        {u"confirm"_s, &failureOf<ConfirmUploadBody>},
    };
    return test::failureDecoding(decoders, record, json);
}

} // namespace

class GeneratedAPIFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An expected failure reads "path | reason". The path joins keys with dots and puts array
    // positions, counted from zero, in brackets. An empty failure means that the text must decode.
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // The value is turned into JSON text first, so each row passes through the parser as well
        // as the record's decoder.
        const auto row = [](const QString &name, const char *record, const JSONValue &value,
                            QString failure) {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(record) << text(value) << failure;
        };
        // These bases are const, so each row starts from the same unchanged object and differs
        // from it just by what the row states.
        const JSONValue::Object file = fileObject();
        const JSONValue::Object job = jobObject();
        const JSONValue::Object segment = segmentObject();

        // The {} becomes a null QString, which Qt compares as equal to an empty one.
        row(u"file with its required keys only"_s, "file", file, {});
        for (const char *key : {"duration_seconds", "original_name"})
            row(u"file without "_s + QLatin1StringView(key), "file", without(file, QString::fromLatin1(key)),
                QLatin1StringView(key) + u" | key missing"_s);
        // For these keys null means the same as a missing key, unlike for status in the next row.
        row(u"file with null optionals"_s, "file",
            with(with(with(file, u"notes"_s, nullptr), u"waveform_peaks"_s, nullptr), u"speaker_warnings"_s,
                 nullptr),
            {});
        // A null in a required field has its own reason, distinct from that of a missing key.
        row(u"file with a null status"_s, "file", with(file, u"status"_s, nullptr),
            u"status | value is null"_s);
        // Numbers do not stand in for Booleans: 0 is refused and not read as false.
        row(u"file with a numeric deduplicated"_s, "file", with(file, u"deduplicated"_s, 0),
            u"deduplicated | type mismatch: expected a Boolean, found a number"_s);
        // The limit of a signed 64-bit number is about 9.22e18, so 1e19 is refused although it
        // would still fit into an unsigned one.
        row(u"file with a size beyond 64 bits"_s, "file",
            with(file, u"size_bytes"_s, JSONValue::fromJson("1e19").value()),
            u"size_bytes | not a whole number in the signed 64-bit range"_s);
        row(u"file with a text peak"_s, "file", with(file, u"waveform_peaks"_s, JSONValue::Array{0.5, "1"}),
            u"waveform_peaks[1] | type mismatch: expected a number, found text"_s);
        // With a list at the root there is no leading key, so the path begins with the list
        // position: [1] is the second file and the later [1] its second peak.
        row(u"file list with one bad peak"_s, "files",
            JSONValue::Array{file, with(file, u"waveform_peaks"_s, JSONValue::Array{0.5, "1"})},
            u"[1].waveform_peaks[1] | type mismatch: expected a number, found text"_s);
        row(u"file with a warning without message"_s, "file",
            with(file, u"speaker_warnings"_s,
                 JSONValue::Array{warningObject(), without(warningObject(), u"message"_s)}),
            u"speaker_warnings[1].message | key missing"_s);
        // Even an empty array is not taken for an empty object.
        row(u"file with a warning payload that is an array"_s, "file",
            with(file, u"speaker_warnings"_s,
                 JSONValue::Array{with(warningObject(), u"payload"_s, JSONValue::Array{})}),
            u"speaker_warnings[0].payload | type mismatch: expected an object, found an array"_s);
        // 2.5 is a number, so the type check passes and the failure comes from the later check for
        // a whole number.
        row(u"file with a fractional warning segments"_s, "file",
            with(file, u"speaker_warnings"_s, JSONValue::Array{with(warningObject(), u"segments"_s, 2.5)}),
            u"speaker_warnings[0].segments | not a whole number in the signed 64-bit range"_s);

        row(u"job"_s, "job", job, {});
        // In jobObject() these keys are null and accepted, so the failure here is due to the
        // missing key alone.
        for (const char *key : {"current_step", "steps_completed", "error", "started_at", "completed_at"})
            row(u"job without "_s + QLatin1StringView(key), "job", without(job, QString::fromLatin1(key)),
                QLatin1StringView(key) + u" | key missing"_s);
        row(u"job with steps as an array"_s, "job", with(job, u"steps_completed"_s, JSONValue::Array{"asr"}),
            u"steps_completed | type mismatch: expected an object, found an array"_s);
        row(u"job with a null created_at"_s, "job", with(job, u"created_at"_s, nullptr),
            u"created_at | value is null"_s);

        row(u"transcript"_s, "transcript", transcriptObject(), {});
        row(u"segment without speaker_confidence"_s, "segment", segment, {});
        // A field that holds a fraction also takes a JSON number written without one.
        row(u"segment with an integer start_time"_s, "segment", with(segment, u"start_time"_s, 3), {});
        for (const char *key : {"speaker", "confidence", "language"})
            row(u"transcript segment without "_s + QLatin1StringView(key), "transcript",
                transcriptObject(without(segment, QString::fromLatin1(key))),
                u"segments[1]."_s + QLatin1StringView(key) + u" | key missing"_s);
        row(u"transcript segment with a bad id"_s, "transcript",
            transcriptObject(with(segment, u"id"_s, "seg-1")), u"segments[1].id | malformed UUID"_s);
        // The first span is valid, which places the fault at position 1. The contents of a span
        // are free JSON values, so just the outer shape is checked.
        row(u"segment with a span that is not an array"_s, "segment",
            with(segment, u"low_confidence_spans"_s, JSONValue::Array{JSONValue::Array{0.1, 0.4}, 3}),
            u"low_confidence_spans[1] | type mismatch: expected an array, found a number"_s);
        row(u"segment with a text speaker_confidence"_s, "segment",
            with(segment, u"speaker_confidence"_s, "high"),
            u"speaker_confidence | type mismatch: expected a number, found text"_s);
        row(u"transcript without duration_seconds"_s, "transcript",
            without(transcriptObject(), u"duration_seconds"_s), u"duration_seconds | key missing"_s);

        row(u"upload reply with a bad file_id"_s, "upload",
            JSONValue::Object{{"file_id", "x"}, {"upload_url", "u"}}, u"file_id | malformed UUID"_s);
        // Text that looks like a number is not converted.
        row(u"confirmation with a text max_speakers"_s, "confirm", JSONValue::Object{{"max_speakers", "2"}},
            u"max_speakers | type mismatch: expected an integer, found text"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // The JSON column is compared byte for byte, so it must list the keys in alphabetical order
    // and contain no spaces.
    void confirmUploadBodyWritesOnlyItsValues_data()
    {
        QTest::addColumn<ConfirmUploadBody>("body");
        QTest::addColumn<QByteArray>("json");
        // Absent values leave no key behind, not even one with null, which gives an empty object
        // here.
        QTest::newRow("timeline") << ConfirmUploadBody{} << QByteArray("{}");
        // The braces fill the fields by position: speakers, language, frame rate. That order
        // differs from the alphabetical order in the JSON text.
        QTest::newRow("language only")
            << ConfirmUploadBody{std::nullopt, u"de"_s, std::nullopt} << QByteArray(R"({"language":"de"})");
        QTest::newRow("everything") << ConfirmUploadBody{4, u"en"_s, 23.976}
                                    << QByteArray(R"({"framerate":23.976,"language":"en","max_speakers":4})");
    }

    void confirmUploadBodyWritesOnlyItsValues()
    {
        QFETCH(ConfirmUploadBody, body);
        QFETCH(QByteArray, json);
        QCOMPARE(coding::encodeJSON(body).value(), json);
        QCOMPARE(coding::decodeJSON<ConfirmUploadBody>(json).value(), body);
    }

    void fileDefaultsAndAbsentValuesOnReencoding()
    {
        // notes starts as null and must vanish on encoding, while deduplicated starts out missing
        // and must appear with its default.
        const FileResponse file =
            coding::decode<FileResponse>(with(fileObject(), u"notes"_s, nullptr)).value();
        QCOMPARE(file.deduplicated, false);
        QVERIFY(!file.durationSeconds && !file.originalName && !file.notes && !file.speakerWarnings);
        QCOMPARE(file.id, fileID);

        // The two null keys are dropped although decoding demands them, so this encoded object
        // would not decode again as a FileResponse. Round trips therefore need values in both
        // fields.
        JSONValue::Object expected =
            without(without(fileObject(), u"duration_seconds"_s), u"original_name"_s);
        expected.insert_or_assign(u"deduplicated"_s, false);
        // Ids are read in lower case but written in upper case.
        expected.insert_or_assign(u"id"_s, "C0FFEE00-1234-4ABC-9DEF-0123456789AB");
        expected.insert_or_assign(u"project_id"_s, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        QCOMPARE(*coding::encode(file).value().asObject(), expected);
    }

    void speakerWarningPayloadReencodesUnchanged()
    {
        const FileSpeakerWarning warning = coding::decode<FileSpeakerWarning>(warningObject()).value();
        QVERIFY(warning.payload);
        QCOMPARE(warning.payload->value(u"found"_s), JSONValue(5));
        QCOMPARE(*coding::encode(warning).value().asObject(), warningObject());
    }

    void peaksCompareAsIEEENumbers()
    {
        FileResponse file = coding::decode<FileResponse>(fileObject()).value();
        file.waveformPeaks = std::vector<double>{0.1, 0.5};
        // A copy must be equal at first, so that the changed peak is the sole cause of the
        // inequality below.
        FileResponse other = file;
        QVERIFY(other == file);
        (*other.waveformPeaks)[1] = 0.6;
        QVERIFY(!(other == file));

        // NaN is not equal to itself, so two records holding the same NaN differ. JSON has no
        // notation for it either, so encoding fails and names the element.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        file.waveformPeaks = std::vector<double>{nan};
        other.waveformPeaks = std::vector<double>{nan};
        QVERIFY(!(other == file));
        const coding::Result<JSONValue> encoded = coding::encode(file);
        QVERIFY(!encoded);
        QCOMPARE(encoded.error().path, u"waveform_peaks[0]"_s);
    }

    void recordsRoundTripThroughJSON()
    {
        // A double cannot hold this number exactly and would round it to 9223372036854775808, so
        // the round trip also shows that whole numbers stay integers on their way through JSON.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // The values go into the fields by position, so a field added or moved in the record
        // shifts this list. Fields that are nullable but required have values here, since an
        // absent one would be dropped on encoding and then refused on decoding.
        const FileResponse file{
            fileID,
            projectID,
            u"mix.m4a"_s,
            u"AUDIO/MP4"_s,
            largest,
            3600.5,
            std::numeric_limits<qint64>::min(),
            u"processing"_s,
            u"Mix final.m4a"_s,
            u""_s,
            48000,
            24,
            2,
            u"en"_s,
            u"en-GB"_s,
            u"en"_s,
            3,
            std::vector<double>{0, 0.25, 1},
            25,
            u"xmeml"_s,
            QList<FileSpeakerWarning>{
                coding::decode<FileSpeakerWarning>(warningObject()).value(),
                {u"t"_s, u"info"_s, u"m"_s, std::nullopt, u"S1"_s, 0.75, 12, 2, u"host"_s}},
            QString(64, u'a'),
            true,
            u"t1"_s,
            u"t2"_s,
            u"en"_s};
        const QByteArray fileJSON = coding::encodeJSON(QList<FileResponse>{file, file}).value();
        QCOMPARE(coding::decodeJSON<QList<FileResponse>>(fileJSON).value(),
                 (QList<FileResponse>{file, file}));

        // The step map holds a Boolean and an object side by side, as its values may be JSON of
        // any kind.
        const JobResponse job{segmentID,
                              fileID,
                              u"failed"_s,
                              u"asr"_s,
                              QMap<QString, JSONValue>{{u"upload"_s, true}, {u"asr"_s, JSONValue::Object{}}},
                              u"no audio"_s,
                              u"s"_s,
                              u"c"_s,
                              u"t"_s};
        QCOMPARE(coding::decodeJSON<JobResponse>(coding::encodeJSON(job).value()).value(), job);

        // The spans cover mixed values, an empty span and one holding just null. An empty span
        // must survive and not be dropped from the list.
        const TranscriptSegmentResponse segment{segmentID,
                                                fileID,
                                                largest,
                                                1.5,
                                                2,
                                                u"Hi"_s,
                                                u"SPEAKER_01"_s,
                                                0.9,
                                                0.8,
                                                u"en"_s,
                                                QList<QList<JSONValue>>{{0.1, 0.3, "word"}, {}, {nullptr}}};
        const TranscriptResponse transcript{fileID, {segment, segment}, {u"SPEAKER_01"_s}, 2, 4.5};
        QCOMPARE(coding::decodeJSON<TranscriptResponse>(coding::encodeJSON(transcript).value()).value(),
                 transcript);

        const UploadInitRequest request{u"timeline.xml"_s, u"application/xml"_s, largest};
        QCOMPARE(
            coding::encodeJSON(request).value(),
            QByteArray(
                R"({"content_type":"application/xml","filename":"timeline.xml","size_bytes":9223372036854775807})"));
        QCOMPARE(coding::decodeJSON<UploadInitRequest>(coding::encodeJSON(request).value()).value(), request);
        const UploadInitResponse reservation{fileID, u"https://up/x?sig=1"_s};
        QCOMPARE(coding::decodeJSON<UploadInitResponse>(coding::encodeJSON(reservation).value()).value(),
                 reservation);
    }
};

TAVLIN_TEST(GeneratedAPIFilesTest)

} // namespace generated_api_files_test

#include "GeneratedAPIFilesTest.moc"
