#pragma once

#include "api/operations/LegacyAudioApprovalContext.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "api/operations/ScenarioGenerationServiceBlocker.h"

#include <variant>

namespace tavlin {

// What a review found: approval is needed (with what it rests on), already done, or switched
// off by the service. notApplicable is for the approval flow; the review never returns it.
struct LegacyAudioApprovalReview
{
    struct Required
    {
        LegacyAudioApprovalContext context;
        bool operator==(const Required &) const = default;
    };
    struct AlreadyApproved
    {
        ScenarioGenerationPins pins;
        bool operator==(const AlreadyApproved &) const = default;
    };
    struct ServiceDisabled
    {
        ScenarioGenerationServiceBlocker blocker;
        bool operator==(const ServiceDisabled &) const = default;
    };
    struct NotApplicable
    {
        bool operator==(const NotApplicable &) const = default;
    };

    std::variant<Required, AlreadyApproved, ServiceDisabled, NotApplicable> value;

    template<class Case> const Case *get() const { return std::get_if<Case>(&value); }

    bool operator==(const LegacyAudioApprovalReview &) const = default;
};

} // namespace tavlin
