#pragma once

#include <QString>

#include <optional>

namespace tavlin {

// Two texts are equal when they are canonically equivalent (the same after NFC).
inline bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Two absent texts are equal; an absent and a present one are not.
inline bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || canonicallyEqual(*a, *b);
}

} // namespace tavlin
