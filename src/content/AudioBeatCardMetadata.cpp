/*
 * Turns a story beat into the few words and warnings its card shows, and matches the items of a
 * story plan to beats by time. Service words pass through fixed sets, so an unknown word is
 * dropped instead of reaching the card. Numbers count only when they are finite fractions from 0
 * to 1, and spans only when finite and in order. The functions keep no state apart from the two
 * constant word sets, which are built on first use.
 */
#include "content/AudioBeatCardMetadata.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// The role and tag words the service sends that a card shows, as the service spells them in
// lower case.
const QSet<QString> &roleWords()
{
    // The sets hold lower-case words because knownWord lowers its input before the lookup; an
    // entry with a capital letter would never match.
    static const QSet<QString> words{
        QStringLiteral("hook"),          QStringLiteral("origin"),     QStringLiteral("character"),
        QStringLiteral("arc"),           QStringLiteral("vow"),        QStringLiteral("perspective"),
        QStringLiteral("climax"),        QStringLiteral("resolution"), QStringLiteral("celebration"),
        QStringLiteral("final"),         QStringLiteral("setup"),      QStringLiteral("development"),
        QStringLiteral("turning_point"), QStringLiteral("peak"),
    };
    return words;
}

const QSet<QString> &tagWords()
{
    static const QSet<QString> words{
        QStringLiteral("first_meeting"),      QStringLiteral("relationship_journey"),
        QStringLiteral("wedding_day"),        QStringLiteral("future_plans"),
        QStringLiteral("family_history"),     QStringLiteral("personal_reflection"),
        QStringLiteral("shared_memory"),      QStringLiteral("family_observation"),
        QStringLiteral("friend_perspective"), QStringLiteral("vow_promise"),
        QStringLiteral("building_tension"),   QStringLiteral("emotional_peak"),
        QStringLiteral("comic_relief"),       QStringLiteral("tender_moment"),
        QStringLiteral("dramatic_reveal"),    QStringLiteral("resolution"),
    };
    return words;
}

// The word in lower case when the set knows it, any case.
std::optional<QString> knownWord(const QSet<QString> &words, const std::optional<QString> &word)
{
    if (!word)
        return std::nullopt;
    QString lower = word->toLower();
    if (!words.contains(lower))
        return std::nullopt;
    return lower;
}

bool isUnitFraction(double value)
{
    return std::isfinite(value) && value >= 0 && value <= 1;
}

// A confidence counts only when it is a fraction; anything else says nothing about the beat.
bool isBelow(const std::optional<double> &confidence, double threshold)
{
    // A missing, NaN or out-of-range confidence gives false, so a warning needs a usable number
    // that is really below the threshold.
    return confidence && isUnitFraction(*confidence) && *confidence < threshold;
}

std::optional<AudioBeatCardMetadata::Emotion> emotionOf(const AudioStoryBeat &beat)
{
    using Emotion = AudioBeatCardMetadata::Emotion;
    // A tier word that is recognised wins over the score. An unknown one is not an error: the
    // score below decides instead.
    if (beat.emotionTier) {
        if (const auto tier = beatCardEmotionFromRawValue(beat.emotionTier->toLower()))
            return tier;
    }
    if (!beat.emotionalScore || !isUnitFraction(*beat.emotionalScore))
        return std::nullopt;
    const double score = *beat.emotionalScore;
    // Both limits are exclusive: 0.7 is still medium, 0.71 is high, and 0.4 is low.
    if (score > 0.7)
        return Emotion::high;
    if (score > 0.4)
        return Emotion::medium;
    return Emotion::low;
}

bool isOrderedSpan(double start, double end)
{
    return std::isfinite(start) && std::isfinite(end) && start <= end;
}

