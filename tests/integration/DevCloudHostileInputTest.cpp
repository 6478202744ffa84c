// The stand-in service answers hostile requests with a 4xx and keeps serving.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineSanitizer.h"
#include "support/TestRegistry.h"
#include "support/TimelineBounds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace dev_cloud_hostile_input_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// Puts the body inside the root element unescaped and unchecked, so callers pass finished markup.
// The root itself adds one attribute, one element and one level of nesting, which the rows on
// bounds have to count in.
QByteArray fcpxml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">" + body +
           "</fcpxml>\n";
}

// Picks a request body by the name of its row. The names are matched by spelling, so a new kind
// needs a branch here as well as an entry in the list of kinds.
QByteArray garbage(const QString &kind)
{
    // The length is passed explicitly because the first byte is NUL; a length found by searching
    // for the terminator would be zero.
    if (kind == u"binary")
        return QByteArray("\x00\xff\xfe{\"\x01", 7);
    // The brackets balance, so this is well-formed JSON by grammar. What has to be refused is the
    // depth of 5,000, or an array where the route wants something else.
    if (kind == u"deep")
        return QByteArray(5000, '[') + QByteArray(5000, ']');
    // One object carries fields for several routes at once, with values of another type or out of
    // range, so that the same body can be sent to each route.
    if (kind == u"wrong types")
        return R"({"filename":[1],"size_bytes":"9","segment_ids":{"a":1},"text":7,"quote_id":"x","position":-1,
                   "beat_ids":"no","speakers":5,"mode":5,"enabled":"yes","nle_choice":null,"framerate":"fast","name":false,"title":{}})";
    // 1e400 is beyond a double, whose largest value is about 1.8e308, and 9.5e18 is beyond a
    // signed 64-bit integer, which ends near 9.22e18. A reader that converts without checking the
    // range would get infinity or a wrong integer.
    if (kind == u"huge number")
        return R"({"size_bytes":1e400,"position":9.5e18,"expected_source_revision":-1,"enabled":2})";
    // A kind that matches no branch gives an empty body, so a misspelt name would still send a
    // request, only not the one its row describes.
    return {};
}

// A cut of one sound at the client's bound of attributes in all, 256 on an element: its clips, or
// the markers of its one clip (`onMarkers`), carry the rest as attributes of their own, empty or
// each with a value of its own (`ownValues`).
QByteArray atTheAttributeBound(bool onMarkers, bool ownValues)
{
    // The start tags here hold 25 attributes: one on fcpxml, five on format, nine on asset, two on
    // media-rep, one each on event and project, and six on sequence. The budget below subtracts
    // that number, so an attribute added or removed here must change it too.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"><resources>"
        "<format id=\"r1\" name=\"FFVideoFormat1080p25\" frameDuration=\"100/2500s\" width=\"1920\" "
        "height=\"1080\"/><asset id=\"r2\" name=\"host\" start=\"0s\" duration=\"100000s\" hasVideo=\"0\" "
        "hasAudio=\"1\" audioSources=\"1\" audioChannels=\"1\" audioRate=\"48000\"><media-rep "
        "kind=\"original-media\" src=\"asset://host-take-1\"/></asset></resources><library><event name=\"E\">"
        "<project name=\"P\"><sequence format=\"r1\" duration=\"100000s\" tcStart=\"0s\" tcFormat=\"NDF\" "
        "audioLayout=\"stereo\" audioRate=\"48k\"><spine>";
    const QByteArray tail = "</spine></sequence></project></event></library></fcpxml>\n";
    constexpr qint64 perElement = largestAttributeCountPerElement;
    // The attributes the loop writes itself: start, duration and value on a marker; ref, offset,
    // name, start and duration on a clip. Padding fills the rest, so these numbers must follow the
    // text in the loop.
    const int ownOfElement = onMarkers ? 3 : 5;
    // Those of the head, and of the clip that holds the markers.
    qint64 left = largestAttributeCountInDocument - 25 - (onMarkers ? 5 : 0);
    // Built once and reused, because every element but possibly the last takes the same full
    // padding.
    const QByteArray empty = test::manyAttributes(int(perElement) - ownOfElement);
    // Runs on across elements, so no value occurs twice in the document and a reader gains nothing
    // from sharing equal values.
    qint64 written = 0;
    // Returns the given number of extra attributes. With own values, the names restart at a0 for
    // each element, since a name may stand only once on an element, while the values go on in base
    // 36: 35 is written "z" and 36 is written "10".
    const auto padding = [&](qint64 count) {
        if (!ownValues)
            return count == perElement - ownOfElement ? empty : test::manyAttributes(int(count));
        QByteArray text;
        for (qint64 index = 0; index < count; ++index)
            text += " a" + QByteArray::number(index) + "=\"" + QByteArray::number(written++, 36) + '"';
        return text;
    };
    QByteArray body;
    // Room reserved up front, so that appending tens of megabytes does not keep reallocating and
    // copying. The figures are capacities, not limits.
    body.reserve(ownValues ? 52'000'000 : 36'000'000);
    // Spends the budget element by element. With 600 left and 256 per element, the elements get
    // 256, 256 and 88 attributes. The last remainder must be no smaller than ownOfElement, because
    // the padding is the difference between the two.
    for (qint64 k = 0; left > 0; ++k) {
        const qint64 count = std::min(perElement, left);
        const QByteArray own = padding(count - ownOfElement);
        const QByteArray at = QByteArray::number(k);
        body += onMarkers
                    ? "<marker start=\"" + at + "s\" duration=\"1/25s\" value=\"m" + at + '"' + own + "/>"
                    : "<asset-clip ref=\"r2\" offset=\"" + at + "s\" name=\"c" + at + "\" start=\"" + at +
                          "s\" duration=\"1s\"" + own + "/>";
        left -= count;
    }
    // The markers need a clip to hold them, so it is wrapped round the finished body. Its five
    // attributes were already taken off the budget before the loop.
    if (onMarkers)
        body = "<asset-clip ref=\"r2\" offset=\"0s\" name=\"c\" start=\"0s\" duration=\"100000s\">" + body +
               "</asset-clip>";
    return head + body + tail;
}

