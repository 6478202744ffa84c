/*
 * Turns the loosely typed quality data of a story version into checked values.
 * makeAudioStoryQualityMetadata() is the entry for a whole record and hands the degradation and
 * insight parts to their own functions, which read single members through the small helpers at the
 * top. A member that is missing, has the wrong type or is out of range becomes an empty optional
 * or a default, with no error raised. Callers therefore can't tell a missing member from a
 * malformed one.
 */
#include "content/AudioStoryQualityMetadata.h"

#include <cmath>

namespace tavlin {

namespace {

// The result points into the map, so it is valid only while the map lives unchanged. The overload
// below does the same for nested JSON objects, which lets the templates take either kind.
const JSONValue *member(const QMap<QString, JSONValue> &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it == object.constEnd() ? nullptr : &*it;
}

const JSONValue *member(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

// A missing member and one that is not a boolean both read as false.
template<class Object> bool boolMember(const Object &object, const QString &key)
{
    const JSONValue *value = member(object, key);
    return value && value->asBool().value_or(false);
}

template<class Object> std::optional<double> finiteNumber(const Object &object, const QString &key)
{
    const JSONValue *value = member(object, key);
    if (!value)
        return std::nullopt;
    const auto number = value->asNumber();
    // JSON numbers that are NaN or infinite stop here, so callers need only test the range.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

template<class Object> std::optional<QString> nonBlankText(const Object &object, const QString &key)
{
    const JSONValue *value = member(object, key);
    const QString *text = value ? value->asString() : nullptr;
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<qint64> beatCount(const QMap<QString, JSONValue> &object, const QString &key)
{
    const JSONValue *value = member(object, key);
    if (!value)
        return std::nullopt;
    const auto count = value->asInteger();
    // Zero is a valid count and is kept; only negative values are dropped.
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

// Compares against ASCII ranges, since QChar::isLower() and isDigit() would also let other scripts
// through. "story_v2" passes, while "Story-v2" fails on the capital and the hyphen.
bool isGeneratorWord(const QString &word)
{
    if (word.isEmpty() || word.size() > 64)
        return false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

} // namespace

std::optional<AudioStoryPoolHealthMetadata>
makeAudioStoryPoolHealthMetadata(const QMap<QString, JSONValue> &degradationMembers)
{
    const JSONValue *poolValue = member(degradationMembers, QStringLiteral("pool_health"));
    const JSONValue::Object *pool = poolValue ? poolValue->asObject() : nullptr;
    if (!pool)
        return std::nullopt;
    auto reason = nonBlankText(*pool, QStringLiteral("reason"));
    const auto usable = finiteNumber(*pool, QStringLiteral("usable_seconds"));
    const JSONValue *reportValue = member(*pool, QStringLiteral("pool_report"));
    const JSONValue::Object *report = reportValue ? reportValue->asObject() : nullptr;
    // All or nothing: without a reason, a usable length of zero or more and a report object there
    // is no health value, even if the other members are good.
    if (!reason || !usable || *usable < 0 || !report)
        return std::nullopt;

    AudioStoryPoolHealthMetadata health{std::move(*reason), *usable, 0};
    const JSONValue *sharesValue = member(*report, QStringLiteral("role_shares"));
    if (const JSONValue::Object *shares = sharesValue ? sharesValue->asObject() : nullptr) {
        const auto share = finiteNumber(*shares, QStringLiteral("public"));
        // A share of 0.4 is kept, but 1.2 is ignored and leaves the 0 set above. A bad share
        // doesn't discard the rest.
        if (share && *share >= 0 && *share <= 1)
            health.publicRoleShare = *share;
    }
    return health;
}

std::optional<AudioStoryDegradationMetadata>
makeAudioStoryDegradationMetadata(const std::optional<GeneratedAPI::DegradationMetaResponse> &meta)
{
    if (!meta)
        return std::nullopt;
    const QMap<QString, JSONValue> &members = meta->additionalProperties;
    // From here on a value is returned even if every member is missing, so its presence means only
    // that the service sent the block; triggered tells whether degradation was reported.
    AudioStoryDegradationMetadata degradation;
    degradation.triggered = boolMember(members, QStringLiteral("triggered"));
    degradation.targetBeatsClampedFrom = beatCount(members, QStringLiteral("target_beats_clamped_from"));
    degradation.targetBeatsClampedTo = beatCount(members, QStringLiteral("target_beats_clamped_to"));
    degradation.starvationStage = nonBlankText(members, QStringLiteral("starvation_stage"));
    degradation.llmTruncated = boolMember(members, QStringLiteral("llm_truncated"));
    degradation.poolHealth = makeAudioStoryPoolHealthMetadata(members);
    if (const auto &clamped = meta->targetSecondsClamped) {
        // Only a real lowering counts: 90 requested with 60 available gives from 90 to 60, while
        // equal values give no adjustment.
        if (std::isfinite(clamped->requested) && clamped->requested >= 0 &&
            std::isfinite(clamped->available) && clamped->available >= 0 &&
            clamped->requested > clamped->available)
            degradation.targetSecondsClamped =
                AudioStoryTargetAdjustment{clamped->requested, clamped->available,
                                           clamped->reason == QLatin1String("insufficient_material")};
    }
    return degradation;
}

std::optional<AudioStoryAnalysisInsights>
makeAudioStoryAnalysisInsights(const std::optional<QMap<QString, JSONValue>> &insights)
{
    if (!insights)
        return std::nullopt;
    auto summary = nonBlankText(*insights, QStringLiteral("summary"));
    auto strengths = nonBlankText(*insights, QStringLiteral("strengths"));
    // Both texts are required, while missing suggestions leave the rest usable.
    if (!summary || !strengths)
        return std::nullopt;
    return AudioStoryAnalysisInsights{std::move(*summary), std::move(*strengths),
                                      nonBlankText(*insights, QStringLiteral("suggestions"))};
}

AudioStoryQualityMetadata
makeAudioStoryQualityMetadata(const std::optional<GeneratedAPI::DegradationMetaResponse> &degradationMeta,
                              const std::optional<QMap<QString, JSONValue>> &qualityMeta,
                              const std::optional<QMap<QString, JSONValue>> &generatorMeta,
                              const std::optional<QMap<QString, JSONValue>> &analysisInsights,
                              const std::optional<GeneratedAPI::TargetRaisedForPlan> &targetRaisedForPlan)
{
    AudioStoryQualityMetadata quality;
    quality.degradation = makeAudioStoryDegradationMetadata(degradationMeta);
    if (qualityMeta)
        quality.thresholdBreached = boolMember(*qualityMeta, QStringLiteral("threshold_breached"));
    if (generatorMeta) {
        quality.generatorProvider = nonBlankText(*generatorMeta, QStringLiteral("provider"));
        const JSONValue *generator = member(*generatorMeta, QStringLiteral("generator"));
        // The word is tested untrimmed, so a surrounding space makes it invalid instead of being
        // cut off as it is for the provider.
        if (const QString *word = generator ? generator->asString() : nullptr; word && isGeneratorWord(*word))
            quality.generator = *word;
    }
    quality.analysisInsights = makeAudioStoryAnalysisInsights(analysisInsights);
    if (const auto &raised = targetRaisedForPlan) {
        // The reverse of the clamp test: 60 to 90 is kept, while an equal or lower target is
        // dropped.
        if (std::isfinite(raised->from) && std::isfinite(raised->to) && raised->from >= 0 &&
            raised->to >= 0 && raised->from < raised->to)
            quality.targetRaisedForPlan = AudioStoryTargetAdjustment{raised->from, raised->to, false};
    }
    return quality;
}

} // namespace tavlin