// The beat that an item's span falls on: the best score of at least one half (a point item
// scores 1 inside a beat, ends included); the earlier beat on equal scores.
std::optional<QUuid> beatForSpan(const QList<AudioStoryBeat> &beats, double start, double end)
{
    // For an item from 10 to 20, a beat from 0 to 14 overlaps by 4 and scores 0.4, so it is passed
    // over; a beat from 14 to 30 overlaps by 6, scores 0.6 and is taken.
    std::optional<QUuid> best;
    double bestScore = 0;
    for (const AudioStoryBeat &beat : beats) {
        if (!isOrderedSpan(beat.startTime, beat.endTime))
            continue;
        double score = 0;
        // A point item has no length, so it is handled apart from the division by end - start
        // below.
        if (end == start) {
            if (beat.startTime <= start && start <= beat.endTime)
                score = 1;
            else
                continue;
        } else {
            // The clamp to 0 keeps a beat that lies wholly outside the item from giving a negative
            // overlap.
            const double overlap =
                std::max(0.0, std::min(beat.endTime, end) - std::max(beat.startTime, start));
            score = overlap / (end - start);
            if (score < 0.5)
                continue;
        }
        // The strict comparison is what keeps the earlier beat on a tie, for example when two
        // touching beats each cover exactly half of the item.
        if (!best || score > bestScore) {
            best = beat.id;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

bool isBeatCardRoleWord(const QString &word)
{
    return knownWord(roleWords(), word).has_value();
}

QStringList beatCardRoleWords()
{
    QStringList words = roleWords().values();
    // QSet has no defined order, so the sort is what makes the result the same from run to run.
    words.sort();
    return words;
}

QStringList beatCardTagWords()
{
    QStringList words = tagWords().values();
    words.sort();
    return words;
}

AudioBeatCardMetadata AudioBeatCardMetadata::make(const AudioStoryBeat &beat)
{
    AudioBeatCardMetadata metadata;
    metadata.emotion = emotionOf(beat);

    // A narrative role the table does not know is not replaced by the plain role.
    metadata.role =
        knownWord(roleWords(), beat.narrativeRole ? beat.narrativeRole : std::optional(beat.role));

    // The order of this list is the order of the tags: story context, perspective type, emotional
    // arc. A field that is absent or unknown leaves no gap.
    for (const std::optional<QString> *word :
         {&beat.metadata.storyContext, &beat.metadata.perspectiveType, &beat.emotionalArc}) {
        if (const auto tag = knownWord(tagWords(), *word))
            metadata.tags.append(*tag);
    }

    // Warnings are appended in the order of allWarnings(), which is the order the chips need. A
    // confidence of exactly 0.55 raises none.
    if (isBelow(beat.metadata.asrConfidence, 0.55))
        metadata.warnings.append(Warning::text);
    // Either confidence is enough for the speaker warning, and it is added once even when both are
    // low.
    if (isBelow(beat.metadata.speakerRoleConfidence, 0.5) || isBelow(beat.metadata.diarizerConfidence, 0.06))
        metadata.warnings.append(Warning::speaker);
    if (beat.metadata.timingApproximate)
        metadata.warnings.append(Warning::timing);
    return metadata;
}

QList<AudioBeatCardMetadata::Warning> AudioBeatCardMetadata::allWarnings()
{
    return {Warning::text, Warning::speaker, Warning::timing};
}

QString rawValue(AudioBeatCardMetadata::Emotion emotion)
{
    switch (emotion) {
    case AudioBeatCardMetadata::Emotion::high:
        return QStringLiteral("high");
    case AudioBeatCardMetadata::Emotion::medium:
        return QStringLiteral("medium");
    case AudioBeatCardMetadata::Emotion::low:
        break;
    }
    // The last case leaves the switch and returns here, so the function has a result on every path
    // while the switch still names each case.
    return QStringLiteral("low");
}

QString rawValue(AudioBeatCardMetadata::Warning warning)
{
    switch (warning) {
    case AudioBeatCardMetadata::Warning::text:
        return QStringLiteral("text");
    case AudioBeatCardMetadata::Warning::speaker:
        return QStringLiteral("speaker");
    case AudioBeatCardMetadata::Warning::timing:
        break;
    }
    return QStringLiteral("timing");
}

std::optional<AudioBeatCardMetadata::Emotion> beatCardEmotionFromRawValue(const QString &text)
{
    // Searching through rawValue keeps the two directions in step. The match is exact, so
    // emotionOf lowers the service's text first.
    for (const auto emotion : {AudioBeatCardMetadata::Emotion::high, AudioBeatCardMetadata::Emotion::medium,
                               AudioBeatCardMetadata::Emotion::low}) {
        if (text == rawValue(emotion))
            return emotion;
    }
    return std::nullopt;
}

std::optional<AudioBeatCardMetadata::Warning> beatCardWarningFromRawValue(const QString &text)
{
    for (const auto warning : AudioBeatCardMetadata::allWarnings()) {
        if (text == rawValue(warning))
            return warning;
    }
    return std::nullopt;
}

std::optional<QString> rationaleText(const AudioStoryBeat &beat)
{
    if (!beat.rationale)
        return std::nullopt;
    const QString text = beat.rationale->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QHash<QUuid, QString> planRoles(const std::optional<GeneratedAPI::StoryPlanResponse> &plan,
                                const AudioStoryDetail &story)
{
    QHash<QUuid, QString> roles;
    // A missing plan, another story version, another schema or a plan without items all give an
    // empty map, not an error.
    if (!plan || plan->storyVersionId != story.id || plan->schemaVersion != 1 || !plan->items)
        return roles;
    for (const GeneratedAPI::StoryPlanItemResponse &item : *plan->items) {
        if (item.role != u"opening" && item.role != u"body" && item.role != u"destination")
            continue;
        // Items without both times, with times out of order or with a negative start cannot be
        // placed and are skipped; the other items still count.
        if (!item.startTime || !item.endTime || !isOrderedSpan(*item.startTime, *item.endTime) ||
            *item.startTime < 0)
            continue;
        const std::optional<QUuid> beatID = beatForSpan(story.beats, *item.startTime, *item.endTime);
        if (!beatID)
            continue;
        // Opening and destination outrank body; otherwise the first item to reach a beat keeps it.
        const auto recorded = roles.constFind(*beatID);
        // A body followed by an opening on the same beat becomes opening. An opening followed by a
        // destination stays opening, since only a recorded body can be replaced.
        if (recorded == roles.cend() || (*recorded == u"body" && item.role != u"body"))
            roles.insert(*beatID, item.role);
    }
    return roles;
}

} // namespace tavlin