// The start tags of a document, as the bound of elements counts them.
qint64 startTags(const QByteArray &document)
{
    // Works on bytes without parsing: "<n></n>" and "<a/>" each count as one, the XML declaration
    // and DOCTYPE as none. A "<" inside a comment or CDATA section would be counted too, so it
    // suits only documents without them, like those built here.
    qint64 count = 0;
    // The check on at + 1 keeps the look at the next character inside the array when "<" is the
    // last byte.
    for (qsizetype at = document.indexOf('<'); at >= 0 && at + 1 < document.size();
         at = document.indexOf('<', at + 1)) {
        const char next = document[at + 1];
        count += next != '/' && next != '!' && next != '?' ? 1 : 0;
    }
    return count;
}

// A cut of one sound whose one clip carries `repeated`, numbered by "#", as often as `fits` allows:
// the heavy-in-elements shapes of a timeline at the document bound or at the bound of elements.
QByteArray oneClipHolding(const QByteArray &open, const QByteArray &repeated, const QByteArray &close,
                          const std::function<bool(qint64 count, qsizetype size)> &fits)
{
    // Eleven start tags stand in this head before anything from `open`: fcpxml, resources, format,
    // asset, media-rep, library, event, project, sequence, spine and asset-clip.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"><resources>"
        "<format id=\"r1\" frameDuration=\"100/2500s\" width=\"1920\" height=\"1080\"/><asset id=\"r2\" "
        "name=\"host\" start=\"0s\" duration=\"100000s\" hasAudio=\"1\" audioSources=\"1\" "
        "audioChannels=\"1\" audioRate=\"48000\"><media-rep kind=\"original-media\" "
        "src=\"asset://host-take-1\"/></asset></resources><library><event name=\"E\"><project name=\"P\">"
        "<sequence format=\"r1\" duration=\"100000s\" tcStart=\"0s\"><spine><asset-clip ref=\"r2\" "
        "offset=\"0s\" name=\"c\" start=\"0s\" duration=\"100000s\">" +
        open;
    const QByteArray tail = close + "</asset-clip></spine></sequence></project></event></library></fcpxml>\n";
    QByteArray document = head;
    document.reserve(qsizetype(largestTimelineDocumentSize));
    // Counted once, since putting a number in place of "#" changes the length of a repeat but not
    // its tags.
    const qint64 tagsEach = startTags(repeated);
    qint64 count = startTags(head) + startTags(tail);
    // Asks `fits` about the document as it would be with one more repeat and the tail closed, so
    // the result never exceeds the bound. With 11 tags in the head, "<a/>" and a bound of 20, nine
    // repeats go in and the tenth, which would make 21, ends the loop. `fits` must turn false at
    // some point, as nothing else stops it.
    for (qint64 k = 0;; ++k) {
        // Replaces in a copy, because replace() changes the array it is called on and the next
        // round needs the "#" again. The size is taken from this text, as the digits of k make
        // later repeats longer.
        const QByteArray one = QByteArray(repeated).replace("#", QByteArray::number(k));
        if (!fits(count + tagsEach, document.size() + one.size() + tail.size()))
            break;
        document += one;
        count += tagsEach;
    }
    return document + tail;
}

