/*
 * Checks two stages of one path: a server reply must become accepted metadata, and a finished
 * download must then agree with that metadata. Both stages start from validReply(), which agrees
 * with identity() and body. The first table varies that reply row by row through a function, while
 * the download table keeps its metadata fixed and varies the final address, status, headers and
 * bytes. Replies are plain values here, so no request is sent. Smaller tables test the content
 * type and file name rules directly.
 */
#include "media/PortableXMLMetadata.h"

#include "core/SHA256Digest.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace portable_xml_metadata_test {

using namespace tavlin;

namespace {

using Kind = ProjectXMLDownloadError::Kind;
using Reply = GeneratedAPI::PortableXmlUrlResponse;

// Accepted addresses lie under /downloads and not under /api, so the base path is no prefix rule;
// scheme, host and port are what the address rows vary.
const QUrl baseURL(QStringLiteral("https://api.tavlin.test/api"));
// The valid reply takes its size (24) and digest from these bytes, so the text can change without
// touching the reply. The changed-byte row needs a lower-case f at index 1.
const QByteArray body("<fcpxml version=\"1.11\"/>");

QString digestOf(QByteArrayView bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

// Fixed values, so that separate calls compare equal. Random ids would make each reply mismatch
// the identity it is checked against.
PortableXMLIdentity identity()
{
    return {QUuid(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}")),
            QUuid(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}")),
            QUuid(QStringLiteral("{0f0f0f0f-1e1e-4d2d-8c3c-4b4b4b4b4b4b}")), 7};
}

Reply validReply()
{
    const auto id = identity();
    // Filled by position: three ids and several strings stand side by side, so two swapped values
    // would still compile.
    return {id.projectID,
            id.fileID,
            id.contextID,
            id.materialRevision,
            QStringLiteral("timeline.fcpxml"),
            QStringLiteral("application/xml"),
            body.size(),
            digestOf(body),
            QStringLiteral("fcpxml"),
            QStringLiteral("opaque-asset-v1"),
            QStringLiteral("https://api.tavlin.test/downloads/x.xml?sig=1"),
            600};
}

using Change = std::function<void(Reply &)>;

// The lower-case header name and the charset parameter are deliberate: the valid row also proves
// that both are tolerated.
PortableXMLDownloadReply okReply(const QUrl &url)
{
    return {url, 200, {{"content-type", "application/xml; charset=utf-8"}}};
}

} // namespace

class PortableXMLMetadataTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row stores a function that edits a fresh valid reply, so a row shows only its own
    // departure. The rows with two changes say something about order or about fields that depend
    // on each other.
    void metadataIsCheckedInOrder_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("expected"); // -1: accepted
        // The Change parameter converts each lambda to the column's type; a bare lambda streamed
        // into the row would not match it.
        const auto row = [](const char *name, Change change, int expected) {
            QTest::newRow(name) << change << expected;
        };
        const int ok = -1;
        row(
            "valid", [](Reply &) {}, ok);
        // The expected revision is 7, so even a higher one is refused and not taken as an update.
        row(
            "other revision", [](Reply &r) { r.materialRevision = 8; }, int(Kind::identityMismatch));
        row(
            "other file", [](Reply &r) { r.fileId = QUuid::createUuid(); }, int(Kind::identityMismatch));
        // Two faults at once: a null context id and a size one byte over the limit. Expecting
        // identityMismatch pins the identity check ahead of the size check.
        row(
            "mismatch wins over size",
            [](Reply &r) {
                r.contextId = QUuid();
                r.sizeBytes = 268'435'457;
            },
            int(Kind::identityMismatch));
        // The file name has to change as well, because t.fcpxml is not a valid name for the xmeml
        // dialect.
        row(
            "FCP7 becomes xmeml",
            [](Reply &r) {
                r.dialect = QStringLiteral("FCP7");
                r.filename = QStringLiteral("t.xml");
            },
            ok);
        row(
            "unknown dialect", [](Reply &r) { r.dialect = QStringLiteral("edl"); },
            int(Kind::invalidMetadata));
        // The policy is matched exactly, unlike the dialect and the digest, where capitals are
        // accepted and lowered.
        row(
            "policy in capitals", [](Reply &r) { r.locatorPolicy = QStringLiteral("OPAQUE-ASSET-V1"); },
            int(Kind::invalidMetadata));
        row(
            "JSON content type", [](Reply &r) { r.contentType = QStringLiteral("application/json"); },
            int(Kind::invalidMetadata));
        // Zero counts as invalid metadata; only the upper limit has an error kind of its own.
        row(
            "size 0", [](Reply &r) { r.sizeBytes = 0; }, int(Kind::invalidMetadata));
        // With the next three rows this fixes the accepted lifetime at 1 to 3,600, both ends
        // included.
        row(
            "expires 0", [](Reply &r) { r.expiresIn = 0; }, int(Kind::invalidMetadata));
        row(
            "expires 3,601", [](Reply &r) { r.expiresIn = 3601; }, int(Kind::invalidMetadata));
        row(
            "expires 1", [](Reply &r) { r.expiresIn = 1; }, ok);
        row(
            "expires 3,600", [](Reply &r) { r.expiresIn = 3600; }, ok);
        row(
            "upper-case digest", [](Reply &r) { r.sha256 = r.sha256.toUpper(); }, ok);
        row(
            "63 digits", [](Reply &r) { r.sha256.chop(1); }, int(Kind::invalidMetadata));
        // The length stays at 64, so only a check of the digits themselves can refuse this one.
        row(
            "non-hex digit", [](Reply &r) { r.sha256[10] = u'g'; }, int(Kind::invalidMetadata));
        // The extension suits the dialect, which leaves the slash as the sole reason for refusal.
        row(
            "file name with a slash", [](Reply &r) { r.filename = QStringLiteral("a/t.fcpxml"); },
            int(Kind::invalidMetadata));
        // 256 * 1024 * 1024 = 268,435,456 is still accepted; the next row adds one byte and gets
        // responseTooLarge.
        row(
            "size 256 MiB", [](Reply &r) { r.sizeBytes = 268'435'456; }, ok);
        row(
            "size above 256 MiB", [](Reply &r) { r.sizeBytes = 268'435'457; }, int(Kind::responseTooLarge));
        // Host names ignore case and 443 is the default port of https, so this is the same origin
        // as the base address.
        row(
            "upper-case host, explicit 443",
            [](Reply &r) { r.url = QStringLiteral("https://API.Tavlin.test:443/downloads/x.xml"); }, ok);
        row(
            "other port", [](Reply &r) { r.url = QStringLiteral("https://api.tavlin.test:8443/x.xml"); },
            int(Kind::invalidDownloadURL));
        row(
            "plain HTTP", [](Reply &r) { r.url = QStringLiteral("http://api.tavlin.test/x.xml"); },
            int(Kind::invalidDownloadURL));
        row(
            "fragment", [](Reply &r) { r.url = QStringLiteral("https://api.tavlin.test/x.xml#part"); },
            int(Kind::invalidDownloadURL));
        // Scheme, host and port all match here; the name and password alone cause the refusal.
        row(
            "user information",
            [](Reply &r) { r.url = QStringLiteral("https://me:pw@api.tavlin.test/x.xml"); },
            int(Kind::invalidDownloadURL));
        // Sharing the parent domain is not enough, the whole host must match.
        row(
            "other host", [](Reply &r) { r.url = QStringLiteral("https://cdn.tavlin.test/x.xml"); },
            int(Kind::invalidDownloadURL));
        // A relative address is refused, not resolved against the base.
        row(
            "relative address", [](Reply &r) { r.url = QStringLiteral("/downloads/x.xml"); },
            int(Kind::invalidDownloadURL));
    }

    void metadataIsCheckedInOrder()
    {
        QFETCH(Change, change);
        QFETCH(int, expected);
        Reply reply = validReply();
        change(reply);
        const auto result = validatedMetadata(reply, identity(), baseURL);
        if (expected >= 0) {
            QVERIFY(!result);
            QCOMPARE(result.error().kind, Kind(expected));
            // The checks below read the metadata, which exists only on success.
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->identity, identity());
        QCOMPARE(result->sha256, reply.sha256.toLower());
        // Repeats the expected mapping: "FCP7" is lowered to "fcp7" and becomes "xmeml", any other
        // dialect is only lowered.
        QCOMPARE(result->dialect, reply.dialect.toLower() == QLatin1String("fcp7") ? QStringLiteral("xmeml")
                                                                                   : reply.dialect.toLower());
        // Both sides are parsed by QUrl, so the row with capitals in its host compares addresses
        // and not raw text.
        QCOMPARE(result->url, QUrl(reply.url));
        QCOMPARE(result->locatorPolicy, QStringLiteral("opaque-asset-v1"));
    }

    // The reply itself is valid, so the refusal comes from the absent base alone: without an
    // origin to compare with, no address can pass.
    void missingBaseURLRefusesEveryAddress()
    {
        QCOMPARE(validatedMetadata(validReply(), identity(), std::nullopt).error().kind,
                 Kind::invalidDownloadURL);
    }

    void contentTypes_data()
    {
        // Optional, so that a missing header and an empty one are separate rows; both are refused.
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<bool>("accepted");
        // Covers a leading space, a space before the semicolon, capitals and a parameter in one
        // value.
        QTest::newRow("capitals and charset")
            << std::optional(QStringLiteral(" Application/XML ; charset=UTF-8")) << true;
        QTest::newRow("text/xml") << std::optional(QStringLiteral("text/xml")) << true;
        QTest::newRow("octet stream") << std::optional(QStringLiteral("application/octet-stream")) << true;
        QTest::newRow("vendor +xml") << std::optional(QStringLiteral("application/atom+xml")) << true;
        // The +xml suffix counts only with a subtype name in front of it, as in atom+xml.
        QTest::newRow("bare +xml") << std::optional(QStringLiteral("application/+xml")) << false;
        QTest::newRow("wildcard") << std::optional(QStringLiteral("application/*")) << false;
        QTest::newRow("JSON") << std::optional(QStringLiteral("application/json")) << false;
        QTest::newRow("HTML") << std::optional(QStringLiteral("text/html")) << false;
        QTest::newRow("empty") << std::optional(QString()) << false;
        // The empty optional is spelled with its type, since a plain std::nullopt would not match
        // the column.
        QTest::newRow("absent") << std::optional<QString>() << false;
        // Ends in +xml but has two slashes, so testing the suffix alone would wrongly let it
        // through.
        QTest::newRow("three parts") << std::optional(QStringLiteral("a/b/c+xml")) << false;
    }

    void contentTypes()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(bool, accepted);
        QCOMPARE(isAcceptedXMLContentType(value), accepted);
    }

    // The allowed extension depends on the dialect: t.fcpxml passes for fcpxml and fails for
    // xmeml, while .xml serves both.
    void artifactFilenames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("safe");
        QTest::newRow("fcpxml extension") << "t.fcpxml"
                                          << "fcpxml" << true;
        QTest::newRow("upper-case XML") << "t.XML"
                                        << "fcpxml" << true;
        QTest::newRow("fcpxml for xmeml") << "t.fcpxml"
                                          << "xmeml" << false;
        QTest::newRow("xmeml extension") << "t.xmeml"
                                         << "xmeml" << true;
        QTest::newRow("space") << "my t.xml"
                               << "fcpxml" << false;
        QTest::newRow("slash") << "a/t.xml"
                               << "fcpxml" << false;
        // The escape yields a real backslash followed by t, not a tab.
        QTest::newRow("backslash") << "a\\t.xml"
                                   << "fcpxml" << false;
        // Here \a is a single control character, so the name is t, that character, then .xml.
        QTest::newRow("control") << "t\a.xml"
                                 << "fcpxml" << false;
        QTest::newRow("empty") << ""
                               << "fcpxml" << false;
    }

    void artifactFilenames()
    {
        QFETCH(QString, name);
        QFETCH(QString, dialect);
        QFETCH(bool, safe);
        QCOMPARE(isSafeArtifactFilename(name, dialect), safe);
    }

    void downloadReplies_data()
    {
        QTest::addColumn<PortableXMLDownloadReply>("reply");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("expected"); // -1: accepted
        const QUrl url = validatedMetadata(validReply(), identity(), baseURL)->url;
        // This one reply is altered step by step between rows. Each row stores a copy, so the
        // order of these statements decides what a row contains.
        auto reply = okReply(url);
        QTest::newRow("valid") << reply << body << -1;
        reply.headers.append({"X-Content-SHA256", digestOf(body).toUpper().toLatin1()});
        QTest::newRow("upper-case announced digest") << reply << body << -1;
        // The body still has the right digest. A malformed announced digest is thus a mismatch and
        // is not skipped as unusable.
        reply.headers.last().second.chop(1);
        QTest::newRow("announced digest of 63 digits") << reply << body << int(Kind::hashMismatch);
        // Status 500 and the absent headers would each fail too; redirectRejected shows that the
        // final address is compared first.
        QTest::newRow("other final URL, status ignored")
            << PortableXMLDownloadReply{QUrl(QStringLiteral("https://api.tavlin.test/elsewhere")), 500, {}}
            << body << int(Kind::redirectRejected);
        QTest::newRow("no final URL") << PortableXMLDownloadReply{QUrl(), 200, okReply(url).headers} << body
                                      << int(Kind::redirectRejected);
        // The address is the requested one, yet a 3xx status still counts as a redirect and not as
        // httpStatus.
        QTest::newRow("304") << PortableXMLDownloadReply{url, 304, {}} << QByteArray()
                             << int(Kind::redirectRejected);
        QTest::newRow("404") << PortableXMLDownloadReply{url, 404, {}} << QByteArray()
                             << int(Kind::httpStatus);
        QTest::newRow("no content type")
            << PortableXMLDownloadReply{url, 200, {}} << body << int(Kind::invalidContentType);
        QTest::newRow("HTML") << PortableXMLDownloadReply{url, 200, {{"Content-Type", "text/html"}}} << body
                              << int(Kind::invalidContentType);
        // 23 bytes instead of 24 also change the digest, so sizeMismatch proves that the size is
        // compared before the hash.
        QTest::newRow("one byte short") << okReply(url) << body.chopped(1) << int(Kind::sizeMismatch);
        // Same length, different content: the size check passes and only the digest can tell.
        // Editing a copy leaves the shared body alone.
        QByteArray changed = body;
        changed[1] = 'F';
        QTest::newRow("one byte changed") << okReply(url) << changed << int(Kind::hashMismatch);
    }

    void downloadReplies()
    {
        // Written against the metadata of validReply(), whose address is requested.
        QFETCH(PortableXMLDownloadReply, reply);
        QFETCH(QByteArray, received);
        QFETCH(int, expected);
        const auto metadata = validatedMetadata(validReply(), identity(), baseURL);
        QVERIFY(metadata);
        // The requested address is passed separately from the metadata; here the two are the same.
        const auto result = validateDownloadResponse(reply, received, *metadata, metadata->url);
        QCOMPARE(bool(result), expected < 0);
        if (expected >= 0)
            QCOMPARE(result.error().kind, Kind(expected));
        // The kind alone would not show that the error carries the status, so the whole error is
        // compared.
        if (expected == int(Kind::httpStatus))
            QCOMPARE(result.error(), ProjectXMLDownloadError::httpStatus(404));
    }

    void errorTexts()
    {
        QCOMPARE(ProjectXMLDownloadError::httpStatus(503).errorDescription(),
                 QStringLiteral("Portable XML download returned HTTP 503."));
        // Only the code reaches the text: neither 12 nor 409 appears in the expected message.
        const PortableXMLMetadataFailure failure{PortableXMLMetadataFailureCode::materialRevisionChanged, 12,
                                                 409};
        QCOMPARE(ProjectXMLDownloadError::metadataFailure(failure).errorDescription(),
                 QStringLiteral("Portable XML metadata failed with xml_material_revision_changed."));
        QCOMPARE(ProjectXMLDownloadError(Kind::hardLinkedDestination).errorDescription(),
                 QStringLiteral("Portable XML artifact destination is hard-linked."));
        // Both have the same kind, so equality must take the status into account.
        QVERIFY(ProjectXMLDownloadError::httpStatus(404) != ProjectXMLDownloadError::httpStatus(409));
    }
};

TAVLIN_TEST(PortableXMLMetadataTest)

} // namespace portable_xml_metadata_test

#include "PortableXMLMetadataTest.moc"
