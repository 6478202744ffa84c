/*
 * Holds the fixed approval texts, chosen at construction, together with message(), which words a
 * later error in the same language.
 */
#pragma once

#include "api/operations/LegacyAudioApprovalServiceError.h"

#include <QString>

namespace tavlin {

// The approval panel's texts in one language.
struct LegacyAudioApprovalCopy
{
    QString title;
    QString explanation;
    QString versionedFact;
    QString unchangedFact;
    QString approveAction;
    QString refreshAction;
    QString checking;
    QString approving;
    QString approved;
    // Kept for message(); changing it afterwards does not reword the texts above.
    bool isRussian = false;

    explicit LegacyAudioApprovalCopy(bool isRussian);

    QString message(const LegacyAudioApprovalServiceError &error) const;

    bool operator==(const LegacyAudioApprovalCopy &) const = default;
};

} // namespace tavlin
