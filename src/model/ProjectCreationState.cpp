/*
 * Normalises a typed project title and a comma-separated list of people.
 */
#include "model/ProjectCreationState.h"

#include "api/TextPredicates.h"

namespace tavlin {

std::optional<QString> normalizedProjectTitle(const QString &title)
{
    QString trimmed = title.trimmed();
    // Counts Unicode scalars, not QChar units: a character stored as a surrogate pair counts once.
    const qsizetype scalars = unicodeScalarCount(trimmed);
    if (scalars < 1 || scalars > 255)
        return std::nullopt;
    return trimmed;
}

QStringList normalizedKeyPeople(const QString &keyPeople)
{
    QStringList names;
    for (const QString &piece : keyPeople.split(QLatin1Char(','))) {
        // "Ann, ,Bo," gives Ann and Bo.
        QString name = piece.trimmed();
        if (!name.isEmpty())
            names.append(std::move(name));
    }
    return names;
}

} // namespace tavlin
