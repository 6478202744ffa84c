/*
 * Checks root identifiers and whole record lists, turning each breach of the rules into
 * persistenceFailed.
 */
#include "media/LocalMediaRootRecord.h"

#include <QSet>
#include <QUuid>

namespace tavlin {

std::expected<LocalMediaRootID, LocalMediaResolutionError> validatedLocalMediaRootID(const QString &text)
{
    constexpr auto failed = LocalMediaResolutionError::persistenceFailed;
    if (text != text.toLower())
        return std::unexpected(failed);
    const QUuid uuid = QUuid::fromString(text);
    // Comparing the text with its own parsed form catches what the parser lets through: braces are
    // accepted by fromString but missing from the result, and unreadable text becomes the null
    // UUID, which prints differently.
    if (uuid.toString(QUuid::WithoutBraces).toLower() != text)
        return std::unexpected(failed);
    return LocalMediaRootID{text};
}

std::expected<void, LocalMediaResolutionError> validateRootRecords(const QList<LocalMediaRootRecord> &records)
{
    constexpr auto failed = LocalMediaResolutionError::persistenceFailed;
    if (records.size() > largestLocalMediaRootCount)
        return std::unexpected(failed);
    QSet<QString> identifiers;
    // Duplicates collapse in the set: three records with two distinct identifiers give 2 against 3
    // and fail.
    for (const auto &record : records)
        identifiers.insert(record.id.rawValue);
    if (identifiers.size() != records.size())
        return std::unexpected(failed);
    for (const auto &record : records) {
        if (!validatedLocalMediaRootID(record.id.rawValue))
            return std::unexpected(failed);
        if (record.bookmark.isEmpty() || record.bookmark.size() > largestLocalMediaRootBookmark)
            return std::unexpected(failed);
    }
    return {};
}

} // namespace tavlin
