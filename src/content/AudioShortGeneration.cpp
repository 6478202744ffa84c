/*
 * Decodes the service's raw Short candidates and checks a generation request before it is used.
 * candidates() runs decode over the raw list and drops what has no text. validate() decodes the
 * owner's raw list again through the same path and looks for the selected candidate in it, so a
 * change to the decoding rules also changes which selections are accepted.
 */
#include "content/AudioShortGeneration.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

std::optional<QString> shortStringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (const QString *text = found->second.asString())
        return *text;
    return std::nullopt;
}

// Whole seconds, halves away from zero, kept within the Short's bounds; anything but a finite
// number means the default.
qint64 roundedDuration(const JSONValue::Object &object)
{
    double seconds = double(AudioShortCandidate::defaultDuration);
    const auto found = object.find(QStringLiteral("estimated_duration_seconds"));
    if (found != object.end()) {
        if (const std::optional<double> number = found->second.asNumber(); number && std::isfinite(*number))
            seconds = *number;
    }
    // A value of 29.5 becomes 30 before the bounds are applied.
    const double rounded = std::round(seconds);
    if (!(rounded >= double(AudioShortCandidate::minimumDuration)))
        return AudioShortCandidate::minimumDuration;
    // The upper bound is applied while the value is still a double, because converting something
    // like 1e300 to qint64 would be undefined.
    return qint64(std::min(rounded, double(AudioShortCandidate::maximumDuration)));
}

} // namespace

std::optional<AudioShortCandidate> AudioShortCandidate::decode(qint64 id, const JSONValue &json)
{
    const JSONValue::Object *object = json.asObject();
    if (!object)
        return std::nullopt;
    const std::optional<QString> text = shortStringMember(*object, QStringLiteral("text"));
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    AudioShortCandidate candidate;
    candidate.id = id;
    candidate.text = std::move(trimmed);
    // Unlike the text, these three are kept as sent, so they may be blank or carry outer spaces.
    candidate.category = shortStringMember(*object, QStringLiteral("category"));
    candidate.reason = shortStringMember(*object, QStringLiteral("reason"));
    candidate.speaker = shortStringMember(*object, QStringLiteral("speaker"));
    candidate.suggestedDuration = roundedDuration(*object);
    return candidate;
}

QList<AudioShortCandidate> AudioShortCandidate::candidates(const QList<JSONValue> &raw)
{
    QList<AudioShortCandidate> decoded;
    for (qsizetype index = 0; index < raw.size(); ++index) {
        // The identifier is the position in the raw list, not in the result: if element 0 is
        // dropped, the first candidate has id 1. Dropped elements therefore do not shift the
        // identifiers of the others.
        if (std::optional<AudioShortCandidate> candidate = decode(qint64(index), raw[index]))
            decoded.append(std::move(*candidate));
    }
    return decoded;
}

std::expected<void, APIError> AudioShortGenerationRequest::validate() const
{
    if (durationSeconds < AudioShortCandidate::minimumDuration ||
        durationSeconds > AudioShortCandidate::maximumDuration)
        return std::unexpected(APIError::validation);
    if (selection.owner.generationPins.projectTranscriptRevision < 0)
        return std::unexpected(APIError::validation);
    // The selection must equal a freshly decoded candidate, so one whose raw entry has since
    // changed is refused.
    if (!AudioShortCandidate::candidates(selection.owner.candidates).contains(selection.candidate))
        return std::unexpected(APIError::validation);
    // Only speakers of the selection can be excluded; an empty exclusion list passes.
    for (const QString &speaker : excludedSpeakers) {
        if (!selection.speakers.contains(speaker))
            return std::unexpected(APIError::validation);
    }
    // The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two. An absent
    // direction passes.
    if (direction && direction->toUtf8().size() > maximumDirectionBytes)
        return std::unexpected(APIError::validation);
    return {};
}

} // namespace tavlin
