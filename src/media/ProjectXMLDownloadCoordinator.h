#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "media/PortableXMLArtifact.h"
#include "media/PortableXMLArtifactFiles.h"
#include "media/PortableXMLFailureClassification.h"
#include "media/PortableXMLMetadata.h"
#include "media/PortableXMLRawTransport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>
#include <memory>
#include <stop_token>

namespace tavlin {

// Fetches the portable XML that the service prepares for a project's current XML material:
// checks its metadata, downloads it from the API's own origin, screens it and publishes it in
// the private artifacts directory. Keeps no state between calls.
struct ProjectXMLDownloadCoordinator
{
    using ValidatedMetadata = PortableXMLValidatedMetadata;

    static constexpr std::chrono::seconds downloadTimeout{60};

    APIClient api; // its base URL is the one origin downloads may come from
    QUrl artifactsDirectory;
    std::shared_ptr<PortableXMLRawTransport> rawTransport;
    PortableXMLPostRenameHook postRenameValidationHook;

    // Asks the service for the artifact's metadata and validates it; nothing is downloaded.
    // token authorises the request and is never stored.
    QCoro::Task<std::expected<void, PortableXMLError>>
    checkAvailability(PortableXMLIdentity identity, QString token, std::stop_token stop) const;

    // The same check, then the download, its checks and the atomic publication. A failure or a
    // cancellation leaves no new file behind.
    QCoro::Task<std::expected<PortableXMLArtifact, PortableXMLError>>
    downloadArtifact(PortableXMLIdentity identity, QString token, std::stop_token stop) const;
};

} // namespace tavlin
