#include "content/AudioBeatCardMetadata.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

struct LabelPair
{
    QString english;
    QString russian;

    QString text(Locale locale) const { return locale == Locale::russian ? russian : english; }
};

using LabelTable = QHash<QString, LabelPair>;

const LabelTable &roleTable()
{
    static const LabelTable table{
        {QStringLiteral("hook"), {QStringLiteral("Hook"), QStringLiteral("Зацепка")}},
        {QStringLiteral("origin"), {QStringLiteral("Origin"), QStringLiteral("Начало")}},
        {QStringLiteral("character"), {QStringLiteral("Character"), QStringLiteral("Персонаж")}},
        {QStringLiteral("arc"), {QStringLiteral("Arc"), QStringLiteral("Развитие")}},
        {QStringLiteral("vow"), {QStringLiteral("Vow"), QStringLiteral("Клятва")}},
        {QStringLiteral("perspective"), {QStringLiteral("Perspective"), QStringLiteral("Перспектива")}},
        {QStringLiteral("climax"), {QStringLiteral("Climax"), QStringLiteral("Кульминация")}},
        {QStringLiteral("resolution"), {QStringLiteral("Resolution"), QStringLiteral("Развязка")}},
        {QStringLiteral("celebration"), {QStringLiteral("Celebration"), QStringLiteral("Праздник")}},
        {QStringLiteral("final"), {QStringLiteral("Final"), QStringLiteral("Финал")}},
        {QStringLiteral("setup"), {QStringLiteral("Setup"), QStringLiteral("Начало")}},
        {QStringLiteral("development"), {QStringLiteral("Development"), QStringLiteral("Развитие")}},
        {QStringLiteral("turning_point"), {QStringLiteral("Turning point"), QStringLiteral("Поворот")}},
        {QStringLiteral("peak"), {QStringLiteral("Peak"), QStringLiteral("Пик")}},
    };
    return table;
}

const LabelTable &tagTable()
{
    static const LabelTable table{
        {QStringLiteral("first_meeting"),
         {QStringLiteral("First meeting"), QStringLiteral("Первая встреча")}},
        {QStringLiteral("relationship_journey"), {QStringLiteral("Growth"), QStringLiteral("Рост")}},
        {QStringLiteral("wedding_day"), {QStringLiteral("Wedding day"), QStringLiteral("День свадьбы")}},
        {QStringLiteral("future_plans"), {QStringLiteral("Future"), QStringLiteral("Будущее")}},
        {QStringLiteral("family_history"), {QStringLiteral("Legacy"), QStringLiteral("Наследие")}},
        {QStringLiteral("personal_reflection"),
         {QStringLiteral("Self reflection"), QStringLiteral("Саморефлексия")}},
        {QStringLiteral("shared_memory"),
         {QStringLiteral("Shared memory"), QStringLiteral("Общее воспоминание")}},
        {QStringLiteral("family_observation"),
         {QStringLiteral("Family voice"), QStringLiteral("Голос семьи")}},
        {QStringLiteral("friend_perspective"),
         {QStringLiteral("Friend voice"), QStringLiteral("Голос друзей")}},
        {QStringLiteral("vow_promise"), {QStringLiteral("Vow promise"), QStringLiteral("Клятва")}},
        {QStringLiteral("building_tension"),
         {QStringLiteral("Building tension"), QStringLiteral("Нарастание")}},
        {QStringLiteral("emotional_peak"),
         {QStringLiteral("Emotional peak"), QStringLiteral("Эмоциональный пик")}},
        {QStringLiteral("comic_relief"),
         {QStringLiteral("Comic relief"), QStringLiteral("Комическая разрядка")}},
        {QStringLiteral("tender_moment"), {QStringLiteral("Tender moment"), QStringLiteral("Нежный момент")}},
        {QStringLiteral("dramatic_reveal"),
         {QStringLiteral("Dramatic reveal"), QStringLiteral("Драматическое раскрытие")}},
        {QStringLiteral("resolution"), {QStringLiteral("Resolution"), QStringLiteral("Разрешение")}},
    };
    return table;
}

std::optional<QString> lookUp(const LabelTable &table, const std::optional<QString> &word, Locale locale)
{
    if (!word)
        return std::nullopt;
    const auto found = table.constFind(word->toLower());
    if (found == table.cend())
        return std::nullopt;
    return found->text(locale);
}

