/*
 * Turns the errors of the portable XML flows into a short code for the log and a failure kind for
 * the user. The converting constructors first fold file, store and API call errors into the single
 * variant of PortableXMLError. portableXMLArtifactFailure then logs the code and asks for the
 * alternatives one after another, handing the match to its own mapping function. A metadata
 * failure wrapped in a download error takes the same mapping as a bare one, and HTTP status codes
 * from both sources share one table. Whatever has no case of its own ends as
 * connectionUnavailable.
 */
#include "media/PortableXMLFailureClassification.h"

#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using ArtifactFailure = PortableXMLArtifactFailure::Kind;

// The two revision failures carry the service's current revision along, and the others pass
// nullopt. The switch has no default, so a compiler that checks enum switches can point out a new
// code; a value outside the enumerators falls through to connectionUnavailable.
PortableXMLArtifactFailure fromMetadata(const PortableXMLMetadataFailure &failure)
{
    switch (failure.code) {
    case PortableXMLMetadataFailureCode::materialNotCurrent:
        return {ArtifactFailure::materialNotCurrent, failure.currentMaterialRevision};
    case PortableXMLMetadataFailureCode::materialRevisionChanged:
        return {ArtifactFailure::materialRevisionChanged, failure.currentMaterialRevision};
    case PortableXMLMetadataFailureCode::sourceUnavailable:
        return {ArtifactFailure::sourceUnavailable, std::nullopt};
    case PortableXMLMetadataFailureCode::sourcePermanentlyUnavailable:
        return {ArtifactFailure::sourcePermanentlyUnavailable, std::nullopt};
    case PortableXMLMetadataFailureCode::portableArtifactInvalid:
        return {ArtifactFailure::portableArtifactInvalid, std::nullopt};
    case PortableXMLMetadataFailureCode::downloadUnavailable:
        return {ArtifactFailure::downloadUnavailable, std::nullopt};
    }
    return {ArtifactFailure::connectionUnavailable, std::nullopt};
}

// Shared by fromDownload and fromAPI, so a changed row affects both. Statuses without a row, such
// as 403, 429 or 503, become connectionUnavailable.
ArtifactFailure fromStatus(int statusCode)
{
    switch (statusCode) {
    case 401:
        return ArtifactFailure::authenticationRequired;
    case 404:
        return ArtifactFailure::notFound;
    case 409:
        return ArtifactFailure::conflict;
    case 422:
        return ArtifactFailure::invalidResponse;
    default:
        return ArtifactFailure::connectionUnavailable;
    }
}

PortableXMLArtifactFailure fromDownload(const ProjectXMLDownloadError &error)
{
    using Kind = ProjectXMLDownloadError::Kind;
    switch (error.kind) {
    case Kind::metadataFailure:
        // The kind can be set without the details, so they are tested before the dereference;
        // without them there is no code to map.
        if (error.metadata)
            return fromMetadata(*error.metadata);
        return {ArtifactFailure::connectionUnavailable, std::nullopt};
    case Kind::httpStatus:
        return {fromStatus(error.statusCode), std::nullopt};
    case Kind::invalidMetadata:
    case Kind::identityMismatch:
    case Kind::invalidDownloadURL:
    case Kind::redirectRejected:
    case Kind::invalidContentType:
        return {ArtifactFailure::invalidResponse, std::nullopt};
    // A wrong size counts as an integrity failure just like a wrong hash: in each case the bytes
    // are not those the metadata promised.
    case Kind::responseTooLarge:
    case Kind::sizeMismatch:
    case Kind::hashMismatch:
        return {ArtifactFailure::integrityFailure, std::nullopt};
    case Kind::invalidXML:
        return {ArtifactFailure::malformedXML, std::nullopt};
    case Kind::privacyViolation:
        return {ArtifactFailure::privacyViolation, std::nullopt};
    case Kind::locatorViolation:
        return {ArtifactFailure::locatorViolation, std::nullopt};
    // Trouble with the place the file is written to says nothing about the service, so it is
    // reported as storage.
    case Kind::unsafeDestination:
    case Kind::destinationOwnerMismatch:
    case Kind::destinationNotPrivate:
    case Kind::destinationNotDirectory:
    case Kind::destinationNotRegularFile:
    case Kind::hardLinkedDestination:
    case Kind::publicationFailed:
        return {ArtifactFailure::storageUnavailable, std::nullopt};
    }
    return {ArtifactFailure::connectionUnavailable, std::nullopt};
}

