#pragma once

#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// A connector (adapter) version: three integers, compared first to last.
using LocalConnectorAdapterVersion = std::array<qint64, 3>;

// Exactly three "."-separated pieces of ASCII digits, each fitting a signed 64-bit integer;
// leading zeros allowed. None for anything else.
std::optional<LocalConnectorAdapterVersion> parseAdapterVersion(QStringView text);
// Whether the first version is greater than the second.
bool adapterVersionIsNewer(const LocalConnectorAdapterVersion &version,
                           const LocalConnectorAdapterVersion &other);

// Editor application versions: two to four "."-separated pieces of ASCII digits, and not smaller
// than the minimum in numeric string comparison. The minimum itself is not checked.
bool isVersion(QStringView version, QStringView atLeast);

// Compares texts character by character, except that runs of ASCII digits compare as numbers
// ("26.10" > "26.2", "01" == "1"). No locale. Negative, zero or positive.
int compareNumericStrings(QStringView left, QStringView right);

} // namespace tavlin
