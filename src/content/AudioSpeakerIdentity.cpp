/*
 * Checks speaker identities and proposals received from the service, and prepares the user's
 * changes to names, roles and notes for sending. A change passes
 * checkSpeakerIdentityChangeLimits(), becomes a request in makeSpeakerIdentityBatch(), and
 * validateSpeakerIdentityChanges() then compares an envelope with what was asked for. The last two
 * must normalise text in the same way, or a change that was applied would look refused. Bad
 * received data gives invalidResponse, bad outgoing data gives validation.
 */
#include "content/AudioSpeakerIdentity.h"

#include "api/TextPredicates.h"
#include "api/operations/CanonicalTextEquality.h"

#include <QSet>

#include <cmath>
#include <limits>

// These explicit instantiations generate the coders' code in this translation unit. They stand
// outside the namespace blocks and therefore use qualified names.
template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentity>;
template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityRole>;
template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityEnvelope>;
template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityProposal>;
template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityProposals>;

namespace tavlin {

namespace {

std::unexpected<APIError> invalid()
{
    return std::unexpected(APIError::invalidResponse);
}

// The match is exact and case-sensitive, so "High" is not a known tier.
bool isKnownTier(const QString &tier)
{
    return tier == u"low" || tier == u"medium" || tier == u"high";
}

// One unknown origin makes validate() reject the whole envelope, so a new value has to be added
// here before envelopes carrying it are accepted.
bool isKnownOrigin(const QString &origin)
{
    return origin == u"retained_estimate" || origin == u"legacy_unknown";
}

// Both the batch and the later comparison go through this, so " Host " is sent as "host" and also
// looked for as "host".
QString loweredRole(const QString &role)
{
    return speakerIdentityTrimmed(role).toLower();
}

} // namespace

QLatin1StringView rawValue(AudioSpeakerIdentityConfirmation confirmation)
{
    switch (confirmation) {
    case AudioSpeakerIdentityConfirmation::confirmed:
        return QLatin1StringView("confirmed");
    case AudioSpeakerIdentityConfirmation::unconfirmed:
        return QLatin1StringView("unconfirmed");
    case AudioSpeakerIdentityConfirmation::legacy:
        return QLatin1StringView("legacy");
    }
    // A new enumerator needs a case above and an entry in the list of
    // speakerIdentityConfirmationFromRawValue(); reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

std::optional<AudioSpeakerIdentityConfirmation> speakerIdentityConfirmationFromRawValue(QStringView text)
{
    for (auto confirmation :
         {AudioSpeakerIdentityConfirmation::confirmed, AudioSpeakerIdentityConfirmation::unconfirmed,
          AudioSpeakerIdentityConfirmation::legacy}) {
        // Comparing with rawValue() keeps the spellings in one place, so reading and writing
        // cannot drift apart.
        if (text == rawValue(confirmation))
            return confirmation;
    }
    return std::nullopt;
}

std::expected<void, APIError> AudioSpeakerIdentityEnvelope::validate(const QUuid &requestedFileID) const
{
    if (fileID != requestedFileID || sourceRevision <= 0)
        return invalid();
    // Ids must be unique because speaker() returns the first match and would hide a second entry.
    QSet<QUuid> ids;
    for (const AudioSpeakerIdentity &identity : speakers) {
        if (ids.contains(identity.id))
            return invalid();
        ids.insert(identity.id);
    }
    QSet<QString> codes;
    for (const AudioSpeakerIdentityRole &role : roleOptions) {
        if (codes.contains(role.code))
            return invalid();
        codes.insert(role.code);
    }
    // An empty code is looked up once after the loop; a null and an empty QString compare equal,
    // so either form is found.
    if (codes.contains(QString()))
        return invalid();
    for (const AudioSpeakerIdentity &identity : speakers) {
        if (identity.speakerIDOriginal.isEmpty())
            return invalid();
        // A missing confidence is accepted, but NaN or an infinity is not.
        if (identity.confidenceValue && !std::isfinite(*identity.confidenceValue))
            return invalid();
        if (identity.confidenceTier && !isKnownTier(*identity.confidenceTier))
            return invalid();
        if (!isKnownOrigin(identity.confidenceOrigin))
            return invalid();
    }
    return {};
}

// The pointer refers into the speakers list, so it is valid only while the envelope lives and that
// list is unchanged. It is null when no speaker has the id.
const AudioSpeakerIdentity *AudioSpeakerIdentityEnvelope::speaker(const QUuid &id) const
{
    for (const AudioSpeakerIdentity &identity : speakers) {
        if (identity.id == id)
            return &identity;
    }
    return nullptr;
}

std::expected<void, APIError> AudioSpeakerIdentityProposals::validate(const QUuid &requestedFileID,
                                                                      qint64 requestedSourceRevision) const
{
    // The revision must match exactly here, whereas validateSpeakerIdentityChanges() also accepts
    // the next one. An empty list of proposals is valid.
    if (fileID != requestedFileID || sourceRevision != requestedSourceRevision || !isHexDigest(sourceToken))
        return invalid();
    QSet<QUuid> ids;
    for (const AudioSpeakerIdentityProposal &entry : proposals) {
        if (ids.contains(entry.id))
            return invalid();
        ids.insert(entry.id);
    }
    return {};
}

// The result points into the proposals list and follows the same lifetime rule as speaker().
const AudioSpeakerIdentityProposal *AudioSpeakerIdentityProposals::proposal(const QUuid &id) const
{
    for (const AudioSpeakerIdentityProposal &entry : proposals) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QString speakerIdentityTrimmed(const QString &text)
{
    // QChar::isSpace covers the Unicode separators, tabs, line and paragraph breaks and U+0085.
    return text.trimmed();
}

bool speakerIdentityChangeIsWithinLimits(const AudioSpeakerIdentityChange &change)
{
    using namespace speakerIdentityLimits;
    if (change.displayName) {
        // Blankness is judged on the trimmed name but length on the name as typed, so surrounding
        // spaces count towards the limit. Unicode scalars are counted, not UTF-16 units: an emoji
        // outside the basic plane counts as one although QString stores two.
        if (speakerIdentityTrimmed(*change.displayName).isEmpty() ||
            unicodeScalarCount(*change.displayName) > maximumNameScalars)
            return false;
    } else if (!change.roleCode && !change.context) {
        // A change that sets no field at all is refused.
        return false;
    }
    if (change.roleCode && (speakerIdentityTrimmed(*change.roleCode).isEmpty() ||
                            unicodeScalarCount(*change.roleCode) > maximumRoleScalars))
        return false;
    // Unlike a name or a role, a note may be blank; only its length is limited.
    if (change.context && unicodeScalarCount(*change.context) > maximumNoteScalars)
        return false;
    return true;
}

std::expected<void, APIError>
checkSpeakerIdentityChangeLimits(qint64 expectedSourceRevision,
                                 const QList<AudioSpeakerIdentityChange> &changes,
                                 const std::optional<QString> &sourceToken)
{
    const auto refused = std::unexpected(APIError::validation);
    // Revisions start at 1, and a request carries at least one change and at most maximumChanges.
    if (expectedSourceRevision < 1 || changes.isEmpty() ||
        changes.size() > speakerIdentityLimits::maximumChanges)
        return refused;
    if (sourceToken && !isHexDigest(*sourceToken))
        return refused;
    QSet<QUuid> ids;
    for (const AudioSpeakerIdentityChange &change : changes) {
        // A repeated id is refused, since one batch would otherwise hold two entries for the same
        // speaker.
        if (!speakerIdentityChangeIsWithinLimits(change) || ids.contains(change.id))
            return refused;
        ids.insert(change.id);
    }
    return {};
}

// Nothing is checked here, so the changes should have passed checkSpeakerIdentityChangeLimits()
// first.
GeneratedAPI::SpeakerIdentityBatch makeSpeakerIdentityBatch(qint64 expectedSourceRevision,
                                                            const QList<AudioSpeakerIdentityChange> &changes,
                                                            const std::optional<QString> &sourceToken)
{
    GeneratedAPI::SpeakerIdentityBatch batch;
    batch.expectedSourceRevision = expectedSourceRevision;
    // Without a token the field keeps its default state instead of receiving an empty text.
    if (sourceToken)
        batch.expectedSourceToken = GeneratedAPI::PatchField<QString>::value(*sourceToken);
    batch.speakers.reserve(changes.size());
    for (const AudioSpeakerIdentityChange &change : changes) {
        GeneratedAPI::SpeakerIdentityChange entry;
        entry.id = change.id;
        // Only the fields the change carries are set, so the others stay unset in the entry.
        if (change.displayName)
            entry.displayName = speakerIdentityTrimmed(*change.displayName);
        if (change.roleCode)
            entry.roleCode = loweredRole(*change.roleCode);
        if (change.context)
            entry.context = speakerIdentityTrimmed(*change.context);
        batch.speakers.append(std::move(entry));
    }
    return batch;
}

std::expected<void, APIError> validateSpeakerIdentityChanges(const AudioSpeakerIdentityEnvelope &envelope,
                                                             const QUuid &fileID,
                                                             qint64 expectedSourceRevision,
                                                             const QList<AudioSpeakerIdentityChange> &changes)
{
    // This comes first because the lookups below rely on unique speaker ids.
    if (auto valid = envelope.validate(fileID); !valid)
        return valid;
    const bool atExpected = envelope.sourceRevision == expectedSourceRevision;
    // With an expected revision of 7, an envelope at 7 or 8 is accepted and one at 6 or 9 is
    // refused. The comparison with the maximum comes first because adding 1 to the largest qint64
    // would overflow.
    const bool atNext = expectedSourceRevision < std::numeric_limits<qint64>::max() &&
                        envelope.sourceRevision == expectedSourceRevision + 1;
    if (!atExpected && !atNext)
        return invalid();
    for (const AudioSpeakerIdentityChange &change : changes) {
        const AudioSpeakerIdentity *speaker = envelope.speaker(change.id);
        if (!speaker)
            return invalid();
        // The name must match and also be marked confirmed. Canonical equality lets a composed "é"
        // match an "e" followed by a combining accent.
        if (change.displayName &&
            (!speaker->displayName ||
             !canonicallyEqual(*speaker->displayName, speakerIdentityTrimmed(*change.displayName)) ||
             speaker->nameConfirmation != AudioSpeakerIdentityConfirmation::confirmed))
            return invalid();
        // The role is compared in its lowered form, the one the batch sent, and must be confirmed
        // as well.
        if (change.roleCode &&
            (!speaker->roleCode || !canonicallyEqual(*speaker->roleCode, loweredRole(*change.roleCode)) ||
             speaker->roleConfirmation != AudioSpeakerIdentityConfirmation::confirmed))
            return invalid();
        // A note has no confirmation mark to check, so its text alone decides.
        if (change.context && (!speaker->context ||
                               !canonicallyEqual(*speaker->context, speakerIdentityTrimmed(*change.context))))
            return invalid();
    }
    return {};
}

} // namespace tavlin

namespace tavlin::coding {

Result<AudioSpeakerIdentityConfirmation>
Coder<AudioSpeakerIdentityConfirmation>::decode(const JSONValue &value)
{
    Result<QString> text = decodeText(value);
    // A value that is not text passes on the text decoder's own error; text that names no known
    // confirmation gets the error at the end, with no fallback value.
    if (!text)
        return std::unexpected(std::move(text.error()));
    if (const auto confirmation = speakerIdentityConfirmationFromRawValue(*text))
        return *confirmation;
    return std::unexpected(CodingError{{}, QStringLiteral("unknown confirmation")});
}

Result<JSONValue> Coder<AudioSpeakerIdentityConfirmation>::encode(AudioSpeakerIdentityConfirmation value)
{
    return JSONValue(QString(rawValue(value)));
}

} // namespace tavlin::coding
