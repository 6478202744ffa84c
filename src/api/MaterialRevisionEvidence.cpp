/*
 * Decides which material revision a reply vouches for, and turns a revision-conflict refusal into
 * a typed error. The header, if present, takes the lead and a body number must agree with it;
 * without a header the body number counts alone. The outcome is missing, invalid or a value of at
 * least 0. A refusal is accepted only if its codes, expected revision and other details fit the
 * request.
 */
#include "api/MaterialRevisionEvidence.h"

#include "api/APICallError.h"

#include <limits>

namespace tavlin {

namespace {

const QString conflictCode = QStringLiteral("material_revision_conflict");

// An optional single sign and one or more ASCII digits, nothing else, within a signed 64-bit
// integer.
std::optional<qint64> signedDecimal(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulated as a negative number so that the smallest 64-bit value fits too.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests the step before it can overflow. For digit 8 the bound is -922337203685477580 and
        // for digit 9 it is -922337203685477579, so a number ending in 808 at the lower limit
        // passes and 809 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart in 64 bits, so negating it would overflow.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace

QString expectedMaterialRevisionHeaderValue(qint64 revision)
{
    return QString::number(revision);
}

MaterialRevisionEvidence parseMaterialRevisionEvidence(const std::optional<QString> &header,
                                                       std::optional<qint64> bodyRevision)
{
    if (!header) {
        if (!bodyRevision)
            return MaterialRevisionEvidence::missing();
        if (*bodyRevision < 0)
            return MaterialRevisionEvidence::invalid();
        return MaterialRevisionEvidence::value(*bodyRevision);
    }
    const auto revision = signedDecimal(*header);
    // An empty or malformed header is invalid, not missing. The text -5 parses but is refused as
    // negative, while +12 counts as 12.
    if (!revision || *revision < 0)
        return MaterialRevisionEvidence::invalid();
    // Header 7 with body 8 is a contradiction and neither is preferred; without a body number the
    // header stands alone.
    if (bodyRevision && *bodyRevision != *revision)
        return MaterialRevisionEvidence::invalid();
    return MaterialRevisionEvidence::value(*revision);
}

MaterialRevisionEvidence materialRevisionEvidence(const QMap<QString, QString> &responseHeaders,
                                                  std::optional<qint64> bodyRevision)
{
    // The map compares keys with letter case, so the caller's keys must be spelled exactly like
    // materialRevisionReplyKey.
    const auto it = responseHeaders.constFind(materialRevisionReplyKey.toString());
    return parseMaterialRevisionEvidence(
        it == responseHeaders.constEnd() ? std::nullopt : std::optional<QString>(*it), bodyRevision);
}

APICallError materialRevisionConflict(APICallError error, qint64 expectedRevision)
{
    const auto *refusal = error.get<MaterialRevisionConflictError>();
    // Other errors pass through unchanged, so a caller need not sort them out first.
    if (!refusal)
        return error;
    const GeneratedAPI::MaterialRevisionConflictResponse &body = refusal->body;
    // One mismatch is enough: if revision 5 was sent and the reply names 4 as expected, the result
    // is invalidResponse and not a conflict.
    const bool recognised = body.code == conflictCode && body.detail.code == body.code &&
                            body.detail.expectedRevision == expectedRevision &&
                            body.detail.currentRevision >= 0 && body.detail.reloadRequired &&
                            !body.traceId.isEmpty();
    if (!recognised)
        return APIError::invalidResponse;
    return MaterialRevisionConflict{expectedRevision, body.detail.currentRevision, true, body.traceId};
}

} // namespace tavlin
