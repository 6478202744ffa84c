#pragma once

#include <QString>

#include <optional>

namespace tavlin {

enum class TavlinTheme { light, dark };

// The stored text: "light" or "dark"; reading accepts only an exact match.
inline QString rawValue(TavlinTheme theme)
{
    return theme == TavlinTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

inline std::optional<TavlinTheme> themeFromRawValue(const QString &text)
{
    if (text == u"light")
        return TavlinTheme::light;
    if (text == u"dark")
        return TavlinTheme::dark;
    return std::nullopt;
}

} // namespace tavlin
