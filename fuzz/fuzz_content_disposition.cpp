// The Content-Disposition reader on arbitrary header values: it must answer without crashing,
// and any name it gives is non-empty and free of header control characters.

#include "api/ContentDisposition.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &header)
{
    const std::optional<QString> name = tavlin::contentDispositionFilename(header);
    if (name && (name->isEmpty() || tavlin::containsHeaderControlCharacter(*name)))
        std::abort();
    (void)tavlin::splitHeaderParameters(header);
    (void)tavlin::decodeQuotedFilename(header);
    (void)tavlin::decodeExtendedFilename(header);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    const auto length = static_cast<qsizetype>(size);
    check(QString::fromUtf8(bytes, length));
    check(QString::fromLatin1(bytes, length));
    return 0;
}
