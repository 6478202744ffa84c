#pragma once

#include "api/operations/ScenarioGenerationServiceBlocker.h"

#include <QString>
#include <QStringView>

namespace tavlin {

// A refusal of the legacy-audio approval; the presentation words it (LegacyAudioApprovalCopy). Only
// serviceDisabled carries a blocker.
struct LegacyAudioApprovalServiceError
{
    enum class Kind {
        serviceDisabled,
        authenticationRequired,
        connectionUnavailable,
        staleState,
        notCompleted,
        partialTranscript,
        degradedTranscript,
        transcriptTooLarge,
        sourceBindingInvalid,
        serviceUnavailable,
        invalidServerState,
    };

    Kind kind = Kind::invalidServerState;
    ScenarioGenerationServiceBlocker blocker = ScenarioGenerationServiceBlocker::approvedVersionCapability;

    static constexpr LegacyAudioApprovalServiceError serviceDisabled(ScenarioGenerationServiceBlocker blocker)
    {
        return {Kind::serviceDisabled, blocker};
    }
    static constexpr LegacyAudioApprovalServiceError of(Kind kind) { return {kind}; }

    // The refusal a service failure code names; exact and case-sensitive, anything unknown is
    // invalidServerState.
    static LegacyAudioApprovalServiceError fromFailureCode(QStringView code);

    // The word the approval request logs; never matched against a reply.
    const char *reasonCode() const;

    friend constexpr bool operator==(const LegacyAudioApprovalServiceError &a,
                                     const LegacyAudioApprovalServiceError &b)
    {
        return a.kind == b.kind && (a.kind != Kind::serviceDisabled || a.blocker == b.blocker);
    }
};

} // namespace tavlin
