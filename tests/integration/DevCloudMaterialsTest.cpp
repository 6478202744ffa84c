// Current materials, project files, timelines, workspace summary, folders, project changes and the
// dashboard of the stand-in service.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUuid>

namespace dev_cloud_materials_test {

using namespace tavlin::test;

namespace {

// Seeded beside the default account to check that one account cannot read another's project.
const QString otherEmail = QStringLiteral("second@example.test");

// Two clips back to back at 25 frames a second: 0 to 50 and 50 to 125. The tests below rely on
// these numbers, and on the exact bytes when the stored file is fetched again.
QByteArray timeline()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<xmeml version="4"><sequence><name>Cut A</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio><track>
<clipitem id="c1"><name>one.wav</name><start>0</start><end>50</end><in>10</in><out>60</out></clipitem>
<clipitem id="c2"><name>two.wav</name><start>50</start><end>125</end><in>0</in><out>75</out></clipitem>
</track></audio></media></sequence></xmeml>)";
}

// Builds a form with a single file part. The boundary must match the one in the Content-Type
// header and must not occur in the data; the line breaks around the headers and the data are part
// of the format.
QByteArray multipart(const QByteArray &boundary, const QByteArray &field, const QByteArray &data)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
           "\"; filename=\"cut.xml\"\r\nContent-Type: application/xml\r\n\r\n" + data + "\r\n--" + boundary +
           "--\r\n";
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// All tests share one server and, but for the checks with another account or none, one account.
// Projects pile up from test to test, so each test makes its own. foldersAndProjectChanges()
// counts folders and starred projects exactly, so a test that leaves either behind before it would
// break it.
class DevCloudMaterialsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevCloudProcess> cloud_;
    // Fetched once in initTestCase() and used by each call that names no other token.
    QByteArray token_;

    // Null and empty differ here: leaving the argument out gives a null array and the default
    // token, while client("") gives an empty one and so a client without a login.
    std::unique_ptr<SyncHttpClient> client(const QByteArray &token = {}) const
    {
        auto http = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http->setBearerToken(token.isNull() ? token_ : token);
        return http;
    }
    // Sends one request with a fresh client and the default token. The path is split at "?"
    // because QUrl::setPath() would encode the question mark as part of the path:
    // "/projects?folder=starred" becomes the path "/projects" and the query "folder=starred".
    HttpResult call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                    const QList<QNetworkReply::RawHeaderPair> &headers = {})
    {
        QUrl url = cloud_->url(path.section(u'?', 0, 0));
        url.setQuery(path.section(u'?', 1));
        return client()->send(method, url, body, headers);
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the tests of the class, so they need not check that the
    // server runs.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        options.jobReads = 0;
        // Must be set before the process object is made, since accounts are passed as arguments
        // when the server starts.
        options.accounts.append({otherEmail, QStringLiteral("Second Editor")});
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    // Follows one project from no materials to an audio file and a timeline, and checks that the
    // different views of it agree on ids, digest and revision.
    void currentMaterialsFollowUploads()
    {
        const auto project = cloud_->createProject(token_, QStringLiteral("Materials"));
        const auto path = QStringLiteral("/projects/%1/current-materials").arg(project);
        auto empty = call("GET", path).object();
        QCOMPARE(empty["project_id"].toString(), project);
        QCOMPARE(empty["revision"].toInt(), 0);
        QCOMPARE(empty["audio"].toObject(), (QJsonObject{{"state", "empty"}}));
        QCOMPARE(empty["xml"].toObject(), (QJsonObject{{"state", "empty"}}));

        // uploadFile() reserves, sends and confirms; it gives an empty id if one of these steps
        // fails, which is checked once for both files below.
        const auto audioId = cloud_->uploadFile(token_, project, QStringLiteral("mix.m4a"),
                                                QStringLiteral("audio/mp4"), "audio");
        const auto xmlId = cloud_->uploadFile(token_, project, QStringLiteral("cut.xml"),
                                              QStringLiteral("application/xml"), timeline());
        QVERIFY(!audioId.isEmpty() && !xmlId.isEmpty());

        const auto materials = call("GET", path).object();
        // Each confirmed upload raised the revision by one: 0 when empty, 1 after the audio, 2
        // after the timeline.
        QCOMPARE(materials["revision"].toInt(), 2);
        const auto audio = materials["audio"].toObject();
        QCOMPARE(audio["state"].toString(), QStringLiteral("resolved"));
        QCOMPARE(audio["file_id"].toString(), audioId);
        QCOMPARE(audio["lifecycle_status"].toString(), QStringLiteral("completed"));
        // The uploaded content is the five bytes "audio", so the expected digest is worked out
        // from the same literal.
        QCOMPARE(audio["storage_sha256"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash("audio", QCryptographicHash::Sha256).toHex()));
        const auto xml = materials["xml"].toObject();
        QCOMPARE(xml["file_id"].toString(), xmlId);
        // QUuid::fromString() gives a null id for text that is no UUID, so this checks the form of
        // the value as well as its presence.
        QVERIFY(QUuid::fromString(xml["context_id"].toString()).isNull() == false);

        // The timeline file was confirmed complete, with its digest.
        const auto files = call("GET", QStringLiteral("/projects/%1/files").arg(project)).array();
        QCOMPARE(files.size(), 2);
        // Relies on the list keeping upload order: the audio file first, the timeline second.
        const auto xmlFile = files[1].toObject();
        QCOMPARE(xmlFile["status"].toString(), QStringLiteral("completed"));
        // A SHA-256 digest has 32 bytes, written as 64 hexadecimal digits.
        QCOMPARE(xmlFile["storage_sha256"].toString().size(), 64);
        QCOMPARE(xmlFile["deduplicated"].toBool(), false);

        const auto context =
            call("GET", QStringLiteral("/projects/%1/xml/%2").arg(project, xml["context_id"].toString()))
                .object();
        QCOMPARE(context["file_id"].toString(), xmlId);
        QCOMPARE(context["sequence_name"].toString(), QStringLiteral("Cut A"));
        QCOMPARE(context["timebase"].toInt(), 25);
        QCOMPARE(context["clip_count"].toInt(), 2);
        // The sequence ends where its last clip ends, at frame 125, which is 50 frames of the
        // first clip and 75 of the second.
        QCOMPARE(context["duration_frames"].toInt(), 125);
        QCOMPARE(context["clips"].toArray().size(), 2);

        const auto portable =
            call("GET", QStringLiteral("/projects/%1/files/%2/xml-url").arg(project, xmlId)).object();
        QCOMPARE(portable["context_id"].toString(), xml["context_id"].toString());
        QCOMPARE(portable["material_revision"].toInt(), 2);
        QCOMPARE(portable["sha256"].toString(), xmlFile["storage_sha256"].toString());
        // The link has to work without a login and must return the bytes as they were uploaded.
        QCOMPARE(client("")->get(QUrl(portable["url"].toString())).body, timeline());

        const auto summary = call("GET", QStringLiteral("/projects/%1/workspace/summary").arg(project));
        QCOMPARE(summary.status, 200);
        QCOMPARE(summary.object()["revision"].toInt(), 2);
        QVERIFY(summary.object().contains(QStringLiteral("approved_sync_run")));
        // An exact count: a capability added to or removed from the service needs this number
        // changed too.
        QCOMPARE(summary.object()["capabilities"].toObject().size(), 10);

        // Another account sees none of it.
        auto other = client(cloud_->accessToken(otherEmail));
        // The status is the same as for a deleted project, so the reply does not tell a stranger
        // that the project exists.
        QCOMPARE(other->get(cloud_->url(path)).status, 404);
        QCOMPARE(other->get(cloud_->url(QStringLiteral("/projects/%1/files").arg(project))).status, 404);
    }

    void parsePreview_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("status");
        QTest::newRow("timeline") << QByteArray("file") << timeline() << 200;
        // Everything but the field's name is valid, so the refusal can be put down to the name.
        QTest::newRow("other field") << QByteArray("upload") << timeline() << 422;
        QTest::newRow("not xml") << QByteArray("file") << QByteArray("hello") << 422;
        // Well-formed XML with the right root element; a document that declares its own entities
        // is expected to be turned down rather than expanded.
        QTest::newRow("entity declaration")
            << QByteArray("file")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><xmeml>&a;</xmeml>)")
            << 422;
    }

    void parsePreview()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, data);
        QFETCH(int, status);
        const QByteArray boundary = "devcloud-test-boundary";
        const auto reply =
            call("POST", QStringLiteral("/xml/parse-preview"), multipart(boundary, field, data),
                 {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
        QCOMPARE(reply.status, status);
        // A refusal carries no preview to look at.
        if (status != 200)
            return;
        const auto preview = reply.object();
        QCOMPARE(preview["dialect"].toString(), QStringLiteral("xmeml"));
        // The timebase of 25 with the ntsc flag off is exactly 25; with the flag on, the format
        // means a rate slower by 1000/1001.
        QCOMPARE(preview["fps"].toDouble(), 25.0);
        const auto clips = preview["clips"].toArray();
        QCOMPARE(clips.size(), 2);
        QCOMPARE(clips[1].toObject()["start_frames"].toInt(), 50);
        // The second clip runs from frame 50 to frame 125, hence 75 frames.
        QCOMPARE(clips[1].toObject()["duration_frames"].toInt(), 75);
        QVERIFY(clips[1].toObject().contains(QStringLiteral("sourcetrack_index")));
        QVERIFY(preview["parse_warnings"].isArray());
    }

    void foldersAndProjectChanges()
    {
        const auto created = call("POST", QStringLiteral("/folders"), R"({"name":"Docs","sort_order":2})");
        QCOMPARE(created.status, 201);
        const auto folderId = created.object()["id"].toString();
        // A folder made without a sort order gets 0.
        QCOMPARE(call("POST", QStringLiteral("/folders"), R"({"name":"Aa"})").object()["sort_order"].toInt(),
                 0);
        const auto folders = call("GET", QStringLiteral("/folders")).array();
        QCOMPARE(folders.size(), 2);
        // "Aa" comes before "Docs" both by sort order, 0 against 2, and by name.
        QCOMPARE(folders[0].toObject()["name"].toString(), QStringLiteral("Aa"));

        const auto renamed =
            call("PATCH", QStringLiteral("/folders/") + folderId, R"({"name":"Documentary"})");
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.object()["name"].toString(), QStringLiteral("Documentary"));
        // The change named just the name, so the sort order given at creation has to survive.
        QCOMPARE(renamed.object()["sort_order"].toInt(), 2);

        const auto project = cloud_->createProject(token_, QStringLiteral("Moving"));
        const auto moved =
            call("PATCH", QStringLiteral("/projects/") + project,
                 jsonBytes({{"folder_id", folderId}, {"is_starred", true}, {"description", "d"}}));
        QCOMPARE(moved.status, 200);
        QCOMPARE(moved.object()["folder_id"].toString(), folderId);
        QCOMPARE(moved.object()["is_starred"].toBool(), true);
        QCOMPARE(moved.object()["title"].toString(), QStringLiteral("Moving"));

        const auto inFolder = call("GET", QStringLiteral("/projects?folder=") + folderId).array();
        QCOMPARE(inFolder.size(), 1);
        // The filter takes a folder's id or the word "starred"; anything else is refused, as
        // changeRefusals() checks.
        QCOMPARE(call("GET", QStringLiteral("/projects?folder=starred")).array().size(), 1);

        // A null clears, a missing key leaves alone.
        const auto cleared = call("PATCH", QStringLiteral("/projects/") + project, R"({"description":null})");
        QVERIFY(cleared.object()["description"].isNull());
        QCOMPARE(cleared.object()["folder_id"].toString(), folderId);

        // Deleting a folder keeps the projects in it and clears their folder.
        QCOMPARE(call("DELETE", QStringLiteral("/folders/") + folderId).status, 204);
        QVERIFY(call("GET", QStringLiteral("/projects/") + project).object()["folder_id"].isNull());

        const auto dashboard = call("GET", QStringLiteral("/dashboard/summary"));
        QCOMPARE(dashboard.status, 200);
        // A lower bound, because projects of the other tests belong to the same account.
        QVERIFY(dashboard.object()["total_projects"].toInt() >= 1);

        const auto deleted = call("DELETE", QStringLiteral("/projects/") + project);
        QCOMPARE(deleted.status, 204);
        QVERIFY(deleted.body.isEmpty());
        QCOMPARE(call("GET", QStringLiteral("/projects/") + project).status, 404);
        // Deleting twice is reported as not found, not as a second success.
        QCOMPARE(call("DELETE", QStringLiteral("/projects/") + project).status, 404);
    }

    // The path "project" stands for a project that changeRefusals() creates for the row; other
    // paths are used as they are.
    void changeRefusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Well formed but unknown to the service: refused with 422 as a value in the body, and
        // with 404 as the folder addressed by the path.
        const auto unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTest::newRow("title null") << QByteArray("PATCH") << "project" << QByteArray(R"({"title":null})")
                                    << 422;
        QTest::newRow("starred text")
            << QByteArray("PATCH") << "project" << QByteArray(R"({"is_starred":"yes"})") << 422;
        QTest::newRow("unknown folder")
            << QByteArray("PATCH") << "project" << jsonBytes({{"folder_id", unknown}}) << 422;
        QTest::newRow("bad status") << QByteArray("PATCH") << "project" << QByteArray(R"({"status":"gone"})")
                                    << 422;
        QTest::newRow("folder without name") << QByteArray("POST") << "/folders" << QByteArray("{}") << 422;
        QTest::newRow("unknown folder patch")
            << QByteArray("PATCH") << "/folders/" + unknown << QByteArray(R"({"name":"x"})") << 404;
        QTest::newRow("bad folder filter")
            << QByteArray("GET") << "/projects?folder=nope" << QByteArray() << 422;
        QTest::newRow("resend without email")
            << QByteArray("POST") << "/auth/resend-verification" << QByteArray("{}") << 422;
    }

    void changeRefusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        if (path == u"project")
            path = QStringLiteral("/projects/") + cloud_->createProject(token_, QStringLiteral("Refusals"));
        const auto reply = call(method, path, body);
        QCOMPARE(reply.status, status);
        // Clients read the reason from this key, so each refusal has to carry it, whatever its
        // status.
        QVERIFY(reply.object().contains(QStringLiteral("detail")));
    }

    // Sent without a login, for an address this class does not seed; the answer is a plain "ok"
    // that does not say whether there is such an account.
    void resendVerificationNeedsNoToken()
    {
        const auto reply = client("")->post(cloud_->url(QStringLiteral("/auth/resend-verification")),
                                            {{"email", "anyone@example.test"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object(), (QJsonObject{{"status", "ok"}}));
    }
};

TAVLIN_TEST(DevCloudMaterialsTest)

} // namespace dev_cloud_materials_test

#include "DevCloudMaterialsTest.moc"
