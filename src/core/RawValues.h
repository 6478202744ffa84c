#pragma once

#include <QStringView>

#include <optional>

namespace tavlin {

// The case among cases whose raw value (found by rawValue(case)) is text exactly; none for any
// other text.
template<class Cases>
auto caseWithRawValue(const Cases &cases, QStringView text) -> std::optional<typename Cases::value_type>
{
    for (const auto value : cases) {
        if (text == rawValue(value))
            return value;
    }
    return std::nullopt;
}

} // namespace tavlin
