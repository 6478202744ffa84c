/*
 * Translates between the service's destination words and destination kinds. fromWireWord screens a
 * word before matching it, and keeps an unrecognised one as text so that id() can return it
 * unchanged.
 */
#include "content/AudioExportSettings.h"

#include "api/TextPredicates.h"

namespace tavlin {

bool isAcceptableWireWord(QStringView word)
{
    static constexpr QStringView forbiddenCharacters = u"/\\=:#?&@%";
    for (const QChar c : word) {
        if (forbiddenCharacters.contains(c))
            return false;
    }
    // Lowercasing makes the marker search ignore case: "Bearer abc" is refused, while "bearer-abc"
    // passes because that marker includes the space.
    const QString lower = word.toString().toLower();
    for (const char *marker : {"bearer ", "authorization", "access_token", "api_key", "secret="}) {
        if (lower.contains(QLatin1StringView(marker)))
            return false;
    }
    return true;
}

AudioExportDestination AudioExportDestination::fromWireWord(QStringView word)
{
    const QString trimmed = word.toString().trimmed();
    if (trimmed.isEmpty() || unicodeScalarCount(trimmed) > 120 || containsControlCharacter(trimmed) ||
        !isAcceptableWireWord(trimmed))
        return unavailable();
    // Two words share one kind, so "premiere-adjustments" comes back from id() as
    // "premiere-source".
    if (trimmed == u"premiere-source" || trimmed == u"premiere-adjustments")
        return premiere();
    if (trimmed == u"davinci-synced-source")
        return resolve();
    if (trimmed == u"finalcut-source")
        return finalCut();
    return unknown(trimmed);
}

QString AudioExportDestination::id() const
{
    switch (kind) {
    case Kind::premiere:
        return QStringLiteral("premiere-source");
    case Kind::resolve:
        return QStringLiteral("davinci-synced-source");
    case Kind::finalCut:
        return QStringLiteral("finalcut-source");
    case Kind::unknown:
        // An unknown destination can be built directly with empty text; it then falls through to
        // "unavailable", so the result is never empty.
        if (!text.isEmpty())
            return text;
        break;
    case Kind::unavailable:
        break;
    }
    return QStringLiteral("unavailable");
}

} // namespace tavlin
