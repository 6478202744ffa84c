#pragma once

#include <QUrl>
#include <QUuid>

namespace tavlin {

// An upload slot for the project's audio mixdown; the address has passed the presigned-address
// rule.
struct AudioUploadReservation
{
    QUuid fileID;
    QUrl uploadURL;

    friend bool operator==(const AudioUploadReservation &, const AudioUploadReservation &) = default;
};

} // namespace tavlin
