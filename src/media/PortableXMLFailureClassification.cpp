#include "media/PortableXMLFailureClassification.h"

#include "platform/LogCategories.h"

namespace tavlin {

namespace {

using Failure = PortableXMLArtifactFailure::Kind;

PortableXMLArtifactFailure fromMetadata(const PortableXMLMetadataFailure &failure)
{
    switch (failure.code) {
    case PortableXMLMetadataFailureCode::materialNotCurrent:
        return {Failure::materialNotCurrent, failure.currentMaterialRevision};
    case PortableXMLMetadataFailureCode::materialRevisionChanged:
        return {Failure::materialRevisionChanged, failure.currentMaterialRevision};
    case PortableXMLMetadataFailureCode::sourceUnavailable:
        return {Failure::sourceUnavailable, std::nullopt};
    case PortableXMLMetadataFailureCode::sourcePermanentlyUnavailable:
        return {Failure::sourcePermanentlyUnavailable, std::nullopt};
    case PortableXMLMetadataFailureCode::portableArtifactInvalid:
        return {Failure::portableArtifactInvalid, std::nullopt};
    case PortableXMLMetadataFailureCode::downloadUnavailable:
        return {Failure::downloadUnavailable, std::nullopt};
    }
    return {Failure::connectionUnavailable, std::nullopt};
}

Failure fromStatus(int statusCode)
{
    switch (statusCode) {
    case 401:
        return Failure::authenticationRequired;
    case 404:
        return Failure::notFound;
    case 409:
        return Failure::conflict;
    case 422:
        return Failure::invalidResponse;
    default:
        return Failure::connectionUnavailable;
    }
}

PortableXMLArtifactFailure fromDownload(const ProjectXMLDownloadError &error)
{
    using Kind = ProjectXMLDownloadError::Kind;
    switch (error.kind) {
    case Kind::metadataFailure:
        if (error.metadata)
            return fromMetadata(*error.metadata);
        return {Failure::connectionUnavailable, std::nullopt};
    case Kind::httpStatus:
        return {fromStatus(error.statusCode), std::nullopt};
    case Kind::invalidMetadata:
    case Kind::identityMismatch:
    case Kind::invalidDownloadURL:
    case Kind::redirectRejected:
    case Kind::invalidContentType:
        return {Failure::invalidResponse, std::nullopt};
    case Kind::responseTooLarge:
    case Kind::sizeMismatch:
    case Kind::hashMismatch:
        return {Failure::integrityFailure, std::nullopt};
    case Kind::invalidXML:
        return {Failure::malformedXML, std::nullopt};
    case Kind::privacyViolation:
        return {Failure::privacyViolation, std::nullopt};
    case Kind::locatorViolation:
        return {Failure::locatorViolation, std::nullopt};
    case Kind::unsafeDestination:
    case Kind::destinationOwnerMismatch:
    case Kind::destinationNotPrivate:
    case Kind::destinationNotDirectory:
    case Kind::destinationNotRegularFile:
    case Kind::hardLinkedDestination:
    case Kind::publicationFailed:
        return {Failure::storageUnavailable, std::nullopt};
    }
    return {Failure::connectionUnavailable, std::nullopt};
}

Failure fromAPI(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
        return Failure::authenticationRequired;
    case APIError::Kind::validation:
        return Failure::invalidResponse;
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return Failure::metadataUnavailable;
    case APIError::Kind::forbidden:
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return Failure::connectionUnavailable;
    case APIError::Kind::httpStatus:
        return fromStatus(error.statusCode);
    }
    return Failure::connectionUnavailable;
}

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

PortableXMLError::PortableXMLError(const PortableXMLFileError &error)
    : value(std::visit([](const auto &e) -> decltype(value) { return e; }, error))
{
}

PortableXMLError::PortableXMLError(const PortableXMLStoreError &error)
    : value(std::visit([](const auto &e) -> decltype(value) { return e; }, error))
{
}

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
    return QStringLiteral("unclassified_failure");
}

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
        return {Failure::storageUnavailable, std::nullopt};
    return {Failure::connectionUnavailable, std::nullopt};
}

} // namespace tavlin
