// Reads arbitrary bytes as JSON and as each account, project and folder record.
#include "api/GeneratedAPIAccount.h"
#include "engine/JSONValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tavlin;
using namespace tavlin::GeneratedAPI;

namespace {

template<typename R> void decodeAndReencode(const JSONValue &value)
{
    const coding::Result<R> record = coding::decode<R>(value);
    // These records hold no floating-point fields, so whatever decodes also encodes.
    if (record && !coding::encodeJSON(*record))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::expected<JSONValue, JSONError> value = JSONValue::fromJson(text);
    if (!value)
        return 0;

    // Whatever reads also writes, and reads back equal.
    const std::expected<QByteArray, JSONError> written = value->toJson();
    if (!written)
        std::abort();
    const std::expected<JSONValue, JSONError> reread = JSONValue::fromJson(*written);
    if (!reread || !(*reread == *value))
        std::abort();

    decodeAndReencode<LoginRequest>(*value);
    decodeAndReencode<AuthResponse>(*value);
    decodeAndReencode<UserResponse>(*value);
    decodeAndReencode<ResendVerificationRequest>(*value);
    decodeAndReencode<MessageResponse>(*value);
    decodeAndReencode<ProjectCreate>(*value);
    decodeAndReencode<ProjectResponse>(*value);
    decodeAndReencode<QList<ProjectResponse>>(*value);
    decodeAndReencode<ProjectUpdate>(*value);
    decodeAndReencode<FolderCreate>(*value);
    decodeAndReencode<FolderResponse>(*value);
    decodeAndReencode<QList<FolderResponse>>(*value);
    decodeAndReencode<FolderUpdate>(*value);
    return 0;
}
