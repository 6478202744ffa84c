#pragma once

#include <QtGlobal>

#include <optional>

namespace tavlin {

// Why no portable XML artifact is available; a value the user sees, never an error thrown.
struct PortableXMLArtifactFailure
{
    enum class Kind {
        materialNotCurrent,
        materialRevisionChanged,
        authenticationRequired,
        notFound,
        conflict,
        sourceUnavailable,
        sourcePermanentlyUnavailable,
        portableArtifactInvalid,
        downloadUnavailable,
        privacyViolation,
        locatorViolation,
        malformedXML,
        invalidResponse,
        metadataUnavailable,
        integrityFailure,
        connectionUnavailable,
        storageUnavailable,
    };
    Kind kind = Kind::invalidResponse;
    std::optional<qint64> currentMaterialRevision; // materialNotCurrent and materialRevisionChanged only

    bool operator==(const PortableXMLArtifactFailure &) const = default;
};

} // namespace tavlin
