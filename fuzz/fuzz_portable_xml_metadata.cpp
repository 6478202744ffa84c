// The service's portable-XML address reply and the download it leads to, on arbitrary input: up to
// the first NUL byte is the reply's JSON, the rest the downloaded body. No crash; what passes names
// the requested identity, a same-origin HTTPS address without user or fragment, a size within the
// limit, a lower-case digest, a known dialect and a one-component file name; and a download passes
// only with exactly that size and digest.

#include "FuzzRequire.h"
#include "api/PortableXMLMetadataFailure.h"
#include "core/SHA256Digest.h"
#include "media/PortableXMLMetadata.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tavlin;

using tavlin::fuzz::require;

const PortableXMLIdentity &requestedIdentity()
{
    static const PortableXMLIdentity identity{QUuid(QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d")),
                                              QUuid(QStringLiteral("f0e1d2c3-b4a5-4968-8776-5a4b3c2d1e0f")),
                                              QUuid(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab")),
                                              7};
    return identity;
}

void checkFailureCode(const QString &text)
{
    const auto code = portableXMLMetadataFailureCode(text);
    if (code)
        require(rawValue(*code) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray json = split < 0 ? input : input.left(split);
    const QByteArray body = split < 0 ? QByteArray() : input.mid(split + 1);
    checkFailureCode(QString::fromUtf8(json));

    const auto reply = coding::decodeJSON<GeneratedAPI::PortableXmlUrlResponse>(json);
    if (!reply)
        return 0;
    checkFailureCode(reply->filename);
    const QUrl base(QStringLiteral("https://api.tavlin.pro/api"));
    require(!validatedMetadata(*reply, requestedIdentity(), std::nullopt));
    const auto metadata = validatedMetadata(*reply, requestedIdentity(), base);
    if (!metadata)
        return 0;

    require(metadata->identity == requestedIdentity());
    require(metadata->url.isValid() && metadata->url.scheme().toLower() == u"https" &&
            isSameOrigin(metadata->url, base) && metadata->url.userInfo().isEmpty() &&
            !metadata->url.hasFragment() && !metadata->url.host().isEmpty());
    require(metadata->sizeBytes >= 1 && metadata->sizeBytes <= maximumPortableXMLBytes);
    require(isLowerHexDigest(metadata->sha256) && metadata->sha256 == reply->sha256.toLower());
    require(metadata->dialect == QLatin1String(portableXMLDialectFCPXML) ||
            metadata->dialect == QLatin1String(portableXMLDialectXMEML));
    require(isSafeArtifactFilename(reply->filename, metadata->dialect) && !reply->filename.contains(u'/') &&
            !reply->filename.contains(u'\\') && reply->filename != u".." && reply->filename != u".");
    // The address it gave is its own origin.
    require(validatedMetadata(*reply, requestedIdentity(), metadata->url) == metadata);
    // Another identity is refused whatever else holds.
    PortableXMLIdentity other = requestedIdentity();
    other.materialRevision += 1;
    require(!validatedMetadata(*reply, other, base));

    const PortableXMLDownloadReply download{
        metadata->url, 200, {{QByteArrayLiteral("content-type"), reply->contentType.toUtf8()}}};
    const auto downloaded = validateDownloadResponse(download, body, *metadata, metadata->url);
    if (downloaded) {
        SHA256Digest digest;
        digest.update(body);
        require(body.size() == metadata->sizeBytes && sha256HexString(digest.finish()) == metadata->sha256);
    }
    // A reply from anywhere else, or a redirect, is refused.
    PortableXMLDownloadReply moved = download;
    moved.url = QUrl(QStringLiteral("https://elsewhere.example/x.xml"));
    require(!validateDownloadResponse(moved, body, *metadata, metadata->url));
    moved = download;
    moved.statusCode = 302;
    require(!validateDownloadResponse(moved, body, *metadata, metadata->url));
    return 0;
}
