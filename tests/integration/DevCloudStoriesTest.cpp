// Story reads and the revision-guarded edits, transcript edits, speakers, summaries, plans and
// exports of a processed file in the stand-in service.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

namespace dev_cloud_stories_test {

using namespace tavlin::test;

namespace {

// The compact form carries no line breaks or indentation. QJsonObject keeps its keys sorted, so
// the bytes do not depend on the order in which a case lists its members.
QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The spine holds a single mc-clip and no plain asset-clip, which is what the multicam export case
// relies on. The format runs at 1/25s a frame, matching the fps=25.0 that case sends.
QByteArray multicamTimeline()
{
    return R"(<?xml version="1.0"?><fcpxml version="1.10"><resources><format id="f1" frameDuration="1/25s"/>
</resources><library><event><project name="M"><sequence format="f1"><spine>
<mc-clip ref="r1" offset="0s" duration="10s"/></spine></sequence></project></event></library></fcpxml>)";
}

// Keeps the order of the array and any duplicates, so positions in the result match positions in
// the input and a repeated id can be detected by comparing sizes. An entry without an id becomes
// an empty string rather than being dropped.
QStringList idsOf(const QJsonArray &list)
{
    QStringList ids;
    for (const auto &value : list)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

} // namespace

// One service process serves the whole class, while init() gives every case and every data row its
// own project, file and story. The helpers read projectId_ and fileId_ at the moment of the call,
// so a case can switch to another file by assigning fileId_. Because the Q_OBJECT class lives in a
// .cpp file, its moc output has to be included at the end of that file.
class DevCloudStoriesTest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and shared by all cases. The helpers dereference it without a
    // check, so none of them may run before that.
    std::unique_ptr<DevCloudProcess> cloud_;
    // Taken once after the service starts and sent as the bearer token by every client here,
    // including the one used after a restart.
    QByteArray token_;
    QString projectId_;
    // The file that call() and story() address. init() sets it, and the language case replaces it
    // with an upload of its own.
    QString fileId_;

