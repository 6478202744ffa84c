// Uploads to presigned addresses, processing, the generated transcript and stories, and the
// narrative export, over HTTPS against the stand-in service.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "api/ContentDisposition.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

namespace dev_cloud_upload_test {

using namespace tavlin::test;

namespace {

// Named both when the account is added to the options and when its access token is requested, so
// the two places must keep using the same constant.
const QString otherEmail = QStringLiteral("second@example.test");

// Gives the names as a set, so comparing with keySet() ignores order but fails on a surplus key as
// well as on a missing one.
QSet<QString> keysOf(const QJsonObject &object)
{
    // The list is held in a variable because keys() returns a new list each time; begin() and
    // end() of two separate calls would not belong to the same list.
    const auto keys = object.keys();
    return {keys.begin(), keys.end()};
}

QSet<QString> keySet(std::initializer_list<const char *> keys)
{
    QSet<QString> set;
    for (const char *key : keys)
        set.insert(QLatin1String(key));
    return set;
}

// Makes a repeatable body: byte i is (i * 7 + 3) mod 256, so it starts 3, 10, 17 and wraps at
// index 37, where 262 becomes 6. Neighbouring bytes always differ, which lets a range shifted by
// one byte show up in a comparison.
QByteArray audioBytes(int size)
{
    // Leaving the buffer uninitialized is fine only because the loop below writes every index.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + 3) & 0xff);
    return data;
}

// Three segments by two speakers, with Ana speaking twice, so that the speaker list can be checked
// for naming each person once.
QByteArray fixtureTranscript()
{
    return R"([{"start_time":0,"end_time":4.5,"text":"We met in the spring.","speaker":"Ana"},
               {"start_time":5,"end_time":9,"text":"Nobody expected it.","speaker":"Ben"},
               {"start_time":9.5,"end_time":14,"text":"Then the rain came.","speaker":"Ana"}])";
}

} // namespace

// All slots share one service process and one project, set up by initTestCase(), which Qt Test
// runs before the others. Each test reserves or uploads its own files, so rows do not depend on
// each other's uploads. Q_OBJECT in a .cpp file is why the .moc include has to stay at the end.
class DevCloudUploadTest : public QObject
{
    Q_OBJECT

private:
    // Must be started before client() is called, since each client takes its TLS configuration
    // from here.
    std::unique_ptr<DevCloudProcess> cloud_;
    // Access token that client() falls back on; it also owns the project in projectId_.
    QByteArray token_;
    QString projectId_;

