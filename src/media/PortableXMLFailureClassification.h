#pragma once

#include "api/APICallError.h"
#include "api/APIError.h"
#include "api/PortableXMLMetadataFailure.h"
#include "core/Cancellation.h"
#include "media/PortableXMLArtifactFailure.h"
#include "media/PortableXMLArtifactFiles.h"
#include "media/PortableXMLArtifactStore.h"
#include "media/ProjectXMLDownloadError.h"

#include <QString>

#include <variant>

namespace tavlin {

// A failure of a kind the portable XML flows do not expect (a reply of another operation's
// shape, say); it is classified like any unknown error.
struct PortableXMLUnexpectedFailure
{
    friend constexpr bool operator==(PortableXMLUnexpectedFailure, PortableXMLUnexpectedFailure) = default;
};

// Any failure met while checking, downloading, restoring or reading a portable XML artifact.
struct PortableXMLError
{
    std::variant<Cancelled, APIError, PortableXMLMetadataFailure, ProjectXMLDownloadError,
                 PortableXMLStoreFileError, PortableXMLUnexpectedFailure>
        value;

    PortableXMLError(Cancelled) : value(Cancelled{}) {}
    PortableXMLError(APIError error) : value(error) {}
    PortableXMLError(PortableXMLMetadataFailure failure) : value(failure) {}
    PortableXMLError(ProjectXMLDownloadError error) : value(std::move(error)) {}
    PortableXMLError(ProjectXMLDownloadError::Kind kind) : value(ProjectXMLDownloadError(kind)) {}
    PortableXMLError(PortableXMLStoreFileError error) : value(std::move(error)) {}
    PortableXMLError(PortableXMLUnexpectedFailure failure) : value(failure) {}
    PortableXMLError(const PortableXMLFileError &error);
    PortableXMLError(const PortableXMLStoreError &error);
    PortableXMLError(const APICallError &error);

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    template<class T> const T *get() const { return std::get_if<T>(&value); }

    friend bool operator==(const PortableXMLError &, const PortableXMLError &) = default;
};

// The stable short form of the error for the log; never a server text.
QString portableXMLFailureLogCode(const PortableXMLError &error);

// What the user is told. Writes "Portable XML failure: <log code>" at error level in the API
// category first.
PortableXMLArtifactFailure portableXMLArtifactFailure(const PortableXMLError &error);

} // namespace tavlin
