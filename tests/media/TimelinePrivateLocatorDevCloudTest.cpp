// What may leave this machine in a timeline, seen from both sides: the stand-in service refuses a
// timeline whose media references or other values still name local files, by the very rules the
// sanitizer's final check applies, and accepts the same timeline once the sanitizer has cleaned it.
#include "media/TimelineSanitizer.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "TimelineValuePlacesFixture.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace timeline_private_locator_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

// One timeline to send: the place is the label shown when a check fails, and the dialect tells the
// sanitizer how to read the bytes.
struct Document
{
    const char *place;
    TimelineDialect dialect;
    QByteArray bytes;
};

// Puts one asset element into an otherwise fixed timeline. The spine refers to the asset as "a",
// so the element passed in must carry that id.
QByteArray fcpxml(const QByteArray &asset)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" frameDuration="1/25s" width="1920" height="1080"/>)" +
           asset + R"(</resources><library><event name="E"><project name="P">
<sequence format="r1" tcStart="0s" duration="2s"><spine><asset-clip ref="a" offset="0s" duration="2s"/></spine>
</sequence></project></event></library></fcpxml>
)";
}

// The three places a timeline names its media: a media-rep's src, an asset's own src, a pathurl.
QList<Document> documentsNaming(const QByteArray &locator)
{
    // Left without its closing bracket on purpose, so that one document can add a media-rep child
    // and the other a src attribute. The locator is inserted as it is, without XML escaping, so
    // rows must not use ampersands, angle brackets or double quotes.
    const QByteArray asset = R"(<asset id="a" name="a" start="0s" duration="100s" hasAudio="1" format="r1")";
    return {
        {"media-rep", TimelineDialect::fcpxml,
         fcpxml(asset + R"(><media-rep kind="original-media" src=")" + locator + R"("/></asset>)")},
        {"asset", TimelineDialect::fcpxml, fcpxml(asset + " src=\"" + locator + "\"/>")},
        {"pathurl", TimelineDialect::xmeml,
         R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence><name>S</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio><track><clipitem id="c1"><name>one</name><start>0</start><end>50</end><in>0</in><out>50</out>
<file id="f1"><name>one.wav</name><pathurl>)" +
             locator +
             R"(</pathurl><duration>500</duration></file></clipitem>
</track></audio></media></sequence></xmeml>
)"},
    };
}

