/*
 * Sorts errors from different sources into one set of failure kinds, then answers from the kind
 * alone what to say and whether a retry may be offered. API errors, stream errors and downstream
 * codes each have their own entry, and all of them build the result through of, so its payload is
 * empty. Separately, the range constraints and problems are converted to and from their wire
 * codes. Nothing here reads the payload of a failure.
 */
#include "content/ScenarioGenerationFailure.h"
#include "core/RawValues.h"

namespace tavlin {

namespace {

// Returns a pointer to a null-terminated literal with static lifetime; message relies on the
// terminator because it passes no length.
const char16_t *englishTextOf(ScenarioGenerationFailure::Kind kind)
{
    using Kind = ScenarioGenerationFailure::Kind;
    switch (kind) {
    case Kind::rangeRequirementsConflict:
        return u"The selected requirements conflict. Review the plan and settings.";
    case Kind::rangeInsufficientMaterial:
        return u"There is not enough usable speech. Add material or adjust the settings.";
    case Kind::rangeGenerationInvalid:
        return u"A valid story could not be assembled. Review the plan and settings.";
    case Kind::invalidRequest:
        return u"The scenario settings are no longer valid. Preview again.";
    case Kind::conflict:
        return u"The scenario could not satisfy the selected constraints.";
    case Kind::unavailable:
        return u"Scenario generation is temporarily unavailable. Try again.";
    case Kind::connection:
        return u"Tavlin could not reach the scenario service. Check the connection and retry.";
    case Kind::incompatibleResponse:
        return u"The scenario service response is not compatible with this app build.";
    case Kind::authorization:
        return u"Your session cannot create a scenario. Sign in again and retry.";
    case Kind::modelCallFailed:
        return u"The generation service could not complete the request. Try again later.";
    case Kind::publicationFailed:
        return u"The story could not be saved. Refresh the versions before starting a new generation.";
    case Kind::generationFailed:
        return u"The story could not be generated. Review the settings before starting again.";
    }
    // An out-of-range kind borrows the text of unavailable. The call goes one level deep only
    // because that kind has its own case above; without it, the recursion would not end.
    return englishTextOf(Kind::unavailable);
}

} // namespace

// The codes are spelled apart from the enumerators, as in requiredLineRemoved and
// "required_line_removed", so renaming an enumerator leaves the wire format alone, while editing a
// literal changes it.
QLatin1StringView rawValue(ScenarioRangeConstraint constraint)
{
    switch (constraint) {
    case ScenarioRangeConstraint::requiredLineRemoved:
        return QLatin1StringView("required_line_removed");
    case ScenarioRangeConstraint::requiredSpeakerAbsent:
        return QLatin1StringView("required_speaker_absent");
    case ScenarioRangeConstraint::requiredSpeechExceedsLength:
        return QLatin1StringView("required_speech_exceeds_length");
    case ScenarioRangeConstraint::singleExcerptRequired:
        return QLatin1StringView("single_excerpt_required");
    case ScenarioRangeConstraint::planOrderAgainstChronology:
        return QLatin1StringView("plan_order_against_chronology");
    case ScenarioRangeConstraint::other:
        return QLatin1StringView("other");
    }
    return QLatin1StringView("other");
}

// A new problem needs a case here and an entry in allScenarioRangeProblems; with only the first,
// it could be written but not read back.
QLatin1StringView rawValue(ScenarioRangeProblem problem)
{
    switch (problem) {
    case ScenarioRangeProblem::answerNotObject:
        return QLatin1StringView("answer_not_object");
    case ScenarioRangeProblem::beatsNotList:
        return QLatin1StringView("beats_not_list");
    case ScenarioRangeProblem::excerptMalformed:
        return QLatin1StringView("excerpt_malformed");
    case ScenarioRangeProblem::excerptReversed:
        return QLatin1StringView("excerpt_reversed");
    case ScenarioRangeProblem::excerptOutOfTranscript:
        return QLatin1StringView("excerpt_out_of_transcript");
    case ScenarioRangeProblem::excerptSpansRemoved:
        return QLatin1StringView("excerpt_spans_removed");
    case ScenarioRangeProblem::excerptReusesLines:
        return QLatin1StringView("excerpt_reuses_lines");
    case ScenarioRangeProblem::lengthOutOfBand:
        return QLatin1StringView("length_out_of_band");
    case ScenarioRangeProblem::planItemUncovered:
        return QLatin1StringView("plan_item_uncovered");
    case ScenarioRangeProblem::requiredMomentMissing:
        return QLatin1StringView("required_moment_missing");
    case ScenarioRangeProblem::openingMismatch:
        return QLatin1StringView("opening_mismatch");
    case ScenarioRangeProblem::endingMismatch:
        return QLatin1StringView("ending_mismatch");
    case ScenarioRangeProblem::requiredSpeakerMissing:
        return QLatin1StringView("required_speaker_missing");
    case ScenarioRangeProblem::chronologicalOrder:
        return QLatin1StringView("chronological_order");
    case ScenarioRangeProblem::planOpeningMismatch:
        return QLatin1StringView("plan_opening_mismatch");
    case ScenarioRangeProblem::planDestinationMismatch:
        return QLatin1StringView("plan_destination_mismatch");
    case ScenarioRangeProblem::planOrderViolated:
        return QLatin1StringView("plan_order_violated");
    case ScenarioRangeProblem::other:
        return QLatin1StringView("other");
    }
    // An out-of-range value is written as "other" and would therefore read back as a different
    // value, the real other case.
    return QLatin1StringView("other");
}

std::optional<ScenarioRangeConstraint> scenarioRangeConstraintFromRawValue(QStringView text)
{
    // Only the text "other" yields the other case. An unrecognised code yields none, leaving the
    // caller to drop it or to replace it with other.
    return caseWithRawValue(allScenarioRangeConstraints, text);
}

std::optional<ScenarioRangeProblem> scenarioRangeProblemFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioRangeProblems, text);
}

