// The server text guard on arbitrary texts, including unpaired surrogates: whatever it lets
// through is trimmed, short, free of control characters and stable under a second pass.

#include "api/ServerText.h"
#include "api/TextPredicates.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(const QString &text)
{
    const std::optional<QString> safe = tavlin::safeServerText(text);
    if (!safe)
        return;
    if (safe->isEmpty() || tavlin::unicodeScalarCount(*safe) > 120 ||
        tavlin::containsControlCharacter(*safe) || safe->contains(u'/') || safe->contains(u':') ||
        safe->front().isSpace() || safe->back().isSpace())
        std::abort();
    if (tavlin::safeServerText(*safe) != safe)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Raw UTF-16 reaches unpaired surrogates, which no UTF-8 input can.
    QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size / 2 * sizeof(char16_t));
    check(utf16);
    return 0;
}
