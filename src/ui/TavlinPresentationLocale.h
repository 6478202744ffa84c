#pragma once

#include "api/Locale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The interface language the user chose.
enum class TavlinPresentationLocale { en, ru };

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

// The locale of the error types' user texts.
inline Locale toLocale(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? Locale::russian : Locale::english;
}

} // namespace tavlin