// The names cross over here: an API validation error becomes invalidResponse, while the API's own
// invalidResponse becomes metadataUnavailable. Match on the enum type, not on the word.
ArtifactFailure fromAPI(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return ArtifactFailure::authenticationRequired;
    case APIError::Kind::validation:
        return ArtifactFailure::invalidResponse;
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return ArtifactFailure::metadataUnavailable;
    case APIError::Kind::forbidden:
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return ArtifactFailure::connectionUnavailable;
    // A plain status goes through the shared table, so a 404 arrives as notFound, while a 403
    // gives the same result as the forbidden kind above.
    case APIError::Kind::httpStatus:
        return fromStatus(error.statusCode);
    }
    return ArtifactFailure::connectionUnavailable;
}

// Finer than fromAPI: forbidden, rate limited and transport errors look alike to the user but keep
// separate codes here. The status number is the one variable part, as in "metadata_http_503".
QString apiLogCode(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return QStringLiteral("metadata_authentication");
    case APIError::Kind::forbidden:
        return QStringLiteral("metadata_forbidden");
    case APIError::Kind::rateLimited:
        return QStringLiteral("metadata_rate_limited");
    case APIError::Kind::validation:
        return QStringLiteral("metadata_request_validation");
    case APIError::Kind::invalidResponse:
        return QStringLiteral("metadata_response_format");
    case APIError::Kind::decoding:
        return QStringLiteral("metadata_decoding");
    case APIError::Kind::transport:
        return QStringLiteral("metadata_transport");
    case APIError::Kind::contractUnavailable:
        return QStringLiteral("metadata_contract_unavailable");
    case APIError::Kind::httpStatus:
        return QStringLiteral("metadata_http_%1").arg(error.statusCode);
    }
    return QStringLiteral("unclassified_failure");
}

} // namespace

// Copies whichever alternative the narrower variant holds into the wider one. The lambda names its
// return type because std::visit needs the same type from each alternative; an alternative the
// wider variant can't hold fails to compile.
PortableXMLError::PortableXMLError(const PortableXMLFileError &error)
    : value(std::visit([](const auto &e) -> decltype(value) { return e; }, error))
{
}

PortableXMLError::PortableXMLError(const PortableXMLStoreError &error)
    : value(std::visit([](const auto &e) -> decltype(value) { return e; }, error))
{
}

// The value starts as the unexpected failure and stays so when the call error is neither a
// cancellation nor an API error.
PortableXMLError::PortableXMLError(const APICallError &error) : value(PortableXMLUnexpectedFailure{})
{
    if (error.isCancelled())
        value = Cancelled{};
    else if (const auto *api = error.apiError())
        value = *api;
}

QString portableXMLFailureLogCode(const PortableXMLError &error)
{
    if (const auto *metadata = error.get<PortableXMLMetadataFailure>())
        return QStringLiteral("metadata_") + rawValue(metadata->code);
    if (const auto *download = error.get<ProjectXMLDownloadError>()) {
        // A wrapped metadata failure reads exactly like the bare one.
        if (download->kind == ProjectXMLDownloadError::Kind::metadataFailure && download->metadata)
            return QStringLiteral("metadata_") + rawValue(download->metadata->code);
        return download->errorDescription();
    }
    if (const auto *api = error.get<APIError>())
        return apiLogCode(*api);
    // Cancellation, store file errors and unexpected failures end here, so a full disk is logged
    // as unclassified although the user is told about storage.
    return QStringLiteral("unclassified_failure");
}

// Each call writes a log line, so classify a failure once. Cancelled is not filtered out: it is
// logged and returned as connectionUnavailable, so a caller that treats cancellation apart has to
// test isCancelled() first.
PortableXMLArtifactFailure portableXMLArtifactFailure(const PortableXMLError &error)
{
    qCCritical(lcAPI, "Portable XML failure: %s", qUtf8Printable(portableXMLFailureLogCode(error)));
    if (const auto *metadata = error.get<PortableXMLMetadataFailure>())
        return fromMetadata(*metadata);
    if (const auto *download = error.get<ProjectXMLDownloadError>())
        return fromDownload(*download);
    if (const auto *api = error.get<APIError>())
        return {fromAPI(*api), std::nullopt};
    // A disk that refuses the record is no connection failure: the user is told about storage.
    if (const auto *file = error.get<PortableXMLStoreFileError>();
        file && file->kind == PortableXMLStoreFileError::Kind::fileSystem)
        return {ArtifactFailure::storageUnavailable, std::nullopt};
    return {ArtifactFailure::connectionUnavailable, std::nullopt};
}

} // namespace tavlin
