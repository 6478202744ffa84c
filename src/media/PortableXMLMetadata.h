#pragma once

#include "api/GeneratedAPIMaterials.h"
#include "api/HTTPTransport.h"
#include "media/PortableXMLArtifact.h"
#include "media/ProjectXMLDownloadError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace tavlin {

// The service's xml-url reply once every rule held: the requested identity, a same-origin
// HTTPS address and the artifact's expected size, digest (lower case) and normalised dialect.
struct PortableXMLValidatedMetadata
{
    PortableXMLIdentity identity;
    QUrl url;
    qint64 sizeBytes = 0;
    QString sha256;
    QString dialect;
    QString locatorPolicy;

    bool operator==(const PortableXMLValidatedMetadata &) const = default;
};

// The reply of the download request without its body: the address it finally came from
// (empty when unknown), its status and its header fields.
struct PortableXMLDownloadReply
{
    QUrl url;
    int statusCode = 0;
    HTTPHeaderFields headers;

    // The first value of the header, its name compared without letter case.
    std::optional<QByteArray> header(QByteArrayView name) const;

    bool operator==(const PortableXMLDownloadReply &) const = default;
};

// A download address lives 1 to 3,600 seconds.
inline constexpr qint64 maximumPortableXMLURLLifetimeSeconds = 3600;

std::expected<PortableXMLValidatedMetadata, ProjectXMLDownloadError>
validatedMetadata(const GeneratedAPI::PortableXmlUrlResponse &reply, const PortableXMLIdentity &identity,
                  const std::optional<QUrl> &baseURL);

// Same scheme and host (without letter case) and the same effective port.
bool isSameOrigin(const QUrl &url, const QUrl &other);
bool isAcceptedXMLContentType(const std::optional<QString> &value);
// One path component, no whitespace or controls, an extension that fits the normalised dialect.
bool isSafeArtifactFilename(const QString &name, const QString &dialect);

std::expected<void, ProjectXMLDownloadError>
validateDownloadResponse(const PortableXMLDownloadReply &reply, QByteArrayView body,
                         const PortableXMLValidatedMetadata &metadata, const QUrl &requestedURL);

} // namespace tavlin
