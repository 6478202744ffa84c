/*
 * Maps project types to their stored text and back, and steps through them in the order of
 * allAudioProjectTypes.
 */
#include "api/AudioProjectType.h"

#include <algorithm>

namespace tavlin {

QString rawValue(AudioProjectType type)
{
    switch (type) {
    case AudioProjectType::wedding:
        return QStringLiteral("wedding");
    case AudioProjectType::celebration:
        return QStringLiteral("celebration");
    case AudioProjectType::event:
        return QStringLiteral("event");
    case AudioProjectType::documentary:
        return QStringLiteral("documentary");
    case AudioProjectType::commercial:
        return QStringLiteral("commercial");
    case AudioProjectType::creator:
        return QStringLiteral("creator");
    }
    return {};
}

// Compares against rawValue for each type, so the spelling lives in one place.
std::optional<AudioProjectType> audioProjectType(QStringView text)
{
    for (const AudioProjectType type : allAudioProjectTypes) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

std::optional<AudioProjectType> nextProjectType(AudioProjectType type)
{
    const auto *found = std::find(allAudioProjectTypes.begin(), allAudioProjectTypes.end(), type);
    // The first test must come first: found + 1 may only be formed when found is not the end.
    // commercial gives creator, and creator gives none.
    if (found == allAudioProjectTypes.end() || found + 1 == allAudioProjectTypes.end())
        return std::nullopt;
    return *(found + 1);
}

} // namespace tavlin
