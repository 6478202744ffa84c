/*
 * Holds the two checks around a download: the service's reply before the request, and the received
 * bytes after it. validatedMetadata turns an accepted reply into a normalised record, and
 * validateDownloadResponse measures the answer against that record. Both stop at the first broken
 * rule, so the order of the tests decides which error kind is reported. The functions keep no
 * state between calls.
 */
#include "media/PortableXMLMetadata.h"

#include "api/TextPredicates.h"
#include "core/SHA256Digest.h"

#include <QChar>

namespace tavlin {

namespace {

using Kind = ProjectXMLDownloadError::Kind;

std::unexpected<ProjectXMLDownloadError> metadataFailure(Kind kind)
{
    return std::unexpected(ProjectXMLDownloadError{kind});
}

// The format category matters besides white space and controls: U+200B, for instance, is invisible
// but not a space to QChar::isSpace.
bool containsWhitespaceOrControl(QStringView text)
{
    return anyScalar(text, [](char32_t scalar) {
        const auto category = QChar::category(scalar);
        return QChar::isSpace(scalar) || category == QChar::Other_Control || category == QChar::Other_Format;
    });
}

// Hexadecimal digits of either case only; an empty text holds no foreign digit.
bool containsNonHexDigitOfEitherCase(QStringView text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return true;
    }
    return false;
}

// SHA-256 gives 32 bytes, hence 64 digits. The length test also refuses the empty text that the
// digit test lets through.
bool isDigestOfEitherCase(QStringView text)
{
    return text.size() == 64 && !containsNonHexDigitOfEitherCase(text);
}

// Compares without letter case and folds the alias "fcp7" into the xmeml dialect, so later code
// has two spellings to handle. An unknown dialect gives nullopt, which validatedMetadata reports
// as invalid metadata.
std::optional<QString> normalisedDialect(const QString &dialect)
{
    const QString lower = dialect.toLower();
    if (lower == QLatin1String("fcp7"))
        return QString::fromLatin1(portableXMLDialectXMEML);
    if (lower == QLatin1String(portableXMLDialectFCPXML) || lower == QLatin1String(portableXMLDialectXMEML))
        return lower;
    return std::nullopt;
}

int effectivePort(const QUrl &url)
{
    if (url.port() >= 0)
        return url.port();
    return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
}

QString pathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts no extension: ".xml" gives an empty text, "cut.v2.xml" gives
    // "xml".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString lowerHexDigest(QByteArrayView bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

} // namespace

std::optional<QByteArray> PortableXMLDownloadReply::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool isSameOrigin(const QUrl &url, const QUrl &other)
{
    return url.scheme().toLower() == other.scheme().toLower() &&
           url.host().toLower() == other.host().toLower() && effectivePort(url) == effectivePort(other);
}

