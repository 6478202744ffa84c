#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioStoryDetail.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

// The chips beside a beat's quote on its card: the role and tag words the card knows, in lower
// case, and the warnings; the presentation words them.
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

    static AudioBeatCardMetadata make(const AudioStoryBeat &beat);
    static QList<Warning> allWarnings();
};

QString rawValue(AudioBeatCardMetadata::Emotion emotion);
QString rawValue(AudioBeatCardMetadata::Warning warning);
std::optional<AudioBeatCardMetadata::Emotion> beatCardEmotionFromRawValue(const QString &text);
std::optional<AudioBeatCardMetadata::Warning> beatCardWarningFromRawValue(const QString &text);

// Whether a card shows the role word, any case.
bool isBeatCardRoleWord(const QString &word);
// Every role and tag word a card shows, sorted.
QStringList beatCardRoleWords();
QStringList beatCardTagWords();

// The rationale without surrounding white space; none when nothing remains.
std::optional<QString> rationaleText(const AudioStoryBeat &beat);

// Beat id -> the plan role word ("opening", "body", "destination") that the beat fulfils. Empty
// unless the plan belongs to this story version and has schema 1.
QHash<QUuid, QString> planRoles(const std::optional<GeneratedAPI::StoryPlanResponse> &plan,
                                const AudioStoryDetail &story);

} // namespace tavlin
