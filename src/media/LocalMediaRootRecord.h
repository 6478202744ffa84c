#pragma once

#include "media/LocalMediaReference.h"
#include "media/LocalMediaResolutionError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace tavlin {

inline constexpr qsizetype largestLocalMediaRootCount = 64;
inline constexpr qsizetype largestLocalMediaRootBookmark = 1024 * 1024;

// One folder the user chose as a place to search for media: its identifier and the
// security-scoped bookmark of the folder.
struct LocalMediaRootRecord
{
    LocalMediaRootID id;
    QByteArray bookmark;

    bool operator==(const LocalMediaRootRecord &) const = default;
};

// The identifier when the text is a UUID in its canonical lower-case 36-character form;
// persistenceFailed otherwise.
std::expected<LocalMediaRootID, LocalMediaResolutionError> validatedLocalMediaRootID(const QString &text);

// At most 64 records with distinct valid identifiers and bookmarks of 1 byte to 1 MiB;
// persistenceFailed otherwise.
std::expected<void, LocalMediaResolutionError>
validateRootRecords(const QList<LocalMediaRootRecord> &records);

} // namespace tavlin