bool isUnitFraction(double value)
{
    return std::isfinite(value) && value >= 0 && value <= 1;
}

// A confidence counts only when it is a fraction; anything else says nothing about the beat.
bool isBelow(const std::optional<double> &confidence, double threshold)
{
    return confidence && isUnitFraction(*confidence) && *confidence < threshold;
}

std::optional<AudioBeatCardMetadata::Emotion> emotionOf(const AudioStoryBeat &beat)
{
    using Emotion = AudioBeatCardMetadata::Emotion;
    if (beat.emotionTier) {
        if (const auto tier = beatCardEmotionFromRawValue(beat.emotionTier->toLower()))
            return tier;
    }
    if (!beat.emotionalScore || !isUnitFraction(*beat.emotionalScore))
        return std::nullopt;
    const double score = *beat.emotionalScore;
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
    std::optional<QUuid> best;
    double bestScore = 0;
    for (const AudioStoryBeat &beat : beats) {
        if (!isOrderedSpan(beat.startTime, beat.endTime))
            continue;
        double score = 0;
        if (end == start) {
            if (beat.startTime <= start && start <= beat.endTime)
                score = 1;
            else
                continue;
        } else {
            const double overlap =
                std::max(0.0, std::min(beat.endTime, end) - std::max(beat.startTime, start));
            score = overlap / (end - start);
            if (score < 0.5)
                continue;
        }
        if (!best || score > bestScore) {
            best = beat.id;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

std::optional<QString> beatRoleLabel(const QString &word, Locale locale)
{
    return lookUp(roleTable(), word, locale);
}

AudioBeatCardMetadata AudioBeatCardMetadata::make(const AudioStoryBeat &beat, Locale locale)
{
    AudioBeatCardMetadata metadata;
    metadata.emotion = emotionOf(beat);

    // A narrative role the table does not know is not replaced by the plain role.
    metadata.role =
        lookUp(roleTable(), beat.narrativeRole ? beat.narrativeRole : std::optional(beat.role), locale);

    for (const std::optional<QString> *word :
         {&beat.metadata.storyContext, &beat.metadata.perspectiveType, &beat.emotionalArc}) {
        if (const auto label = lookUp(tagTable(), *word, locale))
            metadata.tags.append(*label);
    }

    if (isBelow(beat.metadata.asrConfidence, 0.55))
        metadata.warnings.append(Warning::text);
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

QString warningLabel(AudioBeatCardMetadata::Warning warning, Locale locale)
{
    const bool russian = locale == Locale::russian;
    switch (warning) {
    case AudioBeatCardMetadata::Warning::text:
        return russian ? QStringLiteral("Проверьте текст") : QStringLiteral("Check text");
    case AudioBeatCardMetadata::Warning::speaker:
        return russian ? QStringLiteral("Проверьте спикера") : QStringLiteral("Check speaker");
    case AudioBeatCardMetadata::Warning::timing:
        break;
    }
    return russian ? QStringLiteral("Проверьте тайминг") : QStringLiteral("Check timing");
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
    if (!plan || plan->storyVersionId != story.id || plan->schemaVersion != 1 || !plan->items)
        return roles;
    for (const GeneratedAPI::StoryPlanItemResponse &item : *plan->items) {
        if (item.role != u"opening" && item.role != u"body" && item.role != u"destination")
            continue;
        if (!item.startTime || !item.endTime || !isOrderedSpan(*item.startTime, *item.endTime) ||
            *item.startTime < 0)
            continue;
        const std::optional<QUuid> beatID = beatForSpan(story.beats, *item.startTime, *item.endTime);
        if (!beatID)
            continue;
        // Opening and destination outrank body; otherwise the first item to reach a beat keeps it.
        const auto recorded = roles.constFind(*beatID);
        if (recorded == roles.cend() || (*recorded == u"body" && item.role != u"body"))
            roles.insert(*beatID, item.role);
    }
    return roles;
}

QString planLabel(const QString &role, Locale locale)
{
    const bool russian = locale == Locale::russian;
    if (role == u"opening")
        return russian ? QStringLiteral("План · Открытие") : QStringLiteral("Plan · Opening");
    if (role == u"destination")
        return russian ? QStringLiteral("План · Финал") : QStringLiteral("Plan · Destination");
    return russian ? QStringLiteral("План") : QStringLiteral("Plan");
}

} // namespace tavlin
