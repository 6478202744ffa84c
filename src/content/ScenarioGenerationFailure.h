#pragma once

#include "api/APIError.h"
#include "api/Locale.h"
#include "content/ScenarioEventStreamError.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace tavlin {

// Why a range request's requirements contradict each other; raw values are the wire codes.
enum class ScenarioRangeConstraint {
    requiredLineRemoved,
    requiredSpeakerAbsent,
    requiredSpeechExceedsLength,
    singleExcerptRequired,
    planOrderAgainstChronology,
    other,
};

// Why a generated range answer was rejected; raw values are the wire codes.
enum class ScenarioRangeProblem {
    answerNotObject,
    beatsNotList,
    excerptMalformed,
    excerptReversed,
    excerptOutOfTranscript,
    excerptSpansRemoved,
    excerptReusesLines,
    lengthOutOfBand,
    planItemUncovered,
    requiredMomentMissing,
    openingMismatch,
    endingMismatch,
    requiredSpeakerMissing,
    chronologicalOrder,
    planOpeningMismatch,
    planDestinationMismatch,
    planOrderViolated,
    other,
};

inline constexpr std::array allScenarioRangeConstraints{
    ScenarioRangeConstraint::requiredLineRemoved,         ScenarioRangeConstraint::requiredSpeakerAbsent,
    ScenarioRangeConstraint::requiredSpeechExceedsLength, ScenarioRangeConstraint::singleExcerptRequired,
    ScenarioRangeConstraint::planOrderAgainstChronology,  ScenarioRangeConstraint::other,
};

inline constexpr std::array allScenarioRangeProblems{
    ScenarioRangeProblem::answerNotObject,        ScenarioRangeProblem::beatsNotList,
    ScenarioRangeProblem::excerptMalformed,       ScenarioRangeProblem::excerptReversed,
    ScenarioRangeProblem::excerptOutOfTranscript, ScenarioRangeProblem::excerptSpansRemoved,
    ScenarioRangeProblem::excerptReusesLines,     ScenarioRangeProblem::lengthOutOfBand,
    ScenarioRangeProblem::planItemUncovered,      ScenarioRangeProblem::requiredMomentMissing,
    ScenarioRangeProblem::openingMismatch,        ScenarioRangeProblem::endingMismatch,
    ScenarioRangeProblem::requiredSpeakerMissing, ScenarioRangeProblem::chronologicalOrder,
    ScenarioRangeProblem::planOpeningMismatch,    ScenarioRangeProblem::planDestinationMismatch,
    ScenarioRangeProblem::planOrderViolated,      ScenarioRangeProblem::other,
};

QLatin1StringView rawValue(ScenarioRangeConstraint constraint);
QLatin1StringView rawValue(ScenarioRangeProblem problem);
// Exact, case-sensitive match of a wire code; none for any other text.
std::optional<ScenarioRangeConstraint> scenarioRangeConstraintFromRawValue(QStringView text);
std::optional<ScenarioRangeProblem> scenarioRangeProblemFromRawValue(QStringView text);

// The service's verdict on a generation. Only the three range cases carry a payload; the
// factories leave every other case's payload empty, so equality is case plus payload.
struct ScenarioGenerationFailure
{
    enum class Kind {
        rangeRequirementsConflict,
        rangeInsufficientMaterial,
        rangeGenerationInvalid,
        invalidRequest,
        conflict,
        unavailable,
        connection,
        incompatibleResponse,
        authorization,
        modelCallFailed,
        publicationFailed,
        generationFailed,
    };

    Kind kind = Kind::unavailable;
    QList<ScenarioRangeConstraint> constraints; // rangeRequirementsConflict
    std::optional<double> availableSeconds;     // rangeInsufficientMaterial
    std::optional<double> requestedSeconds;     // rangeInsufficientMaterial
    QList<ScenarioRangeProblem> problems;       // rangeGenerationInvalid

    bool operator==(const ScenarioGenerationFailure &) const = default;

    static ScenarioGenerationFailure of(Kind kind) { return {kind, {}, {}, {}, {}}; }
    static ScenarioGenerationFailure rangeRequirementsConflict(QList<ScenarioRangeConstraint> constraints)
    {
        return {Kind::rangeRequirementsConflict, std::move(constraints), {}, {}, {}};
    }
    static ScenarioGenerationFailure rangeInsufficientMaterial(std::optional<double> availableSeconds,
                                                               std::optional<double> requestedSeconds)
    {
        return {Kind::rangeInsufficientMaterial, {}, availableSeconds, requestedSeconds, {}};
    }
    static ScenarioGenerationFailure rangeGenerationInvalid(QList<ScenarioRangeProblem> problems)
    {
        return {Kind::rangeGenerationInvalid, {}, {}, {}, std::move(problems)};
    }

    // The failure a downstream code of an "error" event names: "CONSTRAINTS_EMPTY_POOL",
    // "downstream_audio_pins_required" or "downstream_audio_pins_unavailable", exact and
    // case-sensitive; none for any other text.
    static std::optional<ScenarioGenerationFailure> fromDownstreamCode(QStringView code);

    // The general mapping of errors that are not already a failure, an event error or a
    // cancellation. Any other error is unavailable.
    static ScenarioGenerationFailure fromError(const APIError &error);
    static ScenarioGenerationFailure fromError(ScenarioEventStreamError error);
    static ScenarioGenerationFailure fromOtherError() { return of(Kind::unavailable); }

    // Whether the composer may offer a retry of the same request after this failure.
    bool allowsRetry() const;

    // One fixed English text per case, whatever the payload, for the logs and the model's message;
    // the presentation words each case in the interface language itself.
    QString message() const;
};

} // namespace tavlin
