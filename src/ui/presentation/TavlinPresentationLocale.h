#pragma once

#include "api/Locale.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

// The interface language the user chose.
enum class TavlinPresentationLocale { en, ru };

inline constexpr std::array<TavlinPresentationLocale, 2> allPresentationLocales{TavlinPresentationLocale::en,
                                                                                TavlinPresentationLocale::ru};

// The stored text: "en" or "ru"; reading accepts only an exact match.
inline QString rawValue(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? QStringLiteral("ru") : QStringLiteral("en");
}

inline std::optional<TavlinPresentationLocale> presentationLocaleFromRawValue(const QString &text)
{
    if (text == u"en")
        return TavlinPresentationLocale::en;
    if (text == u"ru")
        return TavlinPresentationLocale::ru;
    return std::nullopt;
}

inline size_t qHash(TavlinPresentationLocale locale, size_t seed = 0)
{
    return qHash(rawValue(locale), seed);
}

// The locale of the error types' user texts.
inline Locale toLocale(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? Locale::russian : Locale::english;
}

} // namespace tavlin
