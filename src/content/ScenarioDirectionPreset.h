#pragma once

#include "content/ScenarioPreferences.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace tavlin {

// One narrative direction offered for a project type. The texts are the English source texts;
// backendDirection is sent to the service in English whatever the interface language.
struct ScenarioDirectionPreset
{
    QString id; // kebab-case, unique within its project type only ("free-form" is in every type)
    QString title;
    QString description;
    QString bestFor;
    QString risk;
    QString backendDirection;
    ScenarioDirectionArchetype archetype = ScenarioDirectionArchetype::flat;

    bool operator==(const ScenarioDirectionPreset &) const = default;

    // The type's four presets in their fixed order; the first is the fallback of a draft whose
    // direction does not exist for its type.
    static const QList<ScenarioDirectionPreset> &presets(ScenarioProjectType type);

    // The preset of `type` whose id is exactly `id`; none when the type has no such direction.
    static std::optional<ScenarioDirectionPreset> preset(ScenarioProjectType type, QStringView id);
};

size_t qHash(const ScenarioDirectionPreset &preset, size_t seed = 0) noexcept;

} // namespace tavlin
