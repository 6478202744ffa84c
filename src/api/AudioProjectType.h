#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// The kind of a project; its raw value is what the service stores as "project_type".
enum class AudioProjectType { wedding, celebration, event, documentary, commercial, creator };

inline constexpr std::array<AudioProjectType, 6> allAudioProjectTypes{
    AudioProjectType::wedding,     AudioProjectType::celebration, AudioProjectType::event,
    AudioProjectType::documentary, AudioProjectType::commercial,  AudioProjectType::creator};

QString rawValue(AudioProjectType type);
// Exact, case-sensitive match; none for any other text.
std::optional<AudioProjectType> audioProjectType(QStringView rawValue);
// The type after `type` in declared order; none after the last.
std::optional<AudioProjectType> nextProjectType(AudioProjectType type);

} // namespace tavlin
