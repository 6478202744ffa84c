/*
 * Checks which error replies to export and summary requests are recognised as recoverable
 * failures, and with what payload. Helpers build JSON bodies from small pieces of text, so that a
 * row can put a malformed value in any place. Each reply goes through decodeRecoveryFailure(), and
 * describe() flattens the nested outcome to one line of text that is compared with the row's
 * expectation. Two negative results must be kept apart: "none" for a reply that is not a recovery
 * failure at all, and "invalidResponse" for one whose code is recognised but whose contents break
 * the rules.
 */
#include "content/ExportRecoveryClassifier.h"
#include "support/TestRegistry.h"

#include <QStringList>
#include <QTest>

namespace export_recovery_classifier_test {

using namespace tavlin;

namespace {

// The paths are templates with their placeholders left in, and they are matched in that form. A
// path with real ids filled in is not recognised, as a row below shows.
const QString xmlPath = QStringLiteral("/projects/{project_id}/files/{file_id}/export/narrative-xml");
const QString fcpxmlPath = QStringLiteral("/projects/{project_id}/files/{file_id}/export/narrative-fcpxml");
const QString markersPath = QStringLiteral("/projects/{project_id}/files/{file_id}/export/markers");
const QString annotatedPath = QStringLiteral("/projects/{project_id}/files/{file_id}/export/annotated-xml");
const QString summaryPath =
    QStringLiteral("/projects/{project_id}/files/{file_id}/story-summary/requests/{request_id}");

const QUuid storyID = QUuid::fromString(QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"));
const QUuid xmlFileID = QUuid::fromString(QStringLiteral("f0e1d2c3-b4a5-4968-8776-5a4b3c2d1e0f"));
// The same ids as above, as quoted JSON text. They must stay in step with the QUuid constants, or
// the rows that expect a matching id fail.
const QByteArray storyText = "'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d'";
const QByteArray xmlFileText = "'f0e1d2c3-b4a5-4968-8776-5a4b3c2d1e0f'";
const QByteArray otherText = "'33333333-3333-4333-8333-333333333333'";
// Optional, because a reply without a content type is a different input from one whose content
// type is empty.
const std::optional<QByteArray> jsonType = QByteArray("application/json");

// JSON written with ' for " to keep the tables readable.
QByteArray json(QByteArray text)
{
    // The text is taken by value, so the caller's bytes stay as they are. Each single quote is
    // converted, which means that test values cannot contain an apostrophe.
    return text.replace('\'', '"');
}

QByteArray detail(const QByteArray &members)
{
    return json("{'detail':{" + members + "}}");
}

QByteArray code(const char *name)
{
    return detail("'code':'" + QByteArray(name) + "'");
}

// The revisions are inserted as raw JSON rather than numbers, so a row can pass 3.0, null or a
// quoted '3'.
QByteArray stale(const QByteArray &source, const QByteArray &current, const QByteArray &story = storyText)
{
    QByteArray members =
        "'code':'stale_source','source_revision':" + source + ",'current_revision':" + current;
    // An empty story leaves the member out altogether. That is not the same as sending an empty
    // string or null.
    if (!story.isEmpty())
        members += ",'story_id':" + story;
    return detail(members);
}

// Still uses single quotes. The conversion happens once, when multicam() passes the joined beats
// to detail().
QByteArray beat(const QByteArray &position, const QByteArray &reason = "'r'")
{
    return "{'position':" + position + ",'reason':" + reason + "}";
}

// The ids are appended as they are, so a value that is not empty has to start with a comma, as
// bothIDs does.
QByteArray multicam(const QByteArray &partial, const QList<QByteArray> &beats, const QByteArray &ids = {})
{
    return detail("'code':'multicam_mapping_incomplete','partial_available':" + partial + ",'beats':[" +
                  beats.join(',') + "]" + ids);
}

const QByteArray bothIDs = ",'story_id':" + storyText + ",'xml_file_id':" + xmlFileText;

// JSON permits white space after the value, so padding changes the size and nothing else. The size
// must not be smaller than the body.
QByteArray paddedTo(QByteArray body, qsizetype size)
{
    return body + QByteArray(size - body.size(), ' ');
}

// Gives short marks for the known ids: S for the story, X for the XML file and a dash for an
// absent one. Another id is written out, so a wrong one shows in the failure message.
QString idText(const std::optional<QUuid> &id)
{
    if (!id)
        return QStringLiteral("-");
    if (*id == storyID)
        return QStringLiteral("S");
    if (*id == xmlFileID)
        return QStringLiteral("X");
    return id->toString(QUuid::WithoutBraces);
}

QString summaryText(AudioStorySummaryRequestFailure failure)
{
    using F = AudioStorySummaryRequestFailure;
    switch (failure) {
    case F::sourceChanged:
        return QStringLiteral("sourceChanged");
    case F::superseded:
        return QStringLiteral("superseded");
    case F::interrupted:
        return QStringLiteral("interrupted");
    case F::generationFailed:
        return QStringLiteral("generationFailed");
    case F::resultEmpty:
        return QStringLiteral("resultEmpty");
    case F::unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only by a value outside the cases above. No row expects "?", so such a value fails
    // its test.
    return QStringLiteral("?");
}

// Writes the payload in a fixed order. Revisions 3 and 5 for the known story give "staleSource S 3
// 5", and a whole mapping without ids or beats gives "multicam - - whole []".
QString exportText(const AudioExportRecoveryFailure &failure)
{
    if (const auto *stale = std::get_if<AudioExportStaleSource>(&failure))
        return QStringLiteral("staleSource %1 %2 %3")
            .arg(idText(stale->storyID))
            .arg(stale->sourceRevision)
            .arg(stale->currentRevision);
    const auto &multicam = std::get<AudioExportMulticamFailure>(failure);
    QStringList beats;
    for (const AudioExportMulticamBeatFailure &beat : multicam.beats)
        beats << QStringLiteral("%1:%2").arg(beat.position).arg(beat.reason);
    // The four texts go into one arg() call, which replaces them in a single pass. A percent sign
    // inside a reason is therefore not taken for a placeholder.
    return QStringLiteral("multicam %1 %2 %3 [%4]")
        .arg(idText(multicam.storyID), idText(multicam.xmlFileID),
             multicam.partialAvailable ? QStringLiteral("partial") : QStringLiteral("whole"),
             beats.join(u','));
}

// "none", "invalidResponse" or the failure with its payload.
QString describe(const std::expected<std::optional<RecoveryFailure>, APIError> &outcome)
{
    // The outcome has two layers, the expected value or error and within it an optional failure.
    // The error has to be handled first, as dereferencing below requires a value.
    if (!outcome)
        return outcome.error() == APIError::invalidResponse ? QStringLiteral("invalidResponse")
                                                            : QStringLiteral("other error");
    if (!*outcome)
        return QStringLiteral("none");
    // The first asterisk unwraps the expected, the second the optional, and get_if needs the
    // address of the variant inside.
    if (const auto *summary = std::get_if<AudioStorySummaryRequestFailure>(&**outcome))
        return summaryText(*summary);
    return exportText(std::get<AudioExportRecoveryFailure>(**outcome));
}

} // namespace

class ExportRecoveryClassifierTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QByteArray>>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("requestStory");
        QTest::addColumn<bool>("requestXMLFile");
        QTest::addColumn<QString>("expected");

        // The defaults describe a JSON reply to a request that had both ids, so a row spells out
        // only what departs from that.
        const auto row = [](const char *name, const QString &path, int status, const QByteArray &body,
                            const QString &expected, const std::optional<QByteArray> &type = jsonType,
                            bool requestStory = true, bool requestXMLFile = true) {
            QTest::newRow(name) << path << status << type << body << requestStory << requestXMLFile
                                << expected;
        };
        // "bad" is for replies whose path, status and code match but whose members do not hold up.
        // "none" is for those that fall out before that point.
        const QString bad = QStringLiteral("invalidResponse");
        const QString none = QStringLiteral("none");

        // Which replies are looked at.
        row("stale, markers", markersPath, 409, stale("3", "5"), "staleSource S 3 5");
        row("stale, narrative XML", xmlPath, 409, stale("3", "5"), "staleSource S 3 5");
        row("stale, narrative FCPXML", fcpxmlPath, 409, stale("3", "5"), "staleSource S 3 5");
        // The annotated XML export is not covered, although it is an export path and the body is a
        // valid stale source.
        row("annotated XML path", annotatedPath, 409, stale("3", "5"), none);
        row("filled-in path", "/projects/a/files/b/export/markers", 409, stale("3", "5"), none);
        row("status 500", markersPath, 500, stale("3", "5"), none);
        // The code is tied to its status: stale_source counts with 409 only.
        row("stale with 422", markersPath, 422, stale("3", "5"), none);
        row("stale on summary path", summaryPath, 409, stale("3", "5"), none);
        row("other export code", markersPath, 409, code("conflict"), none);
        // Parameters after the semicolon are ignored and the type is compared without regard to
        // case.
        row("charset, any case", markersPath, 409, stale("3", "5"), "staleSource S 3 5",
            QByteArray("Application/JSON; charset=utf-8"));
        row("white space around type", markersPath, 409, stale("3", "5"), "staleSource S 3 5",
            QByteArray(" \tapplication/json\r\n;x"));
        // Empty pieces between semicolons are skipped, so the type is found in the third piece.
        row("empty piece before type", markersPath, 409, stale("3", "5"), "staleSource S 3 5",
            QByteArray(";;application/json"));
        // A piece holding just a space is not empty and is therefore taken as the type. It does
        // not match, and the piece behind it is not tried.
        row("blank first piece", markersPath, 409, stale("3", "5"), none, QByteArray(" ;application/json"));
        row("other media type", markersPath, 409, stale("3", "5"), none,
            QByteArray("application/problem+json"));
        row("text/json", markersPath, 409, stale("3", "5"), none, QByteArray("text/json"));
        // The two bytes are the UTF-8 form of the long s, which Unicode case rules relate to the
        // ordinary s. The comparison must fold ASCII letters only.
        row("long s look-alike", markersPath, 409, stale("3", "5"), none,
            QByteArray("application/j\xC5\xBFon"));
        row("empty content type", markersPath, 409, stale("3", "5"), none, QByteArray());
        row("no content type", markersPath, 409, stale("3", "5"), none, std::nullopt);
        // The size limit is inclusive: 65,536 bytes are read and one more byte is not, even though
        // it is only a trailing space.
        row("body of 65,536 bytes", markersPath, 409, paddedTo(stale("3", "5"), 65'536), "staleSource S 3 5");
        row("body of 65,537 bytes", markersPath, 409, paddedTo(stale("3", "5"), 65'537), none);
        row("empty body", markersPath, 409, QByteArray(), none);
        row("not JSON", markersPath, 409, "<html>conflict</html>", none);
        // Drops the closing brace. Unreadable JSON has no code to recognise, hence "none" and not
        // "invalidResponse".
        row("truncated JSON", markersPath, 409, stale("3", "5").chopped(1), none);
        row("top-level array", markersPath, 409, json("[{'detail':{'code':'stale_source'}}]"), none);
        row("no detail", markersPath, 409, json("{'code':'stale_source'}"), none);
        row("detail is text", markersPath, 409, json("{'detail':'stale_source'}"), none);
        row("code is not text", markersPath, 409, detail("'code':1"), none);

        // Stale source.
        row("current equals source", markersPath, 409, stale("3", "3"), bad);
        // The current revision must be strictly greater than the source. Equal revisions would
        // mean that nothing is stale.
        row("current below source", markersPath, 409, stale("5", "3"), bad);
        row("source 0", markersPath, 409, stale("0", "1"), "staleSource S 0 1");
        // The value counts, not its spelling: 3.0 and 3e0 are whole numbers, 3.5 is not.
        row("source 3.0", markersPath, 409, stale("3.0", "5"), "staleSource S 3 5");
        row("source 3e0", markersPath, 409, stale("3e0", "5"), "staleSource S 3 5");
        row("source 3.5", markersPath, 409, stale("3.5", "5"), bad);
        row("source as text", markersPath, 409, stale("'3'", "5"), bad);
        // A boolean is not accepted as 1, nor is text converted to a number.
        row("source true", markersPath, 409, stale("true", "5"), bad);
        row("source -1", markersPath, 409, stale("-1", "5"), bad);
        row("source null", markersPath, 409, stale("null", "5"), bad);
        // Written out by hand because stale() always includes both revisions.
        row("source missing", markersPath, 409,
            detail("'code':'stale_source','current_revision':5,'story_id':" + storyText), bad);
        row("current missing", markersPath, 409,
            detail("'code':'stale_source','source_revision':3,'story_id':" + storyText), bad);
        row("current 2^63-1", markersPath, 409, stale("3", "9223372036854775807"),
            "staleSource S 3 9223372036854775807");
        // 2^53+1 has no exact double and would come back as 9007199254740992. The row fails if the
        // number passes through floating point on the way.
        row("current 2^53+1 exact", markersPath, 409, stale("3", "9007199254740993"),
            "staleSource S 3 9007199254740993");
        // One more than a signed 64-bit integer can hold. It has to be refused, not wrapped or
        // clamped.
        row("current 2^63", markersPath, 409, stale("3", "9223372036854775808"), bad);
        row("current 1e300", markersPath, 409, stale("3", "1e300"), bad);
        row("source 2^63-1", markersPath, 409, stale("9223372036854775807", "9223372036854775808"), bad);
        // Fits into 64 bits but is negative, so it is refused like -1.
        row("source -2^63", markersPath, 409, stale("-9223372036854775808", "5"), bad);
        row("story id missing", markersPath, 409, stale("3", "5", {}), bad);
        row("other story", markersPath, 409, stale("3", "5", otherText), bad);
        row("story id lower case", markersPath, 409, stale("3", "5", storyText.toLower()),
            "staleSource S 3 5");
        row("story id upper case", markersPath, 409, stale("3", "5", storyText.toUpper()),
            "staleSource S 3 5");
        // QUuid::fromString() accepts the form in braces, so parsing alone would let this through;
        // the plain form is required.
        row("story id in braces", markersPath, 409,
            stale("3", "5", "'{a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d}'"), bad);
        row("story id not text", markersPath, 409, stale("3", "5", "11"), bad);
        // With no story in the request there is nothing to compare the reply's id with, so the
        // failure cannot be tied to the request.
        row("request without story id", markersPath, 409, stale("3", "5"), bad, jsonType, false);

        // Multicamera mapping.
        row("multicam, narrative XML", xmlPath, 422, multicam("false", {}), none);
        // The multicamera code applies to the FCPXML path with 422 only. On other paths or with
        // 409 it is not recognised.
        row("multicam, markers", markersPath, 422, multicam("false", {}), none);
        row("multicam with 409", fcpxmlPath, 409, multicam("false", {}), none);
        row("other 422 code", fcpxmlPath, 422, code("invalid_story"), none);
        row("whole, no ids, no beats", fcpxmlPath, 422, multicam("false", {}), "multicam - - whole []");
        // Beats arrive as 4, 1, 9 and come out as 1, 4, 9, so the result is sorted by position.
        // The last one uses the default reason of beat().
        row("partial, ordered beats", fcpxmlPath, 422,
            multicam("true", {beat("4", "'Camera B'"), beat("1", "'Camera A'"), beat("9")}, bothIDs),
            "multicam S X partial [1:Camera A,4:Camera B,9:r]");
        // The flag must be a real JSON boolean; 1, 'true' and null are not converted.
        row("partial as 1", fcpxmlPath, 422, multicam("1", {beat("1")}, bothIDs), bad);
        row("partial as text", fcpxmlPath, 422, multicam("'true'", {beat("1")}, bothIDs), bad);
        row("partial null", fcpxmlPath, 422, multicam("null", {beat("1")}, bothIDs), bad);
        row("partial missing", fcpxmlPath, 422, detail("'code':'multicam_mapping_incomplete','beats':[]"),
            bad);
        // An available partial result needs at least one beat and both ids. The next rows take the
        // ids away one at a time.
        row("partial, no beats", fcpxmlPath, 422, multicam("true", {}, bothIDs), bad);
        row("partial, no XML file id", fcpxmlPath, 422,
            multicam("true", {beat("1")}, ",'story_id':" + storyText), bad);
        row("partial, no story id", fcpxmlPath, 422,
            multicam("true", {beat("1")}, ",'xml_file_id':" + xmlFileText), bad);
        row("whole, ids match", fcpxmlPath, 422, multicam("false", {beat("2")}, bothIDs),
            "multicam S X whole [2:r]");
        // For a whole failure the ids may be missing, and they are then reported as absent instead
        // of being filled in from the request.
        row("ids absent, request has them", fcpxmlPath, 422, multicam("false", {beat("2")}),
            "multicam - - whole [2:r]");
        // An id that is present must match the request, and so it fails when the request had none.
        row("story id, request has none", fcpxmlPath, 422, multicam("false", {}, bothIDs), bad, jsonType,
            false);
        row("XML file id, request has none", fcpxmlPath, 422, multicam("false", {}, bothIDs), bad, jsonType,
            true, false);
        row("other story", fcpxmlPath, 422, multicam("false", {}, ",'story_id':" + otherText), bad);
        row("other XML file", fcpxmlPath, 422, multicam("false", {}, ",'xml_file_id':" + otherText), bad);
        // Null is not treated as a missing member. Leaving the id out would be accepted here.
        row("story id null", fcpxmlPath, 422, multicam("false", {}, ",'story_id':null"), bad);
        row("XML file id malformed", fcpxmlPath, 422, multicam("false", {}, ",'xml_file_id':'x'"), bad);
        row("beats missing", fcpxmlPath, 422,
            detail("'code':'multicam_mapping_incomplete','partial_available':false"), bad);
        row("beats an object", fcpxmlPath, 422,
            detail("'code':'multicam_mapping_incomplete','partial_available':false,'beats':{}"), bad);
        row("beat not an object", fcpxmlPath, 422, multicam("false", {beat("1"), "1"}), bad);
        // The two equal positions are not next to each other in the input, so comparing neighbours
        // before sorting would miss them.
        row("repeated position", fcpxmlPath, 422, multicam("false", {beat("4"), beat("1"), beat("4")}), bad);
        row("position 3.0", fcpxmlPath, 422, multicam("false", {beat("3.0")}), "multicam - - whole [3:r]");
        row("position 2.5", fcpxmlPath, 422, multicam("false", {beat("2.5")}), bad);
        row("position -1", fcpxmlPath, 422, multicam("false", {beat("-1")}), bad);
        row("position as text", fcpxmlPath, 422, multicam("false", {beat("'1'")}), bad);
        row("position false", fcpxmlPath, 422, multicam("false", {beat("false")}), bad);
        row("position missing", fcpxmlPath, 422, multicam("false", {"{'reason':'r'}"}), bad);
        row("position 2^63-1", fcpxmlPath, 422, multicam("false", {beat("9223372036854775807")}),
            "multicam - - whole [9223372036854775807:r]");
        row("position 2^63", fcpxmlPath, 422, multicam("false", {beat("9223372036854775808")}), bad);
        row("position 1e300", fcpxmlPath, 422, multicam("false", {beat("1e300")}), bad);
        // A reason that is blank after trimming becomes "unknown", while the empty string below is
        // refused outright.
        row("reason of spaces", fcpxmlPath, 422, multicam("false", {beat("1", "'   '")}),
            "multicam - - whole [1:unknown]");
        // A reason containing a URL is replaced as a whole; the words around the URL are dropped
        // too.
        row("reason with a URL", fcpxmlPath, 422, multicam("false", {beat("1", "'see https://x.example'")}),
            "multicam - - whole [1:unknown]");
        row("reason trimmed", fcpxmlPath, 422, multicam("false", {beat("1", "'  No angle  '")}),
            "multicam - - whole [1:No angle]");
        row("reason empty", fcpxmlPath, 422, multicam("false", {beat("1", "''")}), bad);
        row("reason missing", fcpxmlPath, 422, multicam("false", {"{'position':1}"}), bad);
        row("reason a number", fcpxmlPath, 422, multicam("false", {beat("1", "1")}), bad);

        // Summary request poll.
        row("source changed", summaryPath, 409, code("SUMMARY_SOURCE_CHANGED"), "sourceChanged");
        row("superseded", summaryPath, 409, code("SUMMARY_SUPERSEDED"), "superseded");
        row("interrupted", summaryPath, 422, code("SUMMARY_GENERATION_INTERRUPTED"), "interrupted");
        row("generation failed", summaryPath, 422, code("SUMMARY_GENERATION_FAILED"), "generationFailed");
        row("result empty", summaryPath, 422, code("SUMMARY_RESULT_EMPTY"), "resultEmpty");
        row("request unavailable", summaryPath, 422, code("SUMMARY_REQUEST_UNAVAILABLE"), "unavailable");
        // Each summary code belongs to one status: superseded comes with 409 and an empty result
        // with 422. Swapped, they are not recognised.
        row("superseded with 422", summaryPath, 422, code("SUMMARY_SUPERSEDED"), none);
        row("result empty with 409", summaryPath, 409, code("SUMMARY_RESULT_EMPTY"), none);
        row("summary code with 500", summaryPath, 500, code("SUMMARY_RESULT_EMPTY"), none);
        row("lower-case summary code", summaryPath, 422, code("summary_result_empty"), none);
        // Summary failures carry no payload, so wrongly typed members that would spoil an export
        // failure are ignored, and the request needs no ids.
        row("other members ignored", summaryPath, 409,
            detail("'code':'SUMMARY_SUPERSEDED','story_id':5,'source_revision':'x'"), "superseded", jsonType,
            false, false);
        // Codes are also bound to their path: a summary code on an export path is not recognised,
        // just as stale_source is not on the summary path.
        row("summary code on export path", markersPath, 409, code("SUMMARY_SUPERSEDED"), none);
        row("summary, not JSON type", summaryPath, 409, code("SUMMARY_SUPERSEDED"), none,
            QByteArray("text/plain"));
    }

    void classify()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(std::optional<QByteArray>, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, requestStory);
        QFETCH(bool, requestXMLFile);
        QFETCH(QString, expected);
        // The flags decide whether the request's ids are passed or left out. They are the same ids
        // the bodies use, so a match is possible by default.
        const auto outcome = decodeRecoveryFailure(path, status, body, contentType,
                                                   requestStory ? std::optional(storyID) : std::nullopt,
                                                   requestXMLFile ? std::optional(xmlFileID) : std::nullopt);
        QCOMPARE(describe(outcome), expected);
    }

    // Tests both sides of the limit: 512 beats are accepted and 513 are not.
    void beatCountLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("512 beats") << 512 << true;
        QTest::newRow("513 beats") << 513 << false;
    }

    void beatCountLimit()
    {
        QFETCH(int, count);
        QFETCH(bool, accepted);
        QList<QByteArray> beats;
        // Positions run downwards from count - 1 to 0, so the input is in fully reversed order.
        // The final loop, which expects beat 0 first, therefore also proves the sorting.
        for (int position = count - 1; position >= 0; --position)
            beats << beat(QByteArray::number(position));
        const auto outcome = decodeRecoveryFailure(fcpxmlPath, 422, multicam("true", beats, bothIDs),
                                                   jsonType, storyID, xmlFileID);
        // Too many beats make the whole reply invalid; the list is not cut down to the limit.
        if (!accepted) {
            QVERIFY(!outcome && outcome.error() == APIError::invalidResponse);
            return;
        }
        // Checks both layers before the next statement unwraps them.
        QVERIFY(outcome && *outcome);
        const auto &failure =
            std::get<AudioExportMulticamFailure>(std::get<AudioExportRecoveryFailure>(**outcome));
        QCOMPARE(failure.beats.size(), count);
        for (int position = 0; position < count; ++position)
            QCOMPARE(failure.beats[position].position, position);
    }
};

TAVLIN_TEST(ExportRecoveryClassifierTest)

} // namespace export_recovery_classifier_test

#include "ExportRecoveryClassifierTest.moc"