// Compares the whole text, so the shared beginning of the two pin codes causes no mix-up: the
// "required" one blames the request, the "unavailable" one the service. Each kind returned here
// allows a retry.
std::optional<ScenarioGenerationFailure> ScenarioGenerationFailure::fromDownstreamCode(QStringView code)
{
    if (code == u"CONSTRAINTS_EMPTY_POOL")
        return of(Kind::conflict);
    if (code == u"downstream_audio_pins_required")
        return of(Kind::invalidRequest);
    if (code == u"downstream_audio_pins_unavailable")
        return of(Kind::unavailable);
    // None means that the code says nothing about the kind, not that there was no failure; the
    // caller has to choose one.
    return std::nullopt;
}

// Several API errors share a kind, so the result no longer tells, for instance, unauthorized from
// forbidden. The status code is read for httpStatus alone.
ScenarioGenerationFailure ScenarioGenerationFailure::fromError(const APIError &error)
{
    switch (error.kind) {
    case APIError::Kind::unauthorized:
    case APIError::Kind::forbidden:
        return of(Kind::authorization);
    case APIError::Kind::rateLimited:
        // Shares its kind with the 5xx statuses below, so both show the same message.
        return of(Kind::unavailable);
    case APIError::Kind::validation:
        return of(Kind::invalidRequest);
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return of(Kind::incompatibleResponse);
    case APIError::Kind::transport:
        return of(Kind::connection);
    // Statuses are split in three: 404 blames the request, 500 to 599 the service, and the rest
    // counts as an answer this app cannot use. So 503 gives unavailable, while 409 and 600 give
    // incompatibleResponse.
    case APIError::Kind::httpStatus:
        if (error.statusCode == 404)
            return of(Kind::invalidRequest);
        if (error.statusCode >= 500 && error.statusCode <= 599)
            return of(Kind::unavailable);
        return of(Kind::incompatibleResponse);
    }
    // Only an out-of-range error kind gets here; it ends up the same as fromOtherError.
    return of(Kind::unavailable);
}

// Ignores which stream error it was. The longer way through fromStreamError and shownFailure ends
// in the same kind for all ten errors, so a change to one path should be matched in the other.
ScenarioGenerationFailure ScenarioGenerationFailure::fromError(ScenarioEventStreamError)
{
    return of(Kind::incompatibleResponse);
}

// Depends on the kind only, so a range failure refuses a retry even with an empty payload. Note
// that modelCallFailed allows one while generationFailed and publicationFailed do not.
bool ScenarioGenerationFailure::allowsRetry() const
{
    switch (kind) {
    case Kind::rangeRequirementsConflict:
    case Kind::rangeInsufficientMaterial:
    case Kind::rangeGenerationInvalid:
    case Kind::publicationFailed:
    case Kind::generationFailed:
        return false;
    case Kind::invalidRequest:
    case Kind::conflict:
    case Kind::unavailable:
    case Kind::connection:
    case Kind::incompatibleResponse:
    case Kind::authorization:
    case Kind::modelCallFailed:
        return true;
    }
    // An out-of-range kind may be retried, in line with message, which treats it as unavailable.
    return true;
}

QString ScenarioGenerationFailure::message() const
{
    // Copies the literal into a QString of its own.
    return QString::fromUtf16(englishTextOf(kind));
}

} // namespace tavlin