    std::unique_ptr<SyncHttpClient> client(const QByteArray &token = {}) const
    {
        auto http = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        // The test is for null, not for empty: an omitted argument is null and selects token_,
        // while an empty but non-null token is passed on unchanged. With isEmpty() here, no caller
        // could ask for a client without the owner's token.
        http->setBearerToken(token.isNull() ? token_ : token);
        return http;
    }
    QString filePath(const QString &fileId, const QString &rest = {}) const
    {
        // The rest is appended after arg() has run, so a percent sign in it is never taken for a
        // placeholder. It has to bring its own leading slash.
        return QStringLiteral("/projects/%1/files/%2").arg(projectId_, fileId) + rest;
    }
    // Announces a file of the given size without sending a byte of it; the caller later sends the
    // body to the returned upload_url.
    QJsonObject reserve(int size, const QString &name = QStringLiteral("mix.m4a"))
    {
        auto http = client();
        const auto reply =
            http->post(cloud_->url(QStringLiteral("/projects/%1/files/upload").arg(projectId_)),
                       {{"filename", name}, {"content_type", "audio/mp4"}, {"size_bytes", size}});
        // The check macros return without a value and so cannot be used in a function with a
        // result. Any status but 201 gives an empty object instead, whose missing keys then fail
        // the caller's comparisons.
        return reply.status == 201 ? reply.object() : QJsonObject{};
    }

private Q_SLOTS:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        // Fixes how many reads of the latest job still report it running; the polling loop in
        // uploadProcessAndExport() relies on exactly this number.
        options.jobReads = 2;
        options.accounts.append({otherEmail, QStringLiteral("Second Editor")});
        cloud_ = std::make_unique<DevCloudProcess>(options);
        // The order matters from here: the token comes from the started process and the project
        // needs the token. A failure in this slot makes Qt Test skip the remaining ones.
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
        projectId_ = cloud_->createProject(token_, QStringLiteral("Interviews"));
        QVERIFY(!projectId_.isEmpty());
    }

    // Takes one file through its whole life: reserve, upload, confirm, poll, transcript, story,
    // export and download. The steps build on each other, and several checks hold only at their
    // place in the sequence, such as the absent transcript before the job completes.
    void uploadProcessAndExport()
    {
        const auto data = audioBytes(300'000);
        const auto reservation = reserve(int(data.size()));
        QCOMPARE(keysOf(reservation), keySet({"file_id", "upload_url"}));
        const auto fileId = reservation["file_id"].toString();
        const QUrl uploadUrl(reservation["upload_url"].toString());
        QCOMPARE(uploadUrl.scheme(), QStringLiteral("https"));
        QVERIFY(!uploadUrl.host().isEmpty());
        // The address must work by itself: no credentials in it, and no fragment, which HTTP would
        // not send to the server anyway.
        QVERIFY(uploadUrl.userInfo().isEmpty() && !uploadUrl.hasFragment());

        auto presigned = client("");
        // Both requests are identical, so the 409 of the second can only come from the address
        // having been used already.
        QCOMPARE(presigned->send("PUT", uploadUrl, data, {{"Content-Type", "audio/mp4"}}).status, 200);
        // Single use.
        QCOMPARE(presigned->send("PUT", uploadUrl, data, {{"Content-Type", "audio/mp4"}}).status, 409);

        auto http = client();
        const auto confirmed = http->post(cloud_->url(filePath(fileId, QStringLiteral("/confirm"))),
                                          {{"language", "en"}, {"framerate", 25}});
        QCOMPARE(confirmed.status, 200);
        const auto file = confirmed.object();
        QCOMPARE(file["id"].toString(), fileId);
        QCOMPARE(file["project_id"].toString(), projectId_);
        QCOMPARE(file["status"].toString(), QStringLiteral("processing"));
        // Compares with a digest computed here from the sent bytes, in the lowercase hex that
        // toHex() produces, which shows that the stored body is the uploaded one.
        QCOMPARE(file["storage_sha256"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        for (const char *key : {"duration_seconds", "original_name"})
            QVERIFY2(file.contains(QLatin1String(key)), key);
        QVERIFY(!keysOf(file).contains(QStringLiteral("_kind")));

        // Not processed yet: no transcript.
        QCOMPARE(http->get(cloud_->url(filePath(fileId, QStringLiteral("/transcript")))).status, 404);
        QStringList statuses;
        // With jobReads at 2, reads one and two report running and the third complete. An extra
        // read of this address between the confirmation and the loop would shift the list.
        for (int i = 0; i < 3; ++i) {
            const auto job = http->get(cloud_->url(filePath(fileId, QStringLiteral("/jobs/latest"))));
            QCOMPARE(job.status, 200);
            QCOMPARE(job.object()["file_id"].toString(), fileId);
            // The exact key set is checked in each state, so error and completed_at have to be
            // present even while the job is running.
            QCOMPARE(keysOf(job.object()),
                     keySet({"id", "file_id", "status", "current_step", "steps_completed", "error",
                             "started_at", "completed_at", "created_at"}));
            statuses.append(job.object()["status"].toString());
        }
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(statuses, (QStringList{"running", "running", "complete"}));

        const auto transcript = http->get(cloud_->url(filePath(fileId, QStringLiteral("/transcript"))));
        QCOMPARE(transcript.status, 200);
        const auto segments = transcript.object()["segments"].toArray();
        // Holds for the generated transcript, as no fixture file is in place during this test.
        QVERIFY(segments.size() >= 6);
        QCOMPARE(transcript.object()["total_segments"].toInt(), int(segments.size()));
        QCOMPARE(transcript.object()["speakers"].toArray().size(), 2);
        const auto segment = segments.first().toObject();
        for (const char *key : {"id", "file_id", "segment_index", "start_time", "end_time", "text", "speaker",
                                "confidence", "language"})
            QVERIFY2(segment.contains(QLatin1String(key)), key);

        // A new file holds no story the user did not generate.
        QCOMPARE(http->get(cloud_->url(filePath(fileId, QStringLiteral("/stories")))).array().size(), 0);
        QVERIFY(!cloud_->generateStory(token_, projectId_, fileId).isEmpty());
        const auto stories = http->get(cloud_->url(filePath(fileId, QStringLiteral("/stories"))));
        QCOMPARE(stories.status, 200);
        QCOMPARE(stories.array().size(), 1);
        const auto story = stories.array().first().toObject();
        // Entries of the list leave the beats out; only the detail address, read further down,
        // carries them.
        QVERIFY(!story.contains(QStringLiteral("beats")));
        QVERIFY(story.contains(QStringLiteral("description")));
        QCOMPARE(story["is_stale"].toBool(), false);
        const auto storyId = story["id"].toString();

        const auto detail = http->get(cloud_->url(filePath(fileId, QStringLiteral("/stories/") + storyId)));
        QCOMPARE(detail.status, 200);
        const auto beats = detail.object()["beats"].toArray();
        QCOMPARE(beats.size(), detail.object()["beats_count"].toInt());
        QVERIFY(!beats.isEmpty());
        // Positions count from zero without gaps and follow the array order: three beats must
        // carry 0, 1 and 2.
        for (qsizetype i = 0; i < beats.size(); ++i)
            QCOMPARE(beats[i].toObject()["position"].toInt(), int(i));
        QVERIFY(beats.first().toObject().contains(QStringLiteral("reason")));
        // Nothing of the service's own bookkeeping leaks into a record.
        for (const auto &record : {detail.object(), beats.first().toObject(), file, story, segment})
            for (const auto &key : record.keys())
                QVERIFY2(!key.startsWith(u'_'), qPrintable(key));

        QUrl exportUrl = cloud_->url(filePath(fileId, QStringLiteral("/export/narrative-xml")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("buffer"), QStringLiteral("0.5"));
        query.addQueryItem(QStringLiteral("fps"), QStringLiteral("25.0"));
        query.addQueryItem(QStringLiteral("nle_target"), QStringLiteral("premiere"));
        query.addQueryItem(QStringLiteral("story_id"), storyId);
        const QString xmlFileId =
            cloud_->uploadFile(token_, projectId_, QStringLiteral("cut.fcpxml"),
                               QStringLiteral("application/xml"), DevCloudProcess::coveringTimeline());
        QVERIFY(!xmlFileId.isEmpty());
        query.addQueryItem(QStringLiteral("xml_file_id"), xmlFileId);
        // setQuery() takes a copy, so it has to come after the last addQueryItem(); a parameter
        // added later would not reach the address.
        exportUrl.setQuery(query);
        const auto exported = http->send("GET", exportUrl, {}, {{"Accept", "application/xml"}});
        QCOMPARE(exported.status, 200);
        // Named after the story, in whatever script its title is written.
        QCOMPARE(tavlin::contentDispositionFilename(
                     tavlin::headerValueText(exported.header("Content-Disposition"))),
                 std::optional(story["title"].toString() + QStringLiteral(".xml")));
        // The count further down matches opening tags only. Four beats, for example, must give 12
        // items: 4 for the picture and 8 for the two sound channels.
        QVERIFY(exported.body.contains("<xmeml"));
        // A picture and a sound clip item for each of the stereo medium's channels for every beat,
        // each cut from the one covering clip.
        QCOMPARE(exported.body.count("<clipitem"), 3 * int(beats.size()));

        // The same export again is the same document.
        QCOMPARE(http->send("GET", exportUrl).body, exported.body);

        // The audio comes back from its own presigned address, whole and by range.
        const auto address = http->get(cloud_->url(filePath(fileId, QStringLiteral("/audio-url"))));
        QCOMPARE(address.status, 200);
        QVERIFY(address.object()["expires_in"].toInt() >= 1);
        const QUrl audioUrl(address.object()["url"].toString());
        QCOMPARE(audioUrl.scheme(), QStringLiteral("https"));
        // The same client that sent the upload fetches the audio, again relying on the address
        // alone.
        const auto audio = presigned->get(audioUrl);
        QCOMPARE(audio.status, 200);
        QCOMPARE(audio.body, data);
        // Both ends of a byte range are inclusive, so 10-19 means ten bytes, the same as mid(10,
        // 10). By the formula in audioBytes() they run from 73 to 136.
        const auto part = presigned->send("GET", audioUrl, {}, {{"Range", "bytes=10-19"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, data.mid(10, 10));
    }

    void transcriptComesFromTheFixture()
    {
        // Written before the upload so that it is in place when the file gets processed.
        QVERIFY(cloud_->writeStateFile(QStringLiteral("fixtures/transcript.json"), fixtureTranscript()));
        const auto fileId = cloud_->uploadFile(token_, projectId_, QStringLiteral("fixture.m4a"),
                                               QStringLiteral("audio/mp4"), "abc");
        QVERIFY(!fileId.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, projectId_, fileId));
        auto http = client();
        const auto transcript = http->get(cloud_->url(filePath(fileId, QStringLiteral("/transcript"))));
        const auto segments = transcript.object()["segments"].toArray();
        // Three segments tell the fixture apart from a generated transcript, for which the first
        // test expects at least six.
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[1].toObject()["text"].toString(), QStringLiteral("Nobody expected it."));
        QCOMPARE(transcript.object()["speakers"].toArray(), (QJsonArray{"Ana", "Ben"}));
        QCOMPARE(http->get(cloud_->url(filePath(fileId, QStringLiteral("/stories")))).array().size(), 0);
        // The process and its state directory outlive this slot, so the fixture is taken away
        // before other tests upload files.
        QFile::remove(cloud_->stateDir() + QStringLiteral("/fixtures/transcript.json"));
    }

    // A spoiled address is expected to give 403, and a body whose length differs from the reserved
    // 100 bytes gives 400.
    void uploadRefusals_data()
    {
        QTest::addColumn<QString>("change"); // how the upload request is spoiled
        QTest::addColumn<int>("status");
        QTest::newRow("forged signature") << "signature" << 403;
        QTest::newRow("expired") << "expires" << 403;
        QTest::newRow("other file") << "path" << 403;
        QTest::newRow("longer body") << "longer" << 400;
        QTest::newRow("shorter body") << "shorter" << 400;
    }

    void uploadRefusals()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        const auto reservation = reserve(100);
        QUrl url(reservation["upload_url"].toString());
        QUrlQuery query(url);
        QByteArray body = audioBytes(100);
        if (change == u"signature") {
            auto signature = query.queryItemValue(QStringLiteral("signature"));
            // Swaps the first character for one that is sure to differ: 0 becomes 1 and anything
            // else becomes 0. The length stays the same, so only the value is wrong.
            signature[0] = signature[0] == u'0' ? u'1' : u'0';
            // addQueryItem() appends and does not replace, so without the removal the address
            // would carry both signatures.
            query.removeQueryItem(QStringLiteral("signature"));
            query.addQueryItem(QStringLiteral("signature"), signature);
        } else if (change == u"expires") {
            query.removeQueryItem(QStringLiteral("expires"));
            query.addQueryItem(QStringLiteral("expires"), QStringLiteral("1000"));
        } else if (change == u"path") {
            // The id put into the path comes from a second, real reservation of the same size,
            // while the query still belongs to the first. The refusal therefore cannot be put down
            // to an unknown file or a wrong length.
            url.setPath(
                url.path().replace(reservation["file_id"].toString(), reserve(100)["file_id"].toString()));
        } else if (change == u"longer") {
            // Sends 101 bytes where 100 were reserved.
            body.append('x');
        } else {
            // Sends 99 bytes.
            body.chop(1);
        }
        // The query was edited as a separate copy and has no effect on the address until it is set
        // here.
        url.setQuery(query);
        auto presigned = client("");
        QCOMPARE(presigned->send("PUT", url, body).status, status);

        // Nothing was stored: the file cannot be confirmed.
        auto http = client();
        const auto confirm = http->post(
            cloud_->url(filePath(reservation["file_id"].toString(), QStringLiteral("/confirm"))), {});
        QCOMPARE(confirm.status, 409);
    }

    // The rows hold raw request bodies, because reserve() always sends an object with all three
    // fields and a whole number for the size.
    void reservationRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no size") << QByteArray(R"({"filename":"a.m4a","content_type":"audio/mp4"})");
        QTest::newRow("size 0") << QByteArray(
            R"({"filename":"a.m4a","content_type":"audio/mp4","size_bytes":0})");
        QTest::newRow("size fraction")
            << QByteArray(R"({"filename":"a.m4a","content_type":"audio/mp4","size_bytes":1.5})");
        QTest::newRow("name with slash")
            << QByteArray(R"({"filename":"../a.m4a","content_type":"audio/mp4","size_bytes":3})");
        // In the raw string both backslashes reach the JSON text, where they form one escape, so
        // the name received has a single backslash.
        QTest::newRow("name with backslash")
            << QByteArray(R"({"filename":"a\\b.m4a","content_type":"audio/mp4","size_bytes":3})");
        // Well-formed JSON, 200 arrays inside one another, but not an object with the expected
        // fields; it has to be refused like the others.
        QTest::newRow("deeply nested") << QByteArray(200, '[') + QByteArray(200, ']');
    }

    void reservationRefusals()
    {
        QFETCH(QByteArray, body);
        auto http = client();
        const auto reply = http->send(
            "POST", cloud_->url(QStringLiteral("/projects/%1/files/upload").arg(projectId_)), body);
        QCOMPARE(reply.status, 422);
        // Besides the status, the reply must explain itself with a list under detail.
        QVERIFY(reply.object()["detail"].isArray());
    }

    void filesOfOtherAccountsAreHidden_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("rest");
        QTest::newRow("transcript") << QByteArray("GET") << "/transcript";
        QTest::newRow("job") << QByteArray("GET") << "/jobs/latest";
        QTest::newRow("audio") << QByteArray("GET") << "/audio-url";
        QTest::newRow("stories") << QByteArray("GET") << "/stories";
        QTest::newRow("confirm") << QByteArray("POST") << "/confirm";
    }

    // Asks for the same file as another account, through the wrong project, without a login and
    // with a malformed id. Each row uploads its own file first, so what is being hidden really
    // exists.
    void filesOfOtherAccountsAreHidden()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, rest);
        const auto fileId = cloud_->uploadFile(token_, projectId_, QStringLiteral("mine.m4a"),
                                               QStringLiteral("audio/mp4"), "xyz");
        QVERIFY(!fileId.isEmpty());
        // This token is valid, so the request gets past authentication. The expected 404 does not
        // tell the other account that the file exists, as a 403 would.
        auto other = client(cloud_->accessToken(otherEmail));
        QCOMPARE(
            other->send(method, cloud_->url(filePath(fileId, rest)), method == "POST" ? "{}" : "").status,
            404);
        // Another project of the owner does not hold the file either.
        const auto elsewhere = cloud_->createProject(token_, QStringLiteral("Elsewhere"));
        // Here the owner's own token is used and both ids are real; only their pairing is wrong.
        auto http = client();
        QCOMPARE(
            http->send(method,
                       cloud_->url(QStringLiteral("/projects/%1/files/%2").arg(elsewhere, fileId) + rest),
                       method == "POST" ? "{}" : "")
                .status,
            404);
        auto anonymous = client("");
        QCOMPARE(anonymous->send(method, cloud_->url(filePath(fileId, rest))).status, 401);
        // A malformed id is a 422 even for the owner, as opposed to the 404 for a proper id that
        // the caller may not see.
        QCOMPARE(http->send(method, cloud_->url(filePath(QStringLiteral("not-a-uuid"), rest))).status, 422);
    }
};

TAVLIN_TEST(DevCloudUploadTest)

} // namespace dev_cloud_upload_test

#include "DevCloudUploadTest.moc"
