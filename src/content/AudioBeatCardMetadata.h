#pragma once

#include "api/GeneratedAPIPlans.h"
#include "api/Locale.h"
#include "content/AudioStoryDetail.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The chips beside a beat's quote on its card, in the user's language.
struct AudioBeatCardMetadata
{
    enum class Emotion { high, medium, low };
    // Listed in the order the chips show them.
    enum class Warning { text, speaker, timing };

    std::optional<Emotion> emotion;
    std::optional<QString> role;
    QList<QString> tags; // at most three
    QList<Warning> warnings;

    bool operator==(const AudioBeatCardMetadata &) const = default;

    static AudioBeatCardMetadata make(const AudioStoryBeat &beat, Locale locale);
    static QList<Warning> allWarnings();
};

QString rawValue(AudioBeatCardMetadata::Emotion emotion);
QString rawValue(AudioBeatCardMetadata::Warning warning);
std::optional<AudioBeatCardMetadata::Emotion> beatCardEmotionFromRawValue(const QString &text);
std::optional<AudioBeatCardMetadata::Warning> beatCardWarningFromRawValue(const QString &text);

QString warningLabel(AudioBeatCardMetadata::Warning warning, Locale locale);

// The label of a beat's role word ("development": "Development"), any case; none for a word the
// service does not send.
std::optional<QString> beatRoleLabel(const QString &word, Locale locale);

// The rationale without surrounding white space; none when nothing remains.
std::optional<QString> rationaleText(const AudioStoryBeat &beat);

// Beat id -> the plan role word ("opening", "body", "destination") that the beat fulfils. Empty
// unless the plan belongs to this story version and has schema 1.
QHash<QUuid, QString> planRoles(const std::optional<GeneratedAPI::StoryPlanResponse> &plan,
                                const AudioStoryDetail &story);

QString planLabel(const QString &role, Locale locale);

} // namespace tavlin