// Fills by size alone and ends less than one repeat below the bound: with the four bytes of
// "<a/>", at most three bytes are left over.
QByteArray atTheDocumentBound(const QByteArray &open, const QByteArray &repeated, const QByteArray &close)
{
    return oneClipHolding(open, repeated, close, [](qint64, qsizetype size) {
        return size <= qsizetype(largestTimelineDocumentSize);
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its `_data` partner. Requests about refusals share one service, so a row that brings it down
// also fails the rows after it; the tests that measure memory start a service of their own.
class DevCloudHostileInputTest : public QObject
{
    Q_OBJECT

private:
    // The shared service, created in initTestCase and kept for the whole run, together with the
    // token and ids obtained from it below.
    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QString project_;
    QString file_;
    QString story_;

private Q_SLOTS:
    // Runs once before the tests, and if a check here fails Qt Test skips them. The steps depend
    // on each other: the token needs a running service, the file a project, and the story a file
    // whose processing is done.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.jobReads = 0;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        project_ = cloud_->createProject(token_, QStringLiteral("Hostile"));
        file_ =
            cloud_->uploadFile(token_, project_, QStringLiteral("a.m4a"), QStringLiteral("audio/mp4"), "abc");
        QVERIFY(!file_.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, project_, file_));
        story_ = cloud_->generateStory(token_, project_, file_);
        QVERIFY(!story_.isEmpty());
    }

    void bodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        // The capitals P, F and S stand for the ids of project, file and story, which are known
        // only once the service runs. Other parts of a route must hold none of these capitals. The
        // 14 routes and four kinds make 56 rows.
        const QList<std::pair<QByteArray, QString>> routes{
            {"POST", "/projects"},
            {"PATCH", "/projects/P"},
            {"POST", "/folders"},
            {"POST", "/projects/P/files/upload"},
            {"POST", "/projects/P/files/F/confirm"},
            {"PATCH", "/projects/P/files/F/transcript/reassign"},
            {"PATCH", "/projects/P/files/F/speaker-identities"},
            {"POST", "/projects/P/files/F/stories/S/beats"},
            {"PATCH", "/projects/P/files/F/stories/S/reorder"},
            {"PUT", "/projects/P/files/F/story-plan-prefs"},
            {"POST", "/projects/P/files/F/include-overrides"},
            {"PUT", "/projects/P/export-settings"},
            {"POST", "/projects/P/legacy-audio-generator-inputs/approve"},
            {"POST", "/xml/parse-preview"},
        };
        for (const auto &[method, path] : routes) {
            for (const char *kind : {"binary", "deep", "wrong types", "huge number"})
                QTest::addRow("%s %s, %s", method.constData(), qPrintable(path), kind)
                    << method << path << QString::fromLatin1(kind);
        }
    }

    void bodiesAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, kind);
        // Each replacement also runs over what the earlier ones inserted, so this relies on a
        // project id without a capital F or S and a file id without a capital S.
        path.replace(u'P', project_).replace(u'F', file_).replace(u'S', story_);
        SyncHttpClient http;
        http.setBearerToken(token_);
        const auto reply = http.send(method, cloud_->url(path), garbage(kind));
        // A 5xx fails here just as a success does: the body has to be recognised as the caller's
        // mistake, not end in an internal error.
        QVERIFY2(reply.status >= 400 && reply.status < 500, qPrintable(QString::number(reply.status)));
        QVERIFY(reply.object().contains(QStringLiteral("detail")));
        // A fresh request with the same token shows that the service survived the body and still
        // answers normally.
        QCOMPARE(http.get(cloud_->url(QStringLiteral("/auth/me"))).status, 200);
    }

    void transfersAndPathsAreChecked_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // below the server root
        QTest::addColumn<int>("status");
        // A well-formed id that belongs to no transfer of this test. The rows expect 403 rather
        // than 404 for it, although the request carries a valid bearer token.
        const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTest::newRow("download unsigned") << QByteArray("GET") << "/_transfer/" + id + "/audio" << 403;
        QTest::newRow("upload unsigned") << QByteArray("PUT") << "/_transfer/" + id + "/upload" << 403;
        QTest::newRow("traversal") << QByteArray("GET") << "/_transfer/..%2F..%2Faccounts.json/audio" << 404;
        QTest::newRow("not an id") << QByteArray("GET") << "/_transfer/accounts/audio" << 404;
        QTest::newRow("get with a body") << QByteArray("GET") << "/api/auth/me" << 400;
        // The encoded slashes make this 404, while the next row, whose odd id has no slash in it,
        // is expected to reach validation of the id and get 422.
        QTest::newRow("id with traversal")
            << QByteArray("GET") << "/api/projects/..%2F..%2Ftokens/files" << 404;
        QTest::newRow("id not a uuid") << QByteArray("GET") << "/api/projects/..%2E/files" << 422;
    }

    void transfersAndPathsAreChecked()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // Starts from the root, since these rows name "/_transfer" or "/api" themselves.
        QUrl url = cloud_->rootUrl();
        // Tolerant mode takes "%2F" as already encoded. The default, decoded mode, would encode
        // the percent sign itself and send "%252F", which is a different path and would not test
        // traversal.
        url.setPath(path, QUrl::TolerantMode);
        SyncHttpClient http;
        http.setBearerToken(token_);
        // The tag is compared as a QByteArray, by content and not by pointer. It must stay equal
        // to the row's name, or that row would go out without its body.
        const auto reply =
            http.send(method, url, QTest::currentDataTag() == QByteArray("get with a body") ? "{}" : "");
        QCOMPARE(reply.status, status);
        QCOMPARE(http.get(cloud_->url(QStringLiteral("/auth/me"))).status, 200);
    }

    // A timeline over a bound of the client's reading is refused by the service as by the client,
    // at once and with the same bound, before any parser reads it.
    void timelinesOverTheClientsBounds_data()
    {
        QTest::addColumn<QByteArray>("timeline");
        QTest::addColumn<TimelineMarkupLimitExceeded>("limit");
        QTest::addColumn<QString>("bound");
        const auto attributes = test::manyAttributes;
        QTest::newRow("200,000 attributes on one element")
            << fcpxml("<marker" + attributes(200'000) + "/>")
            << TimelineMarkupLimitExceeded{TimelineMarkupBound::attributesPerElement,
                                           largestAttributeCountPerElement}
            << u"attributes_per_element"_s;
        // Each element stays at 256 attributes, so only the total is exceeded. Rounding down and
        // adding one passes any bound: for 1,000 it gives 3 + 1 elements, or 1,024 attributes.
        QTest::newRow("too many attributes in all")
            << fcpxml(QByteArray("<marker" + attributes(256) + "/>")
                          .repeated(int(largestAttributeCountInDocument / 256) + 1))
            << TimelineMarkupLimitExceeded{TimelineMarkupBound::attributesInDocument,
                                           largestAttributeCountInDocument}
            << u"attributes_in_document"_s;
        // The root is the first level and the 128 nested elements make 129.
        QTest::newRow("129 levels") << fcpxml(QByteArray("<n>").repeated(128) +
                                              QByteArray("</n>").repeated(128))
                                    << TimelineMarkupLimitExceeded{TimelineMarkupBound::nestingDepth,
                                                                   largestTimelineNesting}
                                    << u"nesting_depth"_s;
        // 60,000,000 bytes is less than 60 MiB, and timelinesHeavyInElements requires the document
        // bound to be above that, so the size of the text is what gets refused here, not the size
        // of the document.
        QTest::newRow("a text of 60 MB")
            << fcpxml("<n>" + QByteArray(60'000'000, 'a') + "</n>")
            << TimelineMarkupLimitExceeded{TimelineMarkupBound::textSize, largestTextNodeSize}
            << u"text_size"_s;
    }

    void timelinesOverTheClientsBounds()
    {
        QFETCH(QByteArray, timeline);
        QFETCH(TimelineMarkupLimitExceeded, limit);
        QFETCH(QString, bound);
        // The client's own verdict comes first: the row's limit has to match both this error and
        // the service's reply, so the two cannot drift apart unnoticed.
        const auto refused =
            defaultTimelineSanitizer().rewrite(timeline, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s);
        QVERIFY(!refused);
        QCOMPARE(refused.error(), TimelineSanitizerFailure::overLimit(limit.bound, limit.limit));

        const HttpResult reply = cloud_->previewTimeline(token_, timeline);
        QCOMPARE(reply.status, 422);
        const QJsonObject detail = reply.object().value(u"detail"_s).toObject();
        QCOMPARE(detail.value(u"code"_s).toString(), u"timeline_over_limit"_s);
        QCOMPARE(detail.value(u"bound"_s).toString(), bound);
        QCOMPARE(detail.value(u"limit"_s).toInteger(), limit.limit);
        // Sending the timeline takes most of it. The bound catches a refusal that hangs, at many
        // times what the whole takes on an idle machine; beside a whole reading it is
        // bench-devcloud-timelines's figure.
        QVERIFY2(reply.elapsedMs < scaledMs(30'000), qPrintable(QString::number(reply.elapsedMs)));
    }

    // A timeline at the bounds of the client's reading is read whole by the service, in memory of
    // its elements rather than its attributes, and the memory goes back once it is read.
    void timelinesAtTheClientsBounds_data()
    {
        QTest::addColumn<QByteArray>("timeline");
        QTest::addColumn<int>("clips");
        // 16,384 times 256 is about 4.19 million attributes. At 64 bytes apiece, objects for them
        // would alone fill the 256 MiB allowed below.
        QTest::newRow("256 empty attributes on each of 16,384 clips")
            << atTheAttributeBound(false, false) << 16'384;
        QTest::newRow("256 attributes of values of their own on each of 16,384 clips")
            << atTheAttributeBound(false, true) << 16'384;
        QTest::newRow("256 empty attributes on each of 16,383 markers of a clip")
            << atTheAttributeBound(true, false) << 1;
    }

    void timelinesAtTheClientsBounds()
    {
        QFETCH(QByteArray, timeline);
        QFETCH(int, clips);
        // Every attribute is written name="value"; the declaration has two.
        QCOMPARE(timeline.count("=\"") - 2, largestAttributeCountInDocument);
        // Confirms that the client's screening accepts the timeline, so a refusal by the service
        // would be a difference between the two and not a badly built document.
        const auto text = decodeTimelineText(timeline);
        QVERIFY(text);
        QVERIFY(screenTimelineMarkup(*text));

        // A service of its own, whose high-water mark is this reading's.
        DevCloudProcess cloud;
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const HttpResult reply = cloud.previewTimeline(cloud.accessToken(), timeline);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"clips"_s).toArray().size(), clips);
        const qint64 peak = cloud.peakMemory();
        const qint64 held = cloud.residentMemory();
        qInfo("%lld MB at the bound: %lld ms, peak %lld MiB, %lld MiB held after",
              static_cast<long long>(timeline.size() >> 20), static_cast<long long>(reply.elapsedMs),
              static_cast<long long>(peak >> 20), static_cast<long long>(held >> 20));
        // Zero or less counts as failure, so a measurement that yields nothing cannot pass as low
        // memory use. Shifting by 20 turns bytes into MiB for the message.
        QVERIFY2(peak > 0 && peak < 256 * 1024 * 1024, qPrintable(u"peak %1 MiB"_s.arg(peak >> 20)));
        QVERIFY2(held > 0 && held < 128 * 1024 * 1024, qPrintable(u"held %1 MiB"_s.arg(held >> 20)));
    }

    // Timelines heavy in elements at the document bound go over the bound of elements: the client
    // and the service refuse them alike, and the service refuses before it holds their elements.
    void timelinesHeavyInElements_data()
    {
        QTest::addColumn<QByteArray>("timeline");
        QTest::newRow("markers") << atTheDocumentBound(
            {}, "<marker start=\"#s\" duration=\"1/25s\" value=\"M\"/>", {});
        QTest::newRow("keyframes") << atTheDocumentBound(
            "<adjust-volume><param name=\"amount\"><keyframeAnimation>",
            "<keyframe time=\"#s\" value=\"-3dB\"/>", "</keyframeAnimation></param></adjust-volume>");
        // Seven elements are open around each subtree, from fcpxml to the clip, so 121 more reach
        // level 128, one short of the 129 refused for nesting. Each subtree has 121 elements in
        // 847 bytes, seven bytes per element.
        QTest::newRow("subtrees 121 deep") << atTheDocumentBound(
            {}, "<n>" + QByteArray("<n>").repeated(120) + QByteArray("</n>").repeated(121), {});
        QTest::newRow("empty elements") << atTheDocumentBound({}, "<a/>", {});
    }

    void timelinesHeavyInElements()
    {
        QFETCH(QByteArray, timeline);
        // Checks the premise of the row: close to the document bound without passing it, and over
        // the bound of elements. Otherwise the refusal could come from another limit.
        QVERIFY(timeline.size() > 60 * 1024 * 1024 && timeline.size() <= largestTimelineDocumentSize);
        QVERIFY(startTags(timeline) > largestElementCountInDocument);
        const auto refused =
            defaultTimelineSanitizer().rewrite(timeline, TimelineDialect::fcpxml, QString(), u"Cut.fcpxml"_s);
        QVERIFY(!refused);
        QCOMPARE(refused.error(), TimelineSanitizerFailure::overLimit(TimelineMarkupBound::elementsInDocument,
                                                                      largestElementCountInDocument));

        DevCloudProcess cloud;
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const HttpResult reply = cloud.previewTimeline(cloud.accessToken(), timeline);
        QCOMPARE(reply.status, 422);
        const QJsonObject detail = reply.object().value(u"detail"_s).toObject();
        QCOMPARE(detail.value(u"code"_s).toString(), u"timeline_over_limit"_s);
        QCOMPARE(detail.value(u"bound"_s).toString(), u"elements_in_document"_s);
        QCOMPARE(detail.value(u"limit"_s).toInteger(), largestElementCountInDocument);
        const qint64 peak = cloud.peakMemory();
        QVERIFY2(peak > 0 && peak < 400 * 1024 * 1024, qPrintable(u"peak %1 MiB"_s.arg(peak >> 20)));
    }

    // A timeline of as many elements as the bound allows is read whole by both, the service within
    // a few hundred megabytes for elements of their own.
    void aTimelineAtTheBoundOfElements()
    {
        // "<a/>" adds a single element per repeat, so the count lands exactly on the bound; a
        // repeat with several tags could stop short of it. Size is ignored here, and the rewrite
        // below shows that the document still fits the client's other bounds.
        const QByteArray timeline = oneClipHolding(
            {}, "<a/>", {}, [](qint64 count, qsizetype) { return count <= largestElementCountInDocument; });
        QCOMPARE(startTags(timeline), largestElementCountInDocument);
        QVERIFY(defaultTimelineSanitizer().rewrite(timeline, TimelineDialect::fcpxml, QString(),
                                                   u"Cut.fcpxml"_s));

        DevCloudProcess cloud;
        QVERIFY2(cloud.start(), qPrintable(cloud.errorString()));
        const HttpResult reply = cloud.previewTimeline(cloud.accessToken(), timeline);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value(u"clips"_s).toArray().size(), 1);
        const qint64 peak = cloud.peakMemory();
        qInfo("%lld elements: peak %lld MiB", static_cast<long long>(largestElementCountInDocument),
              static_cast<long long>(peak >> 20));
        QVERIFY2(peak > 0 && peak < 400 * 1024 * 1024, qPrintable(u"peak %1 MiB"_s.arg(peak >> 20)));
    }

    void multipartLimits()
    {
        // Forty parts of one byte each come to little more than 2 KB, so the 413 expected below is
        // about the number of parts rather than the size. The closing delimiter completes the
        // body, so it is not refused for being cut off.
        QByteArray body;
        for (int i = 0; i < 40; ++i)
            body +=
                "--b\r\nContent-Disposition: form-data; name=\"f" + QByteArray::number(i) + "\"\r\n\r\nx\r\n";
        body += "--b--\r\n";
        SyncHttpClient http;
        http.setBearerToken(token_);
        const auto url = cloud_->url(QStringLiteral("/xml/parse-preview"));
        QCOMPARE(http.send("POST", url, body, {{"Content-Type", "multipart/form-data; boundary=b"}}).status,
                 413);
        // The same body without a boundary in the header cannot be split into parts, hence 400
        // instead of 413.
        QCOMPARE(http.send("POST", url, body, {{"Content-Type", "multipart/form-data"}}).status, 400);
        QCOMPARE(http.get(cloud_->url(QStringLiteral("/auth/me"))).status, 200);
    }
};

TAVLIN_TEST(DevCloudHostileInputTest)

} // namespace dev_cloud_hostile_input_test

#include "DevCloudHostileInputTest.moc"
#include "support/TestTime.h"
