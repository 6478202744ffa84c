#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The service's acknowledgement of a stored timeline upload. When deduplicated, fileID names the
// file the service already held, not the reserved one.
struct ProjectFileUploadConfirmation
{
    QUuid projectID;
    QUuid fileID;
    QString status;
    std::optional<QString> storageSha256; // 64 lower-case hexadecimal digits when present
    bool deduplicated = false;

    friend bool operator==(const ProjectFileUploadConfirmation &,
                           const ProjectFileUploadConfirmation &) = default;
};

} // namespace tavlin
