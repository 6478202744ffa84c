/*
 * Turns conflict codes into wire text and back, and hashes constraints and codes for use as keys.
 * Both hashes mix kind and text, the same fields the defaulted equality compares, so equal values
 * hash alike.
 */
#include "content/ScenarioPreview.h"

#include <QHashFunctions>

namespace tavlin {

size_t qHash(const ScenarioPreviewConstraint &constraint, size_t seed) noexcept
{
    return qHashMulti(seed, int(constraint.kind), constraint.text);
}

ScenarioPreviewConflictCode ScenarioPreviewConflictCode::fromWireText(const QString &text)
{
    // Finds the code by comparing each known kind's wireText, so the texts are spelled out only
    // there. A new kind must join this list too, or its text comes back as unrecognized.
    for (const Kind kind : {Kind::insufficientUsableAudio, Kind::missingMustEvent,
                            Kind::incompatibleMustEvents, Kind::emptySpeakerPool}) {
        if (of(kind).wireText() == text)
            return of(kind);
    }
    return unrecognized(text);
}

QString ScenarioPreviewConflictCode::wireText() const
{
    switch (kind) {
    case Kind::insufficientUsableAudio:
        return QStringLiteral("insufficient_usable_audio");
    case Kind::missingMustEvent:
        return QStringLiteral("missing_must_event");
    case Kind::incompatibleMustEvents:
        return QStringLiteral("incompatible_must_events");
    case Kind::emptySpeakerPool:
        return QStringLiteral("empty_speaker_pool");
    case Kind::unrecognized:
        return text;
    }
    return text;
}

size_t qHash(const ScenarioPreviewConflictCode &code, size_t seed) noexcept
{
    return qHashMulti(seed, int(code.kind), code.text);
}

} // namespace tavlin
