#pragma once

#include <QUrl>
#include <QtGlobal>

namespace tavlin {

// A time-limited address of a file's audio; the address has passed the presigned-address rule.
struct ProjectAudioDownloadReservation
{
    QUrl url;
    qint64 expiresInSeconds = 0; // at least 1

    friend bool operator==(const ProjectAudioDownloadReservation &,
                           const ProjectAudioDownloadReservation &) = default;
};

} // namespace tavlin