// All tests share one service process and one access token, both set up in initTestCase, so that
// must succeed before anything here can talk to the service.
class TimelinePrivateLocatorDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QTemporaryDir folder_; // where the timelines stand, for the relative paths

    // Gives each caller a client of its own that accepts the service's TLS configuration and sends
    // the shared token.
    std::unique_ptr<SyncHttpClient> client() const
    {
        auto http = std::make_unique<SyncHttpClient>(cloud_->sslConfiguration());
        http->setBearerToken(token_);
        return http;
    }

    HttpResult preview(const QByteArray &xml) const { return cloud_->previewTimeline(token_, xml); }

    // True only for the full refusal: the status, the code and some message. A missing detail or
    // code reads as an empty object or string, so any other 422 reply counts as something else.
    static bool isPrivateDataRefusal(const HttpResult &reply)
    {
        const QJsonObject detail = reply.object().value(u"detail"_s).toObject();
        return reply.status == 422 && detail.value(u"code"_s).toString() == u"private_media_locator"_s &&
               !detail.value(u"message"_s).toString().isEmpty();
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests and runs none of them if it fails. A failed check
    // also returns at once, so the token is asked for only from a service that has started.
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    // Each locator is tried in all three documents. A private one must be refused with 422 and a
    // harmless one accepted with 200, but the cleaned timeline must be accepted in either case.
    void refusedUntilCleaned_data()
    {
        QTest::addColumn<QByteArray>("locator");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("asset identity")
            << QByteArray("asset://0B7C1C2E-4C0E-5A4B-9C1D-2F3E4A5B6C7D") << false;
        QTest::newRow("secure web address") << QByteArray("https://media.example.test/clip.mov") << false;
        // A blank value names no media, so it is not private.
        QTest::newRow("blank") << QByteArray(" ") << false;
        // A query is no reason to refuse by itself; the two rows after this one are refused for
        // the local path inside it, plain or percent-encoded.
        QTest::newRow("secure web address with a query")
            << QByteArray("https://media.example.test/clip.mov?token=abc") << false;
        QTest::newRow("secure web address carrying a path")
            << QByteArray("https://media.example.test/view?path=/Users/alice/clip.mov") << true;
        QTest::newRow("secure web address carrying an encoded path")
            << QByteArray("https://media.example.test/view?path=%2FUsers%2Falice%2Fclip.mov") << true;
        QTest::newRow("absolute path") << QByteArray("/home/alice/Videos/clip.mov") << true;
        QTest::newRow("file URL") << QByteArray("file:///Users/alice/clip.mov") << true;
        QTest::newRow("file URL in mixed case")
            << QByteArray("FiLe://localhost/Users/alice/clip.mov") << true;
        QTest::newRow("relative file URL") << QByteArray("file:alice/clip.mov") << true;
        QTest::newRow("parent folders") << QByteArray("../../../home/alice/Videos/interview.mov") << true;
        QTest::newRow("sibling folder") << QByteArray("../alice-private/clip.mov") << true;
        QTest::newRow("backslashes") << QByteArray("..\\..\\Users\\alice\\clip.mov") << true;
        QTest::newRow("percent-encoded") << QByteArray("..%2F..%2Fhome%2Falice%2Fclip.mov") << true;
        QTest::newRow("percent-encoded, mixed case")
            << QByteArray("..%2f..%2FHome%2fAlice%2FClip.MOV") << true;
        // Needs two rounds of decoding: "%252F" becomes "%2F" and only then "/", which gives
        // "../alice-private/clip.mov". Decoding once would leave no slash to see.
        QTest::newRow("percent-encoded twice") << QByteArray("..%252Falice-private%252Fclip.mov") << true;
        // A name without any folder is still a relative path to a local file.
        QTest::newRow("bare file name") << QByteArray("alice.mov") << true;
        QTest::newRow("home folder") << QByteArray("~/alice/clip.mov") << true;
        QTest::newRow("drive path") << QByteArray("C:\\Users\\alice\\clip.mov") << true;
        QTest::newRow("network share") << QByteArray("\\\\alice-nas\\media\\clip.mov") << true;
        QTest::newRow("another scheme") << QByteArray("smb://alice-nas/share/clip.mov") << true;
        // Among web addresses only the secure ones pass; this one is refused for its scheme.
        QTest::newRow("plain web address") << QByteArray("http://alice.example.com/clip.mov") << true;
        // The asset scheme alone is not enough: a space shows that the rest is a file name and not
        // an identity.
        QTest::newRow("asset identity holding a space") << QByteArray("asset://alice clip.mov") << true;
        // 12 bytes of folder, 5000 of name and 4 of suffix make 5016. An overlong value must be
        // refused, not skipped.
        QTest::newRow("longer than the values the service reads")
            << "/home/alice/" + QByteArray(5000, 'a') + ".mov" << true;
    }

    void refusedUntilCleaned()
    {
        QFETCH(QByteArray, locator);
        QFETCH(bool, isPrivate);
        for (const Document &document : documentsNaming(locator)) {
            const HttpResult raw = preview(document.bytes);
            // Comparing the two flags checks both directions at once: private locators are refused
            // for this reason, and harmless ones are not.
            QVERIFY2(isPrivateDataRefusal(raw) == isPrivate, document.place);
            QCOMPARE(raw.status, isPrivate ? 422 : 200);
            // The refusal does not repeat the private text.
            QVERIFY(!isPrivate || !raw.body.contains("alice"));

            // Passes the folder in which the timeline is taken to stand, which the relative
            // locators need as their base.
            const auto cleaned = defaultTimelineSanitizer().rewrite(
                document.bytes, document.dialect, QString(), u"Cut.fcpxml"_s, {}, folder_.path());
            // Cleaning has to succeed for every locator here. The sanitizer deals with private
            // media references itself and does not give up on the timeline.
            QVERIFY2(cleaned, document.place);
            QVERIFY(!cleaned->xml.contains("alice"));
            QCOMPARE(preview(cleaned->xml).status, 200);
        }
    }

    // The places an editor writes values of its own, in both dialects, with home and relative paths
    // in them: the service refuses each timeline as private data, naming the place and not the
    // path, and accepts the client's cleaning of it; prose that only looks like a path passes both.
    void privatePathsInEveryValuePlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<TimelineDialect>("dialect");
        // Whether the document names a local path, and so whether the service must refuse it.
        QTest::addColumn<bool>("names");
        // Some places cannot be cleaned, and there the client refuses the whole timeline; a place
        // says so by having refusedAt set.
        QTest::addColumn<bool>("refusedByTheClient");
        // The rule is the client's own, tried with every spelling by the sanitizer's tests; here
        // each place is read with a few of them.
        const QByteArray forms[] = {"~user/a.wav", "../user/Media/a.wav", "./user-a.wav", "user/Media/a.wav",
                                    "..%2Fuser%2FTake 1.mov"};
        const QByteArray prose[] = {"and/or", "24/7", "1/2", "and/or a.wav"};
        for (const TimelineValuePlaceCase &place : timelineValuePlaces()) {
            // The percent sign in a place's document marks where the value goes. Replacement works
            // on a copy and does not look at inserted text again, so "..%2Fuser%2FTake 1.mov"
            // keeps its own percent signs.
            for (const QByteArray &form : forms)
                QTest::addRow("%s: %s", place.name, form.constData())
                    << QByteArray(place.document).replace("%", form) << place.dialect << true
                    << place.refusedAt.has_value();
            // Prose is expected to pass both sides even in places where the client would refuse a
            // path, hence the two false values.
            for (const QByteArray &text : prose)
                QTest::addRow("%s, prose: %s", place.name, text.constData())
                    << QByteArray(place.document).replace("%", text) << place.dialect << false << false;
        }
    }

    void privatePathsInEveryValuePlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(TimelineDialect, dialect);
        QFETCH(bool, names);
        QFETCH(bool, refusedByTheClient);
        const HttpResult raw = preview(document);
        QVERIFY2(isPrivateDataRefusal(raw) == names, raw.body.constData());
        QCOMPARE(raw.status, names ? 422 : 200);
        // Checked for accepted documents as well, since no reply has a reason to contain this
        // word. Every path form above holds it.
        QVERIFY(!raw.body.contains("user"));

        const auto cleaned = defaultTimelineSanitizer().rewrite(document, dialect, QString(), u"Cut.xml"_s);
        // Success of the cleaning is compared in both directions: the client must refuse exactly
        // where the place says so and must not refuse elsewhere.
        QCOMPARE(cleaned.has_value(), !refusedByTheClient);
        // After a refusal there is no cleaned document to send.
        if (cleaned)
            QCOMPARE(preview(cleaned->xml).status, 200);
    }

    // Relative paths whose names hold spaces and local paths in a web address's parameters, in
    // every place of both dialects: the service refuses what the client empties or refuses, and
    // accepts the client's cleaning; prose with slashes and addresses passes both unchanged.
    void spacedAndAddressedPathsInEveryValuePlace_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<TimelineDialect>("dialect");
        // A piece of the path that must not come back in the service's reply.
        QTest::addColumn<QByteArray>("trace"); // empty for prose
        QTest::addColumn<bool>("refusedByTheClient");
        for (const TimelineValuePlaceCase &place : timelineValuePlaces()) {
            // Every form is combined with every place, so adding either one extends the test
            // without further changes here.
            for (const TracedPathForm &form : spacedOrAddressedPathForms() + markedOrRunOnPathForms())
                QTest::addRow("%s: %s", place.name, form.value.constData())
                    << QByteArray(place.document).replace("%", form.value) << place.dialect << form.trace
                    << place.refusedAt.has_value();
            for (const QByteArray &text : slashedProse() + linkAndMarkedProse())
                QTest::addRow("%s, prose: %s", place.name, text.constData())
                    << QByteArray(place.document).replace("%", text) << place.dialect << QByteArray()
                    << false;
        }
    }

    void spacedAndAddressedPathsInEveryValuePlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(TimelineDialect, dialect);
        QFETCH(QByteArray, trace);
        QFETCH(bool, refusedByTheClient);
        // The trace doubles as the flag for a private document, so a path form without a trace
        // would be taken for prose.
        const bool names = !trace.isEmpty();
        const HttpResult raw = preview(document);
        QVERIFY2(isPrivateDataRefusal(raw) == names, raw.body.constData());
        QCOMPARE(raw.status, names ? 422 : 200);
        // The guard is needed because any body contains an empty trace, so prose rows would fail
        // without it.
        QVERIFY(!names || !raw.body.contains(trace));

        const auto cleaned = defaultTimelineSanitizer().rewrite(document, dialect, QString(), u"Cut.xml"_s);
        QCOMPARE(cleaned.has_value(), !refusedByTheClient);
        if (cleaned)
            QCOMPARE(preview(cleaned->xml).status, 200);
    }

    // An uploaded timeline that names local media is refused at its confirmation and not kept;
    // the same timeline cleaned is stored.
    void anUploadedTimelineNamingLocalMediaIsNotKept()
    {
        const QString project = cloud_->createProject(token_, u"Private"_s);
        QVERIFY(!project.isEmpty());
        const auto http = client();
        // Asks the service anew on each call, so every count below shows the state at that moment.
        const auto files = [&] {
            return http->get(cloud_->url(u"/projects/%1/files"_s.arg(project))).array();
        };
        // The first document is the one with the media-rep, so the cleaning further down must use
        // the fcpxml dialect.
        const QByteArray local = documentsNaming("../Media/interview.mov").first().bytes;
        // The upload takes three steps: reserve a file, put its bytes at the returned address,
        // then confirm. The service does not refuse the content before the last step.
        const auto reserved = http->post(cloud_->url(u"/projects/%1/files/upload"_s.arg(project)),
                                         {{u"filename"_s, u"Cut.fcpxml"_s},
                                          {u"content_type"_s, u"application/xml"_s},
                                          {u"size_bytes"_s, double(local.size())}});
        QCOMPARE(reserved.status, 201);
        // The same ID names the file in the confirmation and its blob on disk.
        const QString fileId = reserved.object().value(u"file_id"_s).toString();
        // A second client without the bearer token, so the upload has to succeed on the returned
        // address alone.
        SyncHttpClient presigned(cloud_->sslConfiguration());
        QCOMPARE(presigned
                     .send("PUT", QUrl(reserved.object().value(u"upload_url"_s).toString()), local,
                           {{"Content-Type", "application/xml"}})
                     .status,
                 200);
        // The file is already listed before its confirmation, which means that the empty list
        // below shows a removal.
        QCOMPARE(files().size(), 1);
        const auto confirmed =
            http->post(cloud_->url(u"/projects/%1/files/%2/confirm"_s.arg(project, fileId)), {});
        QVERIFY(isPrivateDataRefusal(confirmed));
        QCOMPARE(files().size(), 0);
        // The bytes must be gone from the service's storage too, not just from the listing.
        QVERIFY(!QFileInfo::exists(cloud_->stateDir() + u"/blobs/"_s + fileId));

        const auto cleaned = defaultTimelineSanitizer().rewrite(local, TimelineDialect::fcpxml, QString(),
                                                                u"Cut.fcpxml"_s, {}, folder_.path());
        QVERIFY(cleaned);
        QVERIFY(!cloud_->uploadFile(token_, project, u"Cut.fcpxml"_s, u"application/xml"_s, cleaned->xml)
                     .isEmpty());
        // Just the cleaned file is listed, so the refused one has not come back.
        QCOMPARE(files().size(), 1);
        QCOMPARE(files().first().toObject().value(u"status"_s).toString(), u"completed"_s);
    }
};

TAVLIN_TEST(TimelinePrivateLocatorDevCloudTest)

} // namespace timeline_private_locator_dev_cloud_test

#include "TimelinePrivateLocatorDevCloudTest.moc"
