// The legacy-audio approval records and the body of a refused approval on arbitrary JSON text.
// The first byte picks the reader, the rest is the text. A record that decodes encodes to one that
// decodes equal; an error body names a failure code only through a code detail, and every code
// maps to a refusal the user can be shown in both languages.

#include "FuzzRequire.h"
#include "api/GeneratedAPIApproval.h"
#include "api/operations/LegacyAudioApprovalErrorEnvelope.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"
#include "ui/presentation/LegacyAudioApprovalCopy.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tavlin;

using tavlin::fuzz::require;

// Encoding leaves out a null member, decoding needs its key: `nullableKey` is put back as null.
template<class Record> void roundTrip(QByteArrayView text, const char *nullableKey = nullptr)
{
    const auto record = coding::decodeJSON<Record>(text);
    if (!record)
        return;
    auto encoded = coding::encode(*record);
    require(encoded.has_value() && encoded->asObject());
    if (nullableKey) {
        JSONValue::Object object = *encoded->asObject();
        object.try_emplace(QString::fromLatin1(nullableKey), JSONValue());
        *encoded = JSONValue(std::move(object));
    }
    const auto again = coding::decode<Record>(*encoded);
    require(again && *again == *record);
}

void checkEnvelope(QByteArrayView text)
{
    const auto envelope = LegacyAudioApprovalErrorEnvelope::decode(text);
    if (!envelope)
        return;
    const std::optional<QString> code = envelope->failureCode();
    const auto *detail = std::get_if<LegacyAudioApprovalErrorEnvelope::Detail::Code>(&envelope->detail.value);
    require(code.has_value() == (detail != nullptr) && (!detail || *code == detail->code));
    if (!code)
        return;
    const LegacyAudioApprovalServiceError error = LegacyAudioApprovalServiceError::fromFailureCode(*code);
    require(error.kind != LegacyAudioApprovalServiceError::Kind::serviceDisabled);
    // Exact and case-sensitive: another spelling of a known code is no known code.
    if (*code != code->toUpper())
        require(LegacyAudioApprovalServiceError::fromFailureCode(code->toUpper()).kind ==
                LegacyAudioApprovalServiceError::Kind::invalidServerState);
    require(!LegacyAudioApprovalCopy(false).message(error).isEmpty() &&
            !LegacyAudioApprovalCopy(true).message(error).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        roundTrip<GeneratedAPI::PreflightResponse>(text, "failure_code");
        break;
    case 1:
        roundTrip<GeneratedAPI::ApprovalRequest>(text);
        break;
    case 2:
        roundTrip<GeneratedAPI::ApprovalResponse>(text);
        break;
    default:
        checkEnvelope(text);
        break;
    }
    return 0;
}