// Looks at the type before the first semicolon, so "Text/XML; charset=utf-8" is accepted as
// "text/xml". A missing value is refused.
bool isAcceptedXMLContentType(const std::optional<QString> &value)
{
    if (!value)
        return false;
    const QStringList pieces = value->split(u';', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    const QString type = pieces.first().trimmed().toLower();
    if (type.contains(u'*'))
        return false;
    if (type == QLatin1String("application/xml") || type == QLatin1String("text/xml") ||
        type == QLatin1String("application/octet-stream"))
        return true;
    const QStringList parts = type.split(u'/', Qt::SkipEmptyParts);
    // More than four characters means that something stands before the suffix: "atom+xml" passes,
    // a bare "+xml" does not.
    return parts.size() == 2 && parts[1].endsWith(QLatin1String("+xml")) && parts[1].size() > 4;
}

bool isSafeArtifactFilename(const QString &name, const QString &dialect)
{
    const QStringList pieces = name.split(u'/', Qt::SkipEmptyParts);
    // Any slash makes the last piece differ from the name: "a/b.xml" gives "b.xml", and so do
    // "/b.xml" and "b.xml/".
    if (pieces.isEmpty() || pieces.last() != name)
        return false;
    if (name.isEmpty() || name.contains(u'\\') || containsWhitespaceOrControl(name))
        return false;
    // The dialect must already be normalised; any other spelling ends in false. Names such as ".."
    // fail here too, since nothing follows their last dot.
    const QString extension = pathExtension(name).toLower();
    if (dialect == QLatin1String(portableXMLDialectFCPXML))
        return extension == QLatin1String("fcpxml") || extension == QLatin1String("xml");
    if (dialect == QLatin1String(portableXMLDialectXMEML))
        return extension == QLatin1String("xmeml") || extension == QLatin1String("xml");
    return false;
}

std::expected<PortableXMLValidatedMetadata, ProjectXMLDownloadError>
validatedMetadata(const GeneratedAPI::PortableXmlUrlResponse &reply, const PortableXMLIdentity &identity,
                  const std::optional<QUrl> &baseURL)
{
    if (reply.projectId != identity.projectID || reply.fileId != identity.fileID ||
        reply.contextId != identity.contextID || reply.materialRevision != identity.materialRevision)
        return metadataFailure(Kind::identityMismatch);
    const auto dialect = normalisedDialect(reply.dialect);
    if (!dialect || reply.locatorPolicy != QLatin1String(portableXMLLocatorPolicy) ||
        !isAcceptedXMLContentType(reply.contentType) || reply.sizeBytes < 1 || reply.expiresIn < 1 ||
        reply.expiresIn > maximumPortableXMLURLLifetimeSeconds || !isDigestOfEitherCase(reply.sha256) ||
        !isSafeArtifactFilename(reply.filename, *dialect))
        return metadataFailure(Kind::invalidMetadata);
    // Kept apart from the range tests above because an oversized artifact has an error kind of its
    // own, while a size below 1 is simply invalid metadata.
    if (reply.sizeBytes > maximumPortableXMLBytes)
        return metadataFailure(Kind::responseTooLarge);

    // Strict mode makes QUrl reject a malformed address instead of repairing it.
    const QUrl url(reply.url, QUrl::StrictMode);
    // HTTPS is tested in addition to the origin because an http base address would match an http
    // download address. Without a base address nothing can match.
    if (!url.isValid() || url.isEmpty() || !baseURL || !isSameOrigin(url, *baseURL) ||
        url.scheme().toLower() != QLatin1String("https") || !url.userName().isEmpty() ||
        !url.password().isEmpty() || url.hasFragment() || url.host().isEmpty())
        return metadataFailure(Kind::invalidDownloadURL);

    // The values follow the field order of the struct. The digest is lowered here so that it can
    // later be compared as plain text.
    return PortableXMLValidatedMetadata{
        identity, url, reply.sizeBytes, reply.sha256.toLower(), *dialect, reply.locatorPolicy};
}

std::expected<void, ProjectXMLDownloadError>
validateDownloadResponse(const PortableXMLDownloadReply &reply, QByteArrayView body,
                         const PortableXMLValidatedMetadata &metadata, const QUrl &requestedURL)
{
    // An unknown final address counts as a redirect. The addresses are compared whole, so a
    // different path or query fails even on the same origin.
    if (reply.url.isEmpty() || requestedURL.isEmpty() || reply.url != requestedURL)
        return metadataFailure(Kind::redirectRejected);
    if (reply.statusCode >= 300 && reply.statusCode <= 399)
        return metadataFailure(Kind::redirectRejected);
    if (reply.statusCode != 200)
        return std::unexpected(ProjectXMLDownloadError::httpStatus(reply.statusCode));
    const auto contentType = reply.header("Content-Type");
    if (!isAcceptedXMLContentType(contentType ? std::optional(QString::fromUtf8(*contentType))
                                              : std::nullopt))
        return metadataFailure(Kind::invalidContentType);
    if (body.size() > maximumPortableXMLBytes)
        return metadataFailure(Kind::responseTooLarge);
    // The size test is cheaper than the digest and runs first, so a truncated body is reported as
    // sizeMismatch, not as hashMismatch.
    if (body.size() != metadata.sizeBytes)
        return metadataFailure(Kind::sizeMismatch);
    const QString digest = lowerHexDigest(body);
    if (digest != metadata.sha256)
        return metadataFailure(Kind::hashMismatch);
    // The header is optional, but once present it must be a well-formed digest equal to the
    // computed one. The letter case of its digits does not matter.
    if (const auto announced = reply.header("X-Content-SHA256")) {
        const QString text = QString::fromUtf8(*announced);
        if (!isDigestOfEitherCase(text) || text.toLower() != digest)
            return metadataFailure(Kind::hashMismatch);
    }
    return {};
}

} // namespace tavlin
