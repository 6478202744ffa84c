// The "X-Material-Revision" reply header and the conflict body of a revision-guarded write on
// arbitrary input: no crash, a revision read is never negative, agrees with the body and writes
// back to the same header value, and a conflict is recognised only when its body names this
// write. The first byte picks whether there is a header and a body revision, the next eight the
// body revision and the expected one; up to the first line feed is the header, the rest the
// conflict body.

#include "FuzzRequire.h"
#include "api/APICallError.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/MaterialRevisionEvidence.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

using tavlin::MaterialRevisionEvidence;

using tavlin::fuzz::require;

void checkEvidence(const std::optional<QString> &header, std::optional<qint64> bodyRevision)
{
    const MaterialRevisionEvidence evidence = tavlin::parseMaterialRevisionEvidence(header, bodyRevision);
    QMap<QString, QString> headers;
    if (header)
        headers.insert(tavlin::materialRevisionReplyKey.toString(), *header);
    require(tavlin::materialRevisionEvidence(headers, bodyRevision) == evidence);
    if (!header && !bodyRevision)
        require(evidence == MaterialRevisionEvidence::missing());
    if (evidence.kind != MaterialRevisionEvidence::Kind::value)
        return;
    require(evidence.revision >= 0 && (!bodyRevision || *bodyRevision == evidence.revision));
    const QString written = tavlin::expectedMaterialRevisionHeaderValue(evidence.revision);
    require(tavlin::parseMaterialRevisionEvidence(written, std::nullopt) == evidence);
    require(tavlin::parseMaterialRevisionEvidence(written, evidence.revision) == evidence);
    const qint64 other = evidence.revision == 0 ? 1 : evidence.revision - 1;
    require(tavlin::parseMaterialRevisionEvidence(written, other) == MaterialRevisionEvidence::invalid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    const std::uint8_t mode = data[0];
    std::int32_t numbers[2] = {};
    std::memcpy(numbers, data + 1, sizeof numbers);
    const QByteArray input(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9));
    const qsizetype split = input.indexOf('\n');
    const QString headerText = QString::fromUtf8(split < 0 ? input : input.left(split));
    const std::optional<QString> header = mode & 1 ? std::optional(headerText) : std::nullopt;
    const std::optional<qint64> bodyRevision = mode & 2 ? std::optional<qint64>(numbers[0]) : std::nullopt;
    checkEvidence(header, bodyRevision);
    checkEvidence(headerText, std::nullopt);

    if (split < 0)
        return 0;
    const auto body = tavlin::coding::decodeJSON<tavlin::GeneratedAPI::MaterialRevisionConflictResponse>(
        input.mid(split + 1));
    if (!body)
        return 0;
    const qint64 expected = numbers[1];
    const tavlin::APICallError outcome =
        tavlin::materialRevisionConflict(tavlin::MaterialRevisionConflictError{*body, 409}, expected);
    if (const auto *conflict = outcome.get<tavlin::MaterialRevisionConflict>()) {
        require(conflict->expectedRevision == expected && conflict->currentRevision >= 0 &&
                conflict->reloadRequired && !conflict->traceID.isEmpty());
        require(conflict->currentRevision == body->detail.currentRevision &&
                conflict->traceID == body->traceId);
    } else {
        require(outcome == tavlin::APICallError(tavlin::APIError::invalidResponse));
    }
    // Any other failure passes unchanged.
    require(tavlin::materialRevisionConflict(tavlin::APIError::invalidResponse, expected) ==
            tavlin::APICallError(tavlin::APIError::invalidResponse));
    return 0;
}
