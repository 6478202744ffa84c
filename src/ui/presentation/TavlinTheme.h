/*
 * Names the two themes and converts each to its stored text and back, so a theme written and read
 * again is the same theme.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

enum class TavlinTheme { light, dark };

inline constexpr std::array<TavlinTheme, 2> allTavlinThemes{TavlinTheme::light, TavlinTheme::dark};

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

// Hashing the stored text keeps the enumerators' numbers out of the result.
inline size_t qHash(TavlinTheme theme, size_t seed = 0)
{
    return qHash(rawValue(theme), seed);
}

} // namespace tavlin
