/*
 * Gives each kind of download error one fixed English sentence. Only the metadata failure's code
 * and the HTTP status are ever inserted; no address, path, token or piece of the XML enters the
 * text.
 */
#include "media/ProjectXMLDownloadError.h"

namespace tavlin {

QString ProjectXMLDownloadError::errorDescription() const
{
    // Without a default label, compilers that check switches over enums can warn when a new kind
    // has no sentence here.
    switch (kind) {
    case Kind::metadataFailure:
        // The payload is optional and is missing when the error was built from the kind alone. The
        // code is then left blank instead of reading an empty optional.
        return QStringLiteral("Portable XML metadata failed with %1.")
            .arg(metadata ? rawValue(metadata->code) : QString());
    case Kind::httpStatus:
        // httpStatus(503) ends in "HTTP 503."; an error built from the kind alone shows 0.
        return QStringLiteral("Portable XML download returned HTTP %1.").arg(statusCode);
    case Kind::invalidMetadata:
        return QStringLiteral("Portable XML metadata is invalid.");
    case Kind::identityMismatch:
        return QStringLiteral("Portable XML metadata identity does not match the request.");
    case Kind::invalidDownloadURL:
        return QStringLiteral("Portable XML download URL is not an allowed same-origin HTTPS URL.");
    case Kind::redirectRejected:
        return QStringLiteral("Portable XML download redirects are not allowed.");
    case Kind::invalidContentType:
        return QStringLiteral("Portable XML download has an invalid content type.");
    case Kind::responseTooLarge:
        return QStringLiteral("Portable XML download exceeds the bounded artifact size.");
    case Kind::sizeMismatch:
        return QStringLiteral("Portable XML download size does not match its metadata.");
    case Kind::hashMismatch:
        return QStringLiteral("Portable XML download hash does not match its metadata.");
    case Kind::invalidXML:
        return QStringLiteral("Portable XML content failed validation.");
    case Kind::privacyViolation:
        return QStringLiteral("Portable XML content contains a private locator or bookmark.");
    case Kind::locatorViolation:
        return QStringLiteral("Portable XML content contains a disallowed source locator.");
    case Kind::unsafeDestination:
        return QStringLiteral("Portable XML artifact destination is unsafe.");
    case Kind::destinationOwnerMismatch:
        return QStringLiteral("Portable XML artifact destination has the wrong owner.");
    case Kind::destinationNotPrivate:
        return QStringLiteral("Portable XML artifact destination is not private.");
    case Kind::destinationNotDirectory:
        return QStringLiteral("Portable XML artifact destination is not a directory.");
    case Kind::destinationNotRegularFile:
        return QStringLiteral("Portable XML artifact destination is not a regular file.");
    case Kind::hardLinkedDestination:
        return QStringLiteral("Portable XML artifact destination is hard-linked.");
    case Kind::publicationFailed:
        return QStringLiteral("Portable XML artifact could not be published atomically.");
    }
    // Reached only by a value outside the enumerators, which yields an empty string.
    return {};
}

} // namespace tavlin
