/*
 * Turns failures of the event stream protocol into a category with an event kind, and that
 * category into the failure the user sees. A broken contract enters through fromStreamError, which
 * narrows the stream error to one of four categories; shownFailure then picks a failure from the
 * category alone. Beside that path, rawValue gives the text of a category or kind, and the two
 * FromRawValue lookups go back from text over the arrays below. The functions keep no state, so
 * they can be called in any order.
 */
#include "content/ScenarioGenerationEventError.h"
#include "core/RawValues.h"

#include <array>

namespace tavlin {

namespace {

// The lookup by text gets its candidates from this array alone. A category added to the enum but
// not here would still be written by rawValue, yet its text could not be read back, and no
// compiler check ties the two together.
constexpr std::array allCategories{
    ScenarioGenerationEventErrorCategory::malformedEvent,
    ScenarioGenerationEventErrorCategory::eventAfterTerminal,
    ScenarioGenerationEventErrorCategory::missingTerminal,
    ScenarioGenerationEventErrorCategory::identityMismatch,
    ScenarioGenerationEventErrorCategory::handshakeTransportFailure,
    ScenarioGenerationEventErrorCategory::transportInterruption,
    ScenarioGenerationEventErrorCategory::generationInProgress,
    ScenarioGenerationEventErrorCategory::generationHorizonExpired,
};

// Holds stream and continuation as well, so their texts can be read back although they name no
// event. The same upkeep applies as for allCategories.
constexpr std::array allKinds{
    ScenarioGenerationEventKind::heartbeat,    ScenarioGenerationEventKind::preparing,
    ScenarioGenerationEventKind::poolWarning,  ScenarioGenerationEventKind::phase,
    ScenarioGenerationEventKind::thinking,     ScenarioGenerationEventKind::chunk,
    ScenarioGenerationEventKind::beat,         ScenarioGenerationEventKind::storyPlan,
    ScenarioGenerationEventKind::parsing,      ScenarioGenerationEventKind::retrying,
    ScenarioGenerationEventKind::done,         ScenarioGenerationEventKind::error,
    ScenarioGenerationEventKind::unknown,      ScenarioGenerationEventKind::stream,
    ScenarioGenerationEventKind::continuation,
};

} // namespace

// Keeps all ten stream errors apart, while fromStreamError folds seven of them into
// malformedEvent. Take the name from the stream error before converting it if the detail matters:
// lineTooLarge cannot be recovered from the resulting category.
QLatin1StringView caseName(ScenarioEventStreamError error)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point here
    // when a case is added.
    switch (error) {
    case ScenarioEventStreamError::invalidContract:
        return QLatin1StringView("invalidContract");
    case ScenarioEventStreamError::invalidResponse:
        return QLatin1StringView("invalidResponse");
    case ScenarioEventStreamError::identityMismatch:
        return QLatin1StringView("identityMismatch");
    case ScenarioEventStreamError::malformedUTF8:
        return QLatin1StringView("malformedUTF8");
    case ScenarioEventStreamError::malformedEvent:
        return QLatin1StringView("malformedEvent");
    case ScenarioEventStreamError::lineTooLarge:
        return QLatin1StringView("lineTooLarge");
    case ScenarioEventStreamError::eventTooLarge:
        return QLatin1StringView("eventTooLarge");
    case ScenarioEventStreamError::totalTooLarge:
        return QLatin1StringView("totalTooLarge");
    case ScenarioEventStreamError::eventAfterTerminal:
        return QLatin1StringView("eventAfterTerminal");
    case ScenarioEventStreamError::missingTerminal:
        return QLatin1StringView("missingTerminal");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QLatin1StringView("malformedEvent");
}

// The returned view points at a string literal, so it stays valid for the whole program and needs
// no owner. Changing a text here changes what is logged and what can be read back.
QLatin1StringView rawValue(ScenarioGenerationEventErrorCategory category)
{
    using C = ScenarioGenerationEventErrorCategory;
    switch (category) {
    case C::malformedEvent:
        return QLatin1StringView("malformedEvent");
    case C::eventAfterTerminal:
        return QLatin1StringView("eventAfterTerminal");
    case C::missingTerminal:
        return QLatin1StringView("missingTerminal");
    case C::identityMismatch:
        return QLatin1StringView("identityMismatch");
    case C::handshakeTransportFailure:
        return QLatin1StringView("handshakeTransportFailure");
    case C::transportInterruption:
        return QLatin1StringView("transportInterruption");
    case C::generationInProgress:
        return QLatin1StringView("generationInProgress");
    case C::generationHorizonExpired:
        return QLatin1StringView("generationHorizonExpired");
    }
    // An out-of-range value reads like a real malformedEvent, which is also the default category
    // of the error struct.
    return QLatin1StringView("malformedEvent");
}

QLatin1StringView rawValue(ScenarioGenerationEventKind kind)
{
    using K = ScenarioGenerationEventKind;
    switch (kind) {
    case K::heartbeat:
        return QLatin1StringView("heartbeat");
    case K::preparing:
        return QLatin1StringView("preparing");
    case K::poolWarning:
        return QLatin1StringView("poolWarning");
    case K::phase:
        return QLatin1StringView("phase");
    case K::thinking:
        return QLatin1StringView("thinking");
    case K::chunk:
        return QLatin1StringView("chunk");
    case K::beat:
        return QLatin1StringView("beat");
    case K::storyPlan:
        return QLatin1StringView("storyPlan");
    case K::parsing:
        return QLatin1StringView("parsing");
    case K::retrying:
        return QLatin1StringView("retrying");
    case K::done:
        return QLatin1StringView("done");
    case K::error:
        return QLatin1StringView("error");
    case K::unknown:
        return QLatin1StringView("unknown");
    case K::stream:
        return QLatin1StringView("stream");
    case K::continuation:
        return QLatin1StringView("continuation");
    }
    // The same text as the unknown case, so the output does not tell an out-of-range value from a
    // kind set to unknown.
    return QLatin1StringView("unknown");
}

std::optional<ScenarioGenerationEventErrorCategory>
scenarioGenerationEventErrorCategoryFromRawValue(QStringView text)
{
    return caseWithRawValue(allCategories, text);
}

std::optional<ScenarioGenerationEventKind> scenarioGenerationEventKindFromRawValue(QStringView text)
{
    // The text "unknown" gives the unknown kind, while a text that matches no case gives none; a
    // caller wanting one result for both has to merge them itself.
    return caseWithRawValue(allKinds, text);
}

// Chooses the category and, with it, whether the stream as a whole or its identity is at fault. No
// stream error leads to the transport, in-progress or horizon categories; those have to be set
// elsewhere.
ScenarioGenerationEventError ScenarioGenerationEventError::fromStreamError(ScenarioEventStreamError error)
{
    using C = ScenarioGenerationEventErrorCategory;
    using K = ScenarioGenerationEventKind;
    switch (error) {
    case ScenarioEventStreamError::identityMismatch:
        // The one result with the continuation kind, since the mismatch concerns which generation
        // the stream belongs to; the other results blame the stream.
        return {C::identityMismatch, K::continuation, {}, {}};
    case ScenarioEventStreamError::eventAfterTerminal:
        return {C::eventAfterTerminal, K::stream, {}, {}};
    case ScenarioEventStreamError::missingTerminal:
        return {C::missingTerminal, K::stream, {}, {}};
    case ScenarioEventStreamError::invalidContract:
    case ScenarioEventStreamError::invalidResponse:
    case ScenarioEventStreamError::malformedUTF8:
    case ScenarioEventStreamError::malformedEvent:
    case ScenarioEventStreamError::lineTooLarge:
    case ScenarioEventStreamError::eventTooLarge:
    case ScenarioEventStreamError::totalTooLarge:
        break;
    }
    // Shared exit of the seven cases that break above, and of any out-of-range value. For example,
    // totalTooLarge becomes malformedEvent with kind stream, which shownFailure then reports as
    // incompatibleResponse.
    return {C::malformedEvent, K::stream, {}, {}};
}

// Reads neither the event kind nor the horizon fields, so two errors of one category always show
// the same failure. All three possible results are kinds for which allowsRetry answers true.
ScenarioGenerationFailure ScenarioGenerationEventError::shownFailure() const
{
    switch (category) {
    case ScenarioGenerationEventErrorCategory::handshakeTransportFailure:
        return ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::connection);
    case ScenarioGenerationEventErrorCategory::generationHorizonExpired:
        return ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::unavailable);
    // Takes the six remaining categories, transportInterruption and generationInProgress among
    // them. Because of this default, a new category becomes incompatibleResponse without a
    // compiler warning.
    default:
        return ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::incompatibleResponse);
    }
}

} // namespace tavlin
