#pragma once

#include "api/PortableXMLMetadataFailure.h"

#include <QString>

#include <optional>

namespace tavlin {

// The one error of the portable XML download: metadata, reply, content and storage checks.
struct ProjectXMLDownloadError
{
    enum class Kind {
        metadataFailure,
        httpStatus,
        invalidMetadata,
        identityMismatch,
        invalidDownloadURL,
        redirectRejected,
        invalidContentType,
        responseTooLarge,
        sizeMismatch,
        hashMismatch,
        invalidXML,
        privacyViolation,
        locatorViolation,
        unsafeDestination,
        destinationOwnerMismatch,
        destinationNotPrivate,
        destinationNotDirectory,
        destinationNotRegularFile,
        hardLinkedDestination,
        publicationFailed,
    };

    Kind kind = Kind::invalidMetadata;
    std::optional<PortableXMLMetadataFailure> metadata; // metadataFailure only
    int statusCode = 0;                                 // httpStatus only

    // The cases without payload.
    ProjectXMLDownloadError(Kind kind = Kind::invalidMetadata) : kind(kind) {}

    static ProjectXMLDownloadError metadataFailure(PortableXMLMetadataFailure failure)
    {
        ProjectXMLDownloadError error(Kind::metadataFailure);
        error.metadata = failure;
        return error;
    }
    static ProjectXMLDownloadError httpStatus(int code)
    {
        ProjectXMLDownloadError error(Kind::httpStatus);
        error.statusCode = code;
        return error;
    }

    // The English text; the application's own words, so it may be logged as it stands.
    QString errorDescription() const;

    bool operator==(const ProjectXMLDownloadError &) const = default;
};

} // namespace tavlin
