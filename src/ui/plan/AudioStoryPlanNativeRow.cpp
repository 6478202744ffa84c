/*
 * Compares row configurations and converts between a row's identity and the text that a drag
 * carries. storyPlanRowReference writes that text, and storyPlanDraggedSegment reads it back and
 * yields a segment only if the row can take it.
 */
#include "ui/plan/AudioStoryPlanNativeRow.h"

#include <QStringList>

namespace tavlin {

namespace {

QString canonical(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parsed(const QString &text)
{
    // Only the bare 36-character form: QUuid would also take braces.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString answers a null id for unreadable text, so a null result is accepted only when the
    // text really spells the null UUID.
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

} // namespace

bool AudioStoryPlanNativeRow::isSameRow(const AudioStoryPlanNativeRow &other) const
{
    return owner == other.owner && fileID == other.fileID && segmentID == other.segmentID &&
           identifier == other.identifier;
}

QString storyPlanRowReference(const QUuid &owner, const QUuid &fileID, const QUuid &segmentID)
{
    return canonical(owner) + u':' + canonical(fileID) + u':' + canonical(segmentID);
}

std::optional<QUuid> storyPlanDraggedSegment(const AudioStoryPlanNativeRow &row, const QString &reference)
{
    if (!row.dragEnabled || !row.segmentID)
        return std::nullopt;
    const QStringList parts = reference.split(u':', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    // Ids are compared after parsing, not as text, so the letter case of the reference does not
    // matter.
    const auto owner = parsed(parts[0]);
    const auto file = parsed(parts[1]);
    if (!owner || *owner != row.owner || !file || *file != row.fileID)
        return std::nullopt;
    const auto segment = parsed(parts[2]);
    if (!segment || *segment == *row.segmentID)
        return std::nullopt;
    return segment;
}

} // namespace tavlin
