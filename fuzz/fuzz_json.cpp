// The JSON reader and writer on arbitrary bytes: whatever reads also writes and reads back equal.
// The first text may spell a number differently from how its reread value is written (a literal
// that rounds to a whole number reads back as an integer), but from the second text on, writing
// and reading are exact inverses.

#include "core/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tavlin;

namespace {

[[noreturn]] void fail(const char *what, QByteArrayView text)
{
    std::fprintf(stderr, "JSONValue: %s\n%s\n", what, text.toByteArray().constData());
    std::abort();
}

QByteArray write(const JSONValue &value, QByteArrayView input)
{
    // The reader refuses numbers that overflow, so everything it reads is finite.
    if (!value.isEncodable())
        fail("read a value it cannot write", input);
    std::expected<QByteArray, JSONError> text = value.toJson();
    if (!text)
        fail("cannot write what it read", input);
    return std::move(*text);
}

JSONValue read(const QByteArray &text)
{
    std::expected<JSONValue, JSONError> value = JSONValue::fromJson(text);
    if (!value)
        fail("cannot read what it wrote", text);
    return std::move(*value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::expected<JSONValue, JSONError> value = JSONValue::fromJson(input);
    if (!value)
        return 0;
    const QByteArray first = write(*value, input);
    const JSONValue reread = read(first);
    if (!(reread == *value))
        fail("reads back a different value", first);
    const QByteArray second = write(reread, first);
    const JSONValue third = read(second);
    if (!(third == reread) || write(third, second) != second)
        fail("writes a different text the third time", second);
    return 0;
}
