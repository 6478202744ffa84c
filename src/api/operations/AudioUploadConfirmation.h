/*
 * Pairs a file id with a status text; equality compares both exactly.
 */
#pragma once

#include <QString>
#include <QUuid>

namespace tavlin {

struct AudioUploadConfirmation
{
    QUuid fileID;
    QString status;

    friend bool operator==(const AudioUploadConfirmation &, const AudioUploadConfirmation &) = default;
};

} // namespace tavlin