    // Sends one request below the current file's path. The path and query are split at the first
    // question mark, because url() is given the path alone: "/stories/ID?title=New%20title"
    // becomes a path ending in "/stories/ID" and the query "title=New%20title". Each call makes
    // its own client, so no header or connection state passes from one request to the next.
    HttpResult call(const QByteArray &method, const QString &rest, const QByteArray &body = {},
                    const QList<QNetworkReply::RawHeaderPair> &headers = {})
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const auto full = QStringLiteral("/projects/%1/files/%2").arg(projectId_, fileId_) + rest;
        QUrl url = cloud_->url(full.section(u'?', 0, 0));
        if (full.contains(u'?'))
            url.setQuery(full.section(u'?', 1));
        return http.send(method, url, body, headers);
    }
    // The revision belongs to the project and not to the file, so it cannot go through call(),
    // which prefixes the file's path. A reply without the field reads as 0.
    qint64 revision()
    {
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        return http.get(cloud_->url(QStringLiteral("/projects/%1/current-materials").arg(projectId_)))
            .object()["revision"]
            .toInteger();
    }
    // Builds the guard header as a one-element list so it can be passed straight to call(). A case
    // that needs further headers takes the pair out with front().
    QList<QNetworkReply::RawHeaderPair> expecting(qint64 revision)
    {
        return {{"X-Expected-Material-Revision", QByteArray::number(revision)}};
    }
    // Makes two requests, one to the list for the id and one for the full story with its beats.
    // The index must exist in the list, since the array is indexed without a check; 0 is valid
    // once init() has generated a story.
    QJsonObject story(int index)
    {
        const auto id = call("GET", QStringLiteral("/stories")).array()[index].toObject()["id"].toString();
        return call("GET", QStringLiteral("/stories/") + id).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        // With TLS on, every client must be built with the service's own sslConfiguration(), as
        // the helpers do.
        options.tls = true;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
    }

    // Every case edits a project and file of its own.
    void init()
    {
        // Qt Test runs init() before each data row as well as before each plain case, so the nine
        // rows of the guarded writes get nine separate projects. If a check in here fails, Qt Test
        // skips the case that would have followed.
        projectId_ = cloud_->createProject(token_, QStringLiteral("Stories"));
        fileId_ = cloud_->uploadFile(token_, projectId_, QStringLiteral("mix.m4a"),
                                     QStringLiteral("audio/mp4"), QByteArray(4096, 's'));
        QVERIFY(!fileId_.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, projectId_, fileId_));
        // story(0) depends on this step, and generation in turn is asked for only once the file
        // has been processed.
        QVERIFY(!cloud_->generateStory(token_, projectId_, fileId_).isEmpty());
    }

    void guardedWritesMoveTheRevision_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("status");
        // The row's name doubles as the edit that the test branches on, so a new name needs a
        // branch there too. The comparison goes through QByteArrayView to compare characters and
        // not pointers. Only the deletion of a story expects 204, as it has no story left to
        // return.
        for (const char *edit : {"rename", "delete story", "delete beat", "reorder", "insert beat",
                                 "beat from segment", "replace beat", "plan prefs", "set override"})
            QTest::newRow(edit) << QString::fromLatin1(edit)
                                << (QByteArrayView(edit) == "delete story" ? 204 : 200);
    }

    // Builds one request per edit and sends it twice, first with a stale revision and then with
    // the current one. At revision 7, the first carries 6, gets a 409 and leaves 7 in place; the
    // second carries 7 and moves the project to 8.
    void guardedWritesMoveTheRevision()
    {
        QFETCH(QString, edit);
        QFETCH(int, status);
        // This snapshot supplies the ids for the request and is also what the story is compared
        // with after the refused attempt, so it must be read before either is sent.
        const auto detail = story(0);
        const auto storyPath = QStringLiteral("/stories/") + detail["id"].toString();
        const auto beats = detail["beats"].toArray();
        const auto transcript = call("GET", QStringLiteral("/transcript")).object()["segments"].toArray();
        const auto quotes = call("GET", QStringLiteral("/quotes")).array();
        // The edits that insert something and the override keep this default; the other branches
        // replace it.
        QByteArray method = "POST";
        QString rest;
        QByteArray body;
        if (edit == u"rename") {
            method = "PATCH";
            // The title travels in the query, already percent-encoded, and the request has no
            // body. The %20 must come back as a space in the stored title.
            rest = storyPath + QStringLiteral("?title=New%20title");
        } else if (edit == u"delete story") {
            method = "DELETE";
            rest = storyPath;
        } else if (edit == u"delete beat") {
            method = "DELETE";
            rest = storyPath + QStringLiteral("/beats/") + beats[0].toObject()["id"].toString();
        } else if (edit == u"reorder") {
            method = "PATCH";
            rest = storyPath + QStringLiteral("/reorder");
            // Combines a reorder with a deletion. For beats A, B, C the reversed list is C, B, A;
            // takeLast() removes A, so the request keeps C, B and deletes A. Kept and deleted ids
            // together still account for every beat.
            auto ids = idsOf(beats);
            std::reverse(ids.begin(), ids.end());
            const auto dropped = ids.takeLast();
            body = jsonBytes(
                {{"beat_ids", QJsonArray::fromStringList(ids)}, {"deleted_ids", QJsonArray{dropped}}});
        } else if (edit == u"insert beat") {
            rest = storyPath + QStringLiteral("/beats");
            body = jsonBytes({{"quote_id", quotes[1].toObject()["id"]}, {"position", 1}});
        } else if (edit == u"beat from segment") {
            rest = storyPath + QStringLiteral("/beats/from-segment");
            body = jsonBytes({{"segment_id", transcript[1].toObject()["id"]}, {"position", 0}});
        } else if (edit == u"replace beat") {
            method = "PUT";
            rest = storyPath + QStringLiteral("/beats/") + beats[0].toObject()["id"].toString();
            body = jsonBytes({{"quote_id", quotes[3].toObject()["id"]}});
        } else if (edit == u"plan prefs") {
            method = "PUT";
            rest = QStringLiteral("/story-plan-prefs");
            // Only the mode and the removed segment are sent; the reply is later expected to show
            // the preferences as enabled, although the request does not say so.
            body = jsonBytes(
                {{"mode", "strict"}, {"removed_segment_ids", QJsonArray{transcript[2].toObject()["id"]}}});
        } else {
            // Any name without a branch above ends up here, which today is only "set override".
            rest = QStringLiteral("/include-overrides");
            body =
                jsonBytes({{"segment_id", transcript[2].toObject()["id"]}, {"source_reason_key", "filler"}});
        }

        // Read after all the lookups and directly before the writes, since both expectations below
        // are computed from it.
        const qint64 before = revision();
        // A stale expectation changes nothing and says where the revision is.
        const auto conflict = call(method, rest, body, expecting(before - 1));
        QCOMPARE(conflict.status, 409);
        QCOMPARE(conflict.header("Content-Type"), QByteArray("application/json"));
        const auto conflictBody = conflict.object();
        QCOMPARE(conflictBody["code"].toString(), QStringLiteral("material_revision_conflict"));
        QVERIFY(!conflictBody["trace_id"].toString().isEmpty());
        // The conflict code appears twice, at the top level of the body and inside its detail
        // object; the two revisions and the reload flag are read from the detail.
        const auto conflictDetail = conflictBody["detail"].toObject();
        QCOMPARE(conflictDetail["code"].toString(), QStringLiteral("material_revision_conflict"));
        QCOMPARE(conflictDetail["expected_revision"].toInteger(), before - 1);
        QCOMPARE(conflictDetail["current_revision"].toInteger(), before);
        QCOMPARE(conflictDetail["reload_required"].toBool(), true);
        QCOMPARE(revision(), before);
        // The whole story is compared, so a refused edit that had altered just a title or a single
        // beat would show up even with the revision unmoved.
        QCOMPARE(story(0), detail);

        const auto done = call(method, rest, body, expecting(before));
        QCOMPARE(done.status, status);
        // The header already reports the revision after the write, so a client can send its next
        // guarded edit without reading the materials again.
        QCOMPARE(done.header("X-Material-Revision"), QByteArray::number(before + 1));
        QCOMPARE(revision(), before + 1);
        // A 204 reply has no body to parse, so the deleted story is confirmed through its 404 and
        // the case ends before the checks that read a returned story.
        if (status == 204) {
            QVERIFY(done.body.isEmpty());
            QCOMPARE(call("GET", storyPath).status, 404);
            return;
        }
        if (edit == u"rename")
            QCOMPARE(done.object()["title"].toString(), QStringLiteral("New title"));
        if (edit == u"reorder") {
            // With A, B, C reordered as above, the reply holds C, B: one beat fewer, with the
            // former last beat now first.
            const auto after = done.object()["beats"].toArray();
            QCOMPARE(after.size(), beats.size() - 1);
            QCOMPARE(after[0].toObject()["id"], beats.last().toObject()["id"]);
        }
        if (edit == u"insert beat" || edit == u"beat from segment") {
            // The count in the reply and the number of beats in a fresh read are checked
            // separately, so the edit must be both reported and stored.
            QCOMPARE(done.object()["beats_count"].toInt(), int(beats.size() + 1));
            QCOMPARE(story(0)["beats"].toArray().size(), beats.size() + 1);
        }
        if (edit == u"plan prefs") {
            const auto prefs = done.object()["prefs"].toObject();
            QCOMPARE(prefs["mode"].toString(), QStringLiteral("strict"));
            QCOMPARE(prefs["enabled"].toBool(), true);
        }
    }

    // The paths hold placeholders because ids exist only once init() has run. The lower-case words
    // "story" and "segment" are replaced by real paths in the test, while a rest beginning with a
    // slash is used as written.
    void malformedEditsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QByteArray>("body");
        // An empty value stands for the project's current revision; anything else is sent as the
        // guard header unchanged.
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("status");
        QTest::newRow("bad revision header")
            << QByteArray("PATCH") << "story?title=x" << QByteArray() << QByteArray("x") << 422;
        // The %20 decodes to a single space, so a title made only of blanks counts as empty.
        QTest::newRow("empty title") << QByteArray("PATCH") << "story?title=%20" << QByteArray()
                                     << QByteArray() << 422;
        // The quote id is the same unknown one as in the next row. Here the answer is 422 and
        // there, with position 0, it is 404, so an impossible position is reported ahead of an
        // unknown quote.
        QTest::newRow("position too far")
            << QByteArray("POST") << "story/beats"
            << QByteArray(R"({"quote_id":"00000000-0000-0000-0000-000000000001","position":999})")
            << QByteArray() << 422;
        QTest::newRow("unknown quote")
            << QByteArray("POST") << "story/beats"
            << QByteArray(R"({"quote_id":"00000000-0000-0000-0000-000000000001","position":0})")
            << QByteArray() << 404;
        // The request names no beats to keep and none to delete, so the story's existing beats are
        // unaccounted for.
        QTest::newRow("reorder missing a beat") << QByteArray("PATCH") << "story/reorder"
                                                << QByteArray(R"({"beat_ids":[]})") << QByteArray() << 422;
        QTest::newRow("unknown story")
            << QByteArray("DELETE") << "/stories/00000000-0000-0000-0000-000000000002" << QByteArray()
            << QByteArray() << 404;
        QTest::newRow("override of unknown segment")
            << QByteArray("POST") << "/include-overrides"
            << QByteArray(R"({"segment_id":"00000000-0000-0000-0000-000000000003"})") << QByteArray() << 404;
        // Two blanks count as no text, like the blank title above.
        QTest::newRow("segment text empty")
            << QByteArray("PATCH") << "segment" << QByteArray(R"({"text":"  "})") << QByteArray() << 422;
        QTest::newRow("reassign nothing")
            << QByteArray("PATCH") << "/transcript/reassign"
            << QByteArray(R"({"segment_ids":[],"target_speaker":"A"})") << QByteArray() << 422;
    }

    // A line the story already quotes can be laid in again, as a quote or as its segment, after
    // other beats have gone: each copy is a beat of its own, which a reorder moves and a deletion
    // removes alone.
    void aLineLaidInTwiceIsTwoBeats_data()
    {
        QTest::addColumn<QString>("insertion"); // the second copy's: "quote" or "segment"
        QTest::newRow("quote") << QStringLiteral("quote");
        QTest::newRow("segment") << QStringLiteral("segment");
    }

    // With beats A, B, C the steps run as follows: a copy S1 is laid in at 0, giving S1, A, B, C;
    // the last beat C is deleted; a second copy S2 goes in at 1, giving S1, S2, A, B. That is one
    // beat more than at the start, and both copies lead the list with the same text.
    void aLineLaidInTwiceIsTwoBeats()
    {
        QFETCH(QString, insertion);
        const auto detail = story(0);
        const auto storyPath = QStringLiteral("/stories/") + detail["id"].toString();
        const auto segment =
            call("GET", QStringLiteral("/transcript")).object()["segments"].toArray()[1].toObject();
        // Quotes and segments have ids of their own, so the quote of the same line is found by its
        // text. If several match, the last one is kept; if none does, the object stays empty and
        // the check after the loop stops the case.
        QJsonObject quote;
        for (const auto &value : call("GET", QStringLiteral("/quotes")).array())
            if (value.toObject()["text"] == segment["text"])
                quote = value.toObject();
        QVERIFY(!quote.isEmpty());
        // Every edit moves the revision, so the current one is read afresh for each request. The
        // beats returned are those of the reply, in their new order.
        const auto edit = [&](const QByteArray &method, const QString &rest, const QByteArray &body) {
            const auto reply = call(method, storyPath + rest, body,
                                    {{"Content-Type", "application/json"}, expecting(revision()).front()});
            // QVERIFY2 leaves its function with a plain return, which does not compile in a lambda
            // that returns an array. The inner lambda returns nothing and makes it usable; a
            // failure is recorded, but edit itself carries on.
            [&] { QVERIFY2(reply.status == 200, reply.body.constData()); }();
            return reply.object()["beats"].toArray();
        };
        edit("POST", QStringLiteral("/beats/from-segment"),
             jsonBytes({{"segment_id", segment["id"]}, {"position", 0}}));
        const QString other = detail["beats"].toArray().last().toObject()["id"].toString();
        edit("DELETE", QStringLiteral("/beats/") + other, {});
        const auto beats = insertion == u"quote"
                               ? edit("POST", QStringLiteral("/beats"),
                                      jsonBytes({{"quote_id", quote["id"]}, {"position", 1}}))
                               : edit("POST", QStringLiteral("/beats/from-segment"),
                                      jsonBytes({{"segment_id", segment["id"]}, {"position", 1}}));
        // A failed edit inside the lambda does not end this function, so the recorded failure is
        // looked up here, before the beats are indexed.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(beats.size(), detail["beats"].toArray().size() + 1);
        auto ids = idsOf(beats);
        // A set drops repeated ids, so equal sizes prove that the two copies did not end up
        // sharing one.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        QCOMPARE(beats[0].toObject()["text"], segment["text"]);
        QCOMPARE(beats[1].toObject()["text"], segment["text"]);

        // The first copy moved to the end, then removed: the second stays at the front.
        const QString first = ids.takeFirst();
        // takeFirst() has left S2, A, B, and appending the first copy gives S2, A, B, S1. All
        // beats are named, so nothing needs to be listed as deleted.
        edit("PATCH", QStringLiteral("/reorder"),
             jsonBytes({{"beat_ids", QJsonArray::fromStringList(ids << first)}}));
        const auto left = edit("DELETE", QStringLiteral("/beats/") + first, {});
        QCOMPARE(left.size(), beats.size() - 1);
        // beats is still the list from before the reorder, where the second copy stood at index 1.
        // Its id must now lead the list, which shows that removing S1 did not take S2, with its
        // identical text, along.
        QCOMPARE(left[0].toObject()["id"].toString(), idsOf(beats)[1]);
        QCOMPARE(left[0].toObject()["text"], segment["text"]);
    }

    // Fills in the placeholders, sends the edit once and checks that the refusal carries a detail
    // and leaves the revision alone.
    void malformedEditsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, rest);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QFETCH(int, status);
        const auto storyId = story(0)["id"].toString();
        const auto segmentId = call("GET", QStringLiteral("/transcript"))
                                   .object()["segments"]
                                   .toArray()[0]
                                   .toObject()["id"]
                                   .toString();
        // Turns "story/beats" into "/stories/ID/beats". A path such as "/stories/0000..." is not
        // touched, because "stories" does not contain "story". The paths inserted here do not
        // contain "segment" either, so the second replacement cannot alter the result of the
        // first.
        rest.replace(QStringLiteral("story"), QStringLiteral("/stories/") + storyId);
        rest.replace(QStringLiteral("segment"),
                     QStringLiteral("/transcript/segments/%1/text").arg(segmentId));
        const qint64 before = revision();
        const auto reply =
            call(method, rest, body,
                 expected.isEmpty()
                     ? expecting(before)
                     : QList<QNetworkReply::RawHeaderPair>{{"X-Expected-Material-Revision", expected}});
        QCOMPARE(reply.status, status);
        QVERIFY(reply.object().contains(QStringLiteral("detail")));
        QCOMPARE(revision(), before);
    }

    // Edits the transcript without a guard header, then follows the effect from the transcript to
    // the story's stale flag and on to the export.
    void transcriptEditsMakeStoriesStale()
    {
        const auto segments = call("GET", QStringLiteral("/transcript")).object()["segments"].toArray();
        const auto first = segments[0].toObject()["id"].toString();
        const auto second = segments[1].toObject()["id"].toString();
        const auto edited = call("PATCH", QStringLiteral("/transcript/segments/%1/text").arg(first),
                                 R"({"text":"A new line."})");
        QCOMPARE(edited.status, 200);
        const auto moved =
            call("PATCH", QStringLiteral("/transcript/reassign"),
                 jsonBytes({{"segment_ids", QJsonArray{first, second}}, {"target_speaker", "Host"}}));
        QCOMPARE(moved.status, 200);

        const auto transcript = call("GET", QStringLiteral("/transcript")).object();
        QCOMPARE(transcript["segments"].toArray()[0].toObject()["text"].toString(),
                 QStringLiteral("A new line."));

        QVERIFY(transcript["speakers"].toArray().contains(QStringLiteral("Host")));
        const auto onlyHost = call("GET", QStringLiteral("/transcript?speaker=Host")).object();
        // Exactly the two segments reassigned above carry the new label, so filtering by it must
        // return those two.
        QCOMPARE(onlyHost["segments"].toArray().size(), 2);

        const auto stories = call("GET", QStringLiteral("/stories")).array();
        QVERIFY(stories[0].toObject()["is_stale"].toBool());
        const auto storyId = stories[0].toObject()["id"].toString();
        // The export needs a timeline to cut from, uploaded as a second file of the same project.
        // fileId_ still names the audio, so the calls below keep addressing the story's own file.
        const auto xmlFileId =
            cloud_->uploadFile(token_, projectId_, QStringLiteral("cut.fcpxml"),
                               QStringLiteral("application/xml"), DevCloudProcess::coveringTimeline());
        QVERIFY(!xmlFileId.isEmpty());
        const auto query =
            QStringLiteral("?buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2").arg(storyId, xmlFileId);
        // A stale story is not exported unless the request allows it; the refusal names the story
        // and shows a source revision behind the current one.
        const auto stale = call("GET", QStringLiteral("/export/narrative-fcpxml") + query);
        QCOMPARE(stale.status, 409);
        const auto staleDetail = stale.object()["detail"].toObject();
        QCOMPARE(staleDetail["code"].toString(), QStringLiteral("stale_source"));
        QCOMPARE(staleDetail["story_id"].toString(), storyId);
        QVERIFY(staleDetail["current_revision"].toInteger() > staleDetail["source_revision"].toInteger());

        const auto allowed = call("GET", QStringLiteral("/export/narrative-fcpxml") + query +
                                             QStringLiteral("&allow_stale=true&omit_beats=0"));
        QCOMPARE(allowed.status, 200);
        QVERIFY(allowed.header("Content-Disposition").endsWith(".fcpxml\""));
        QVERIFY(allowed.body.contains("<fcpxml"));
        // The request leaves out one beat, and each remaining beat becomes one asset-clip: a story
        // of 4 beats gives 3 clips.
        QCOMPARE(allowed.body.count("<asset-clip"), stories[0].toObject()["beats_count"].toInt() - 1);
    }

    // The material summary's standout moments and Short lines read as the transcript reads now.
    void theSummaryFollowsCorrectedText()
    {
        const auto segments = call("GET", QStringLiteral("/transcript")).object()["segments"].toArray();
        const auto before = call("GET", QStringLiteral("/story-summary")).object();
        const QString moment = before["standout_moments"].toArray()[0].toObject()["text"].toString();
        const QString clip = before["shorts_candidates"].toArray()[0].toObject()["text"].toString();
        QVERIFY(!moment.isEmpty() && !clip.isEmpty());
        // Numbers the replacement texts so that no two corrected segments read the same, and shows
        // afterwards that the loop found something to correct.
        int corrected = 0;
        for (const auto &value : segments) {
            const auto segment = value.toObject();
            const QString text = segment["text"].toString();
            // The moment and the Short line may come from one segment or from two, so each segment
            // matching either text is corrected. With two different lines, they become "Corrected
            // 1." and "Corrected 2.".
            if (text != moment && text != clip)
                continue;
            const auto edited =
                call("PATCH", QStringLiteral("/transcript/segments/%1/text").arg(segment["id"].toString()),
                     jsonBytes({{"text", QStringLiteral("Corrected %1.").arg(++corrected)}}));
            QCOMPARE(edited.status, 200);
        }
        QVERIFY(corrected >= 1);
        const auto after = call("GET", QStringLiteral("/story-summary")).object();
        const QString movedMoment = after["standout_moments"].toArray()[0].toObject()["text"].toString();
        const QString movedClip = after["shorts_candidates"].toArray()[0].toObject()["text"].toString();
        QVERIFY2(movedMoment.startsWith(u"Corrected "), qPrintable(movedMoment));
        QVERIFY2(movedClip.startsWith(u"Corrected "), qPrintable(movedClip));
        // The texts change, but the id does not: the correction shows up in the same summary and
        // not in a newly made one.
        QCOMPARE(after["id"], before["id"]);
    }

    void multicamTimelinesRefuseTheFinalCutExport()
    {
        const auto xmlId = cloud_->uploadFile(token_, projectId_, QStringLiteral("multi.fcpxml"),
                                              QStringLiteral("application/xml"), multicamTimeline());
        QVERIFY(!xmlId.isEmpty());
        const auto detail = story(0);
        const auto query = QStringLiteral("?buffer=0.0&fps=25.0&story_id=%1&xml_file_id=%2")
                               .arg(detail["id"].toString(), xmlId);
        const auto refused = call("GET", QStringLiteral("/export/narrative-fcpxml") + query);
        QCOMPARE(refused.status, 422);
        const auto body = refused.object()["detail"].toObject();
        QCOMPARE(body["code"].toString(), QStringLiteral("multicam_mapping_incomplete"));
        QCOMPARE(body["story_id"].toString(), detail["id"].toString());
        QCOMPARE(body["xml_file_id"].toString(), xmlId);
        QCOMPARE(body["partial_available"].toBool(), false);
        // The refusal lists as many beats as the story has, and not just the first one that cannot
        // be mapped.
        QCOMPARE(body["beats"].toArray().size(), detail["beats"].toArray().size());
        // Nor can the XML timelines be built from it.
        const auto xml = call("GET", QStringLiteral("/export/narrative-xml") + query);
        QCOMPARE(xml.status, 422);
        QCOMPARE(xml.object()["detail"].toObject()["code"].toString(),
                 QStringLiteral("multicam_mapping_incomplete"));
    }

    // The upper-case STORY and BEAT stand for ids inside a path or query, a leading "story" stands
    // for the story's path, and "settings" selects a project-level address. An empty key list is
    // for replies that are not JSON objects, namely the CSV and the null settings.
    void readsOfAProcessedFile_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("summary") << QByteArray("GET") << "/story-summary" << 200
                                 << QStringList{"id", "file_id", "created_at", "updated_at"};
        QTest::newRow("summary request") << QByteArray("POST") << "/story-summary?type=full" << 202
                                         << QStringList{"type", "status", "request_id"};
        QTest::newRow("identities") << QByteArray("GET") << "/speaker-identities" << 200
                                    << QStringList{"source_revision", "speakers"};
        QTest::newRow("identify") << QByteArray("POST") << "/speakers/identify" << 200
                                  << QStringList{"source_revision", "speakers"};
        QTest::newRow("plan preview") << QByteArray("GET") << "/story-plan-preview" << 200
                                      << QStringList{"status", "plan", "prefs", "material_revision"};
        QTest::newRow("plan preview, post")
            << QByteArray("POST") << "/story-plan-preview" << 200 << QStringList{"status", "plan", "prefs"};
        QTest::newRow("story plan") << QByteArray("GET") << "story/story-plan" << 200
                                    << QStringList{"story_version_id", "schema_version", "covered", "items"};
        QTest::newRow("drops") << QByteArray("GET") << "story/pre-llm-drops" << 200
                               << QStringList{"story_version_id", "generated_at", "total_dropped",
                                              "truncated"};
        QTest::newRow("analysis") << QByteArray("POST") << "story/analyze" << 200 << QStringList{"status"};
        QTest::newRow("markers") << QByteArray("GET") << "/export/markers?format=csv&fps=25.0&story_id=STORY"
                                 << 200 << QStringList{};
        QTest::newRow("alternative") << QByteArray("POST") << "story/beats/BEAT/find-alternative" << 200
                                     << QStringList{"quote_id", "text", "speaker", "explanation"};
        QTest::newRow("export settings, none yet") << QByteArray("GET") << "settings" << 200 << QStringList{};
    }

    void readsOfAProcessedFile()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, rest);
        QFETCH(int, status);
        QFETCH(QStringList, keys);
        const auto detail = story(0);
        // The replacement is case-sensitive, so the lower-case "story" in these paths survives it.
        rest.replace(QStringLiteral("STORY"), detail["id"].toString());
        rest.replace(QStringLiteral("BEAT"), detail["beats"].toArray()[0].toObject()["id"].toString());
        // mid(5) cuts off the five letters of "story", so "story/beats/BEAT/find-alternative" ends
        // as "/stories/ID/beats/BEATID/find-alternative". Paths like "/story-summary" begin with a
        // slash and are left as they are.
        if (rest.startsWith(QStringLiteral("story")))
            rest = QStringLiteral("/stories/") + detail["id"].toString() + rest.mid(5);
        HttpResult reply;
        // Export settings belong to the project, so they lie outside the path that call() builds.
        // Before anything is saved, the body is the JSON literal null and not an empty object.
        if (rest == u"settings") {
            SyncHttpClient http(cloud_->sslConfiguration());
            http.setBearerToken(token_);
            reply = http.get(cloud_->url(QStringLiteral("/projects/%1/export-settings").arg(projectId_)));
            QCOMPARE(reply.body, QByteArray("null"));
        } else {
            // Of the rows here, only the search for an alternative is sent with a JSON body; the
            // other requests have none.
            reply = call(method, rest, method == "POST" && rest.endsWith(u"find-alternative") ? "{}" : "");
        }
        QCOMPARE(reply.status, status);
        for (const auto &key : keys)
            QVERIFY2(reply.object().contains(key), qPrintable(key));
        // A search under the revision guard changes nothing and reports no revision of its own.
        if (rest.endsWith(u"find-alternative"))
            QVERIFY(reply.header("X-Material-Revision").isEmpty());
        if (rest.contains(u"markers")) {
            QVERIFY(reply.body.startsWith("position,"));
            QVERIFY(reply.header("Content-Disposition").startsWith("attachment;"));
        }
    }

    // The analysis of a version speaks the material's language in every line.
    void theAnalysisSpeaksTheMaterialsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << QStringLiteral("en") << false;
        QTest::newRow("Russian") << QStringLiteral("ru") << true;
    }

    void theAnalysisSpeaksTheMaterialsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, russian);
        // A second file in the same project, uploaded with an explicit language. Assigning it to
        // fileId_ makes story(0) and call() work on it instead of the file from init(), so it
        // needs processing and a story of its own.
        fileId_ = cloud_->uploadFile(token_, projectId_, QStringLiteral("voices.m4a"), QStringLiteral("audio/mp4"),
                                     QByteArray(120'000, 'v'), {{QStringLiteral("language"), language}});
        QVERIFY(cloud_->waitForProcessing(token_, projectId_, fileId_));
        QVERIFY(!cloud_->generateStory(token_, projectId_, fileId_).isEmpty());
        const auto id = story(0)["id"].toString();
        const auto reply = call("POST", QStringLiteral("/stories/%1/analyze").arg(id));
        QCOMPARE(reply.status, 200);
        const auto insights = reply.object()["insights"].toObject();
        // The range U+0400 to U+04FF is the Unicode Cyrillic block.
        static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
        static const QRegularExpression latinWord(QStringLiteral("\\b(beats|over|carries|speech|opens|closes)\\b"));
        for (const char *key : {"summary", "strengths", "suggestions"}) {
            const auto text = insights[QLatin1String(key)].toString();
            QVERIFY2(!text.isEmpty(), key);
            // Works in both directions: Russian material needs at least one Cyrillic letter in
            // every line, and English material must have none.
            QVERIFY2(text.contains(cyrillic) == russian, qPrintable(text));
            // One Cyrillic letter would not reveal a half-translated sentence, so the Russian
            // summary and suggestions are also searched for typical English words. The strengths
            // are exempt from this second check.
            if (russian && QLatin1String(key) != QLatin1String("strengths"))
                QVERIFY2(!text.contains(latinWord), qPrintable(text));
        }
    }

    // A confirmed name becomes the voice's label wherever the transcript shows it, once; the
    // identity keeps its id and the transcription's label, and a name that is another voice's
    // label is refused without changing anything.
    void confirmedNamesRelabelTheTranscript()
    {
        const auto before = call("GET", QStringLiteral("/speaker-identities")).object();
        const auto voices = before["speakers"].toArray();
        QCOMPARE(voices.size(), 2);
        const auto first = voices[0].toObject()["id"].toString();
        const auto second = voices[1].toObject()["id"].toString();
        const auto materials = revision();
        // Identity edits are guarded by a source revision inside the body and not by the header
        // that expecting() builds. The two numbers are counted separately, which is why the case
        // tracks both.
        const auto save = [&](qint64 sourceRevision, const QJsonArray &changes) {
            return call("PATCH", QStringLiteral("/speaker-identities"),
                        jsonBytes({{"expected_source_revision", sourceRevision}, {"speakers", changes}}));
        };
        // Collects the distinct speaker labels from either reply shape. A reply that is a bare
        // array yields an empty object(), so its items are read through array(); otherwise they
        // are under the given key. Sorting makes the result independent of the order of the lines.
        const auto labelsOf = [&](const char *path, const char *key) {
            QStringList labels;
            const auto reply = call("GET", QLatin1String(path));
            const auto items = reply.object().isEmpty() ? reply.array() : reply.object()[key].toArray();
            for (const auto &item : items)
                labels.append(item.toObject()["speaker"].toString());
            labels.removeDuplicates();
            labels.sort();
            return labels;
        };

        // SPEAKER_01 is the label of the second voice, so giving it to the first would merge two
        // people under one name.
        const auto refused = save(before["source_revision"].toInteger(),
                                  {QJsonObject{{"id", first}, {"display_name", "SPEAKER_01"}}});
        QCOMPARE(refused.status, 422);
        QCOMPARE(call("GET", QStringLiteral("/speaker-identities")).object(), before);

        // The blanks around the first name are deliberate input: the checks below expect plain
        // "Anna", so names are trimmed when saved.
        const auto named = save(before["source_revision"].toInteger(),
                                {QJsonObject{{"id", first}, {"display_name", "  Anna "}},
                                 QJsonObject{{"id", second}, {"display_name", "Tom"}}});
        QCOMPARE(named.status, 200);
        const auto after = named.object();
        // Two names saved in one request count as one change, for the source revision and for the
        // project's material revision alike.
        QCOMPARE(after["source_revision"].toInteger(), before["source_revision"].toInteger() + 1);
        QCOMPARE(revision(), materials + 1);
        for (int index : {0, 1}) {
            const auto voice = after["speakers"].toArray()[index].toObject();
            QCOMPARE(voice["id"], voices[index].toObject()["id"]);
            QCOMPARE(voice["speaker_id_original"], voices[index].toObject()["speaker_id_original"]);
            QCOMPARE(voice["name_confirmation"].toString(), QStringLiteral("confirmed"));
        }
        const auto transcript = call("GET", QStringLiteral("/transcript")).object();
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(transcript["speakers"].toArray(), (QJsonArray{"Anna", "Tom"}));
        QCOMPARE(labelsOf("/transcript", "segments"), (QStringList{"Anna", "Tom"}));
        const auto quotes = labelsOf("/quotes", "quotes");
        QVERIFY(!quotes.isEmpty());
        // The quotes need not include both voices, so the check is that neither old label remains,
        // and not that both names appear.
        QVERIFY(!quotes.contains(QStringLiteral("SPEAKER_00")) &&
                !quotes.contains(QStringLiteral("SPEAKER_01")));
        // The material summary speaks of the same people, and offers the same Short lines.
        const QByteArray summary = call("GET", QStringLiteral("/story-summary")).body;
        QVERIFY2(!summary.contains("SPEAKER_0"), summary.constData());
        QVERIFY(summary.contains("\"speaker\":\"Anna\"") || summary.contains("\"speaker\":\"Tom\""));
        // Both renamed voices are still heard, so its spine names them both.
        const auto spine = QJsonDocument::fromJson(summary).object()["narrative_spine"].toString();
        QVERIFY2(spine.contains(u"Anna") && spine.contains(u"Tom"), qPrintable(spine));

        // The same names again move nothing.
        const auto again = save(after["source_revision"].toInteger(),
                                {QJsonObject{{"id", first}, {"display_name", "Anna"}}});
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object()["source_revision"], after["source_revision"]);
        QCOMPARE(revision(), materials + 1);
    }

    void speakerIdentitiesAndExportSettingsAreKept()
    {
        const auto identities = call("GET", QStringLiteral("/speaker-identities")).object();
        const auto speaker = identities["speakers"].toArray()[0].toObject()["id"].toString();
        const auto saved = call(
            "PATCH", QStringLiteral("/speaker-identities"),
            jsonBytes({{"expected_source_revision", identities["source_revision"]},
                       {"speakers", QJsonArray{QJsonObject{{"id", speaker}, {"display_name", "Ana"}}}}}));
        QCOMPARE(saved.status, 200);
        QCOMPARE(call("GET", QStringLiteral("/speaker-identities"))
                     .object()["speakers"]
                     .toArray()[0]
                     .toObject()["display_name"]
                     .toString(),
                 QStringLiteral("Ana"));
        // The source revision 99 does not match the current one, so the request is refused even
        // though its list of changes is empty.
        const auto outdated = call("PATCH", QStringLiteral("/speaker-identities"),
                                   jsonBytes({{"expected_source_revision", 99}, {"speakers", QJsonArray{}}}));
        QCOMPARE(outdated.status, 409);

        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const auto settingsUrl = cloud_->url(QStringLiteral("/projects/%1/export-settings").arg(projectId_));
        const auto written =
            http.send("PUT", settingsUrl, R"({"nle_choice":"finalcut-source","framerate":29.97})");
        QCOMPARE(written.status, 200);
        // The whole object is compared, so the reply must hold exactly these three members, with
        // the project's id added to what was sent.
        QCOMPARE(written.object(),
                 (QJsonObject{
                     {"project_id", projectId_}, {"nle_choice", "finalcut-source"}, {"framerate", 29.97}}));
        QCOMPARE(http.get(settingsUrl).object(), written.object());
        // Without a frame rate the settings are refused, so a write must carry both values.
        QCOMPARE(http.send("PUT", settingsUrl, R"({"nle_choice":"finalcut-source"})").status, 422);
        // Settings held only in memory would be lost here. The client, its TLS configuration and
        // the address are obtained again afterwards instead of reusing those from before the
        // restart, while the token stays the same.
        QVERIFY(cloud_->restart());
        SyncHttpClient again(cloud_->sslConfiguration());
        again.setBearerToken(token_);
        QCOMPARE(
            again.get(cloud_->url(QStringLiteral("/projects/%1/export-settings").arg(projectId_))).object(),
            written.object());
    }
};

TAVLIN_TEST(DevCloudStoriesTest)

} // namespace dev_cloud_stories_test

#include "DevCloudStoriesTest.moc"
