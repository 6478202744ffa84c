#pragma once

#include <QUrl>
#include <QUuid>

namespace tavlin {

// An upload slot for the project's timeline; the address has passed the presigned-address rule.
struct ProjectFileUploadReservation
{
    QUuid fileID;
    QUrl uploadURL;

    friend bool operator==(const ProjectFileUploadReservation &,
                           const ProjectFileUploadReservation &) = default;
};

} // namespace tavlin
