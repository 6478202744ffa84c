#pragma once

#include "api/operations/JobRunStatus.h"

#include <QString>

#include <optional>

namespace tavlin {

// What the application keeps of a file's latest processing job. The texts are as the service
// sent them; whoever shows them passes them through the server-text guard first.
struct AudioProcessingSnapshot
{
    JobRunStatus status;
    std::optional<QString> currentStep;
    std::optional<QString> error;

    friend bool operator==(const AudioProcessingSnapshot &a, const AudioProcessingSnapshot &b)
    {
        return a.status == b.status && canonicallyEqual(a.currentStep, b.currentStep) &&
               canonicallyEqual(a.error, b.error);
    }
};

} // namespace tavlin
