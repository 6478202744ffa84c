/*
 * Translates between the service's failure codes, the Kind values and the words for the log.
 * fromFailureCode goes from a reply's code to a Kind, reasonCode from a Kind to its word, and the
 * two vocabularies differ, so neither undoes the other.
 */
#include "api/operations/LegacyAudioApprovalServiceError.h"

namespace tavlin {

namespace {

using Kind = LegacyAudioApprovalServiceError::Kind;

} // namespace

LegacyAudioApprovalServiceError LegacyAudioApprovalServiceError::fromFailureCode(QStringView code)
{
    if (code == u"legacy_audio_transcript_not_completed")
        return of(Kind::notCompleted);
    // An empty transcript is reported as a partial one; the two codes cannot be told apart
    // afterwards.
    if (code == u"legacy_audio_transcript_empty" || code == u"legacy_audio_transcript_partial")
        return of(Kind::partialTranscript);
    if (code == u"legacy_audio_transcript_degraded")
        return of(Kind::degradedTranscript);
    if (code == u"legacy_audio_transcript_too_large")
        return of(Kind::transcriptTooLarge);
    if (code == u"legacy_audio_source_binding_invalid")
        return of(Kind::sourceBindingInvalid);
    return of(Kind::invalidServerState);
}

const char *LegacyAudioApprovalServiceError::reasonCode() const
{
    // Without a default label, compilers can warn when a new Kind has no case. The return after
    // the switch covers values outside the enumeration.
    switch (kind) {
    case Kind::serviceDisabled:
        return "service_disabled";
    case Kind::authenticationRequired:
        return "authentication_required";
    case Kind::connectionUnavailable:
        return "connection_unavailable";
    case Kind::staleState:
        return "stale_state";
    case Kind::notCompleted:
        return "not_completed";
    case Kind::partialTranscript:
        return "partial_transcript";
    case Kind::degradedTranscript:
        return "degraded_transcript";
    case Kind::transcriptTooLarge:
        return "transcript_too_large";
    case Kind::sourceBindingInvalid:
        return "source_binding_invalid";
    case Kind::serviceUnavailable:
        return "service_unavailable";
    case Kind::invalidServerState:
        return "invalid_server_state";
    }
    return "invalid_server_state";
}

} // namespace tavlin
