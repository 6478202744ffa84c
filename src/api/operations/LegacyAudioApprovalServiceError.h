#pragma once

#include "api/Locale.h"
#include "api/operations/ScenarioGenerationServiceBlocker.h"

#include <QString>

namespace tavlin {

// A refusal of the legacy-audio approval, worded for the user. Only serviceDisabled carries a
// blocker.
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

    QString userText(Locale locale) const;

    friend constexpr bool operator==(const LegacyAudioApprovalServiceError &a,
                                     const LegacyAudioApprovalServiceError &b)
    {
        return a.kind == b.kind && (a.kind != Kind::serviceDisabled || a.blocker == b.blocker);
    }
};

// The approval panel's texts for each refusal and each switched-off capability.
struct LegacyAudioApprovalCopy
{
    static QString text(const LegacyAudioApprovalServiceError &error, Locale locale);
    static QString text(ScenarioGenerationServiceBlocker blocker, Locale locale);
};

} // namespace tavlin
