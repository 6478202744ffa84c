/*
 * Turns the quality metadata and staleness of a story into the notes shown above its beats, then
 * turns those notes into maps for the view. audioStoryQualityBanners() tests its conditions in a
 * fixed order and appends as it goes, so the order of the tests is the order on screen. The first
 * slot has three candidates, which materialBanner() ranks so that at most one of them appears. The
 * later slots are independent of it and of each other, so several banners can show together. A
 * story that meets no condition gives an empty list.
 */
#include "ui/scripts/AudioStoryQualityBanners.h"

#include "ui/presentation/TavlinGenerationTexts.h"
#include "ui/scripts/AudioVersionsColors.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

#include <QVariantMap>

#include <cmath>
#include <optional>

namespace tavlin {

namespace {

// publicRoleShare as a whole percentage, halves away from zero; none when it has no such value.
std::optional<qint64> wholePercent(double share)
{
    // A share of 0.125 becomes 12.5 and rounds to 13.
    const double percent = std::round(share * 100);
    // Converting a double outside the range of qint64 is undefined, so the test comes before the
    // cast. The upper bound is 2^63, one more than the largest qint64, and is itself refused; the
    // lower bound -2^63 fits and is let through. NaN and the infinities fail isfinite().
    if (!std::isfinite(percent) || percent >= 9223372036854775808.0 || percent < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(percent);
}

// Picks the note for the first slot: critical pool health, then a clamped speech target, then a
// clamped beat target. The first match returns, so a story with both targets clamped reports only
// the speech target.
std::optional<AudioStoryQualityBanner> materialBanner(const AudioStoryQualityMetadata &quality,
                                                      const TavlinVersionsCatalog &strings)
{
    if (!quality.degradation)
        return std::nullopt;
    const AudioStoryDegradationMetadata &degradation = *quality.degradation;
    if (degradation.poolHealth && degradation.poolHealth->reason == u"critical_pool_health") {
        // Without a usable percentage the notice can't be worded, and control falls through to the
        // clamped targets below.
        if (const std::optional<qint64> percent = wholePercent(degradation.poolHealth->publicRoleShare))
            return AudioStoryQualityBanner{
                // The notice takes minutes: 600 usable seconds are passed as 10.
                AudioStoryQualityBanner::Style::status,
                {},
                speechLimitNotice(*percent, degradation.poolHealth->usableSeconds / 60, strings),
                {}};
    }
    if (const auto &clamped = degradation.targetSecondsClamped)
        return AudioStoryQualityBanner{
            AudioStoryQualityBanner::Style::status,
            QStringLiteral("audio-story-target-clamped-banner"),
            speechTargetNotice(clamped->limitedByMaterial, false, clamped->from, clamped->to, strings),
            {}};
    // Both beat counts are dereferenced below, so they must be present as well as the flag.
    if (degradation.triggered && degradation.targetBeatsClampedFrom && degradation.targetBeatsClampedTo)
        return AudioStoryQualityBanner{AudioStoryQualityBanner::Style::beatTarget,
                                       QStringLiteral("audio-story-degradation-banner"),
                                       segmentTargetNotice(*degradation.targetBeatsClampedFrom,
                                                           *degradation.targetBeatsClampedTo, strings),
                                       filteredQuotesReason(degradation.starvationStage, strings) + u'.'};
    return std::nullopt;
}

} // namespace

QList<AudioStoryQualityBanner> audioStoryQualityBanners(const AudioStoryDetail &story,
                                                        const TavlinVersionsCatalog &strings)
{
    const AudioVersionsStageCatalog &texts = AudioVersionsStageCatalog::catalog(strings.locale);
    const AudioStoryQualityMetadata &quality = story.quality;
    QList<AudioStoryQualityBanner> banners;
    // The banner is moved out of the optional, which is not used again.
    if (std::optional<AudioStoryQualityBanner> banner = materialBanner(quality, strings))
        banners.append(std::move(*banner));
    // Uses the same notice as the clamped speech target, with true where that one passes false.
    // Both can appear for one story.
    if (const auto &raised = quality.targetRaisedForPlan)
        banners.append(
            {AudioStoryQualityBanner::Style::status,
             QStringLiteral("audio-story-target-raised-banner"),
             speechTargetNotice(raised->limitedByMaterial, true, raised->from, raised->to, strings),
             {}});
    if (quality.degradation && quality.degradation->llmTruncated)
        banners.append({AudioStoryQualityBanner::Style::status, {}, texts.truncatedAnswer, {}});
    // Staleness belongs to the story, not to its quality metadata, so it shows even when that
    // metadata is empty.
    if (story.isStale)
        banners.append({AudioStoryQualityBanner::Style::titled, {}, strings.staleTitle, strings.staleBody});
    // Lowercased first, so "Heuristic" matches too; an absent provider adds nothing.
    if (quality.generatorProvider && quality.generatorProvider->toLower() == u"heuristic")
        banners.append({AudioStoryQualityBanner::Style::titled, {}, texts.fallbackTitle, texts.fallbackBody});
    if (quality.thresholdBreached)
        banners.append({AudioStoryQualityBanner::Style::titled,
                        {},
                        texts.belowThresholdTitle,
                        texts.belowThresholdBody});
    return banners;
}

QVariantList audioStoryQualityBannerMaps(const QList<AudioStoryQualityBanner> &banners,
                                         const TavlinVersionsCatalog &strings)
{
    // Looked up once, since the text depends on the locale alone. Maps of every style carry it,
    // which gives the view the same five keys each time.
    const QString regenerate = AudioVersionsStageCatalog::catalog(strings.locale).regenerate;
    QVariantList maps;
    for (const AudioStoryQualityBanner &banner : banners) {
        QString style;
        // There is no default branch: a style added to the enum needs a case here, or its maps
        // carry an empty style.
        switch (banner.style) {
        case AudioStoryQualityBanner::Style::status:
            style = QStringLiteral("status");
            break;
        case AudioStoryQualityBanner::Style::beatTarget:
            style = QStringLiteral("beatTarget");
            break;
        case AudioStoryQualityBanner::Style::titled:
            style = QStringLiteral("titled");
            break;
        }
        maps.append(QVariantMap{{QStringLiteral("style"), style},
                                {QStringLiteral("identifier"), banner.identifier},
                                {QStringLiteral("text"), banner.text},
                                {QStringLiteral("detail"), banner.detail},
                                {QStringLiteral("regenerateText"), regenerate}});
    }
    return maps;
}

QColor qualityBannerForeground(TavlinTheme theme)
{
    return versionsWarning(theme);
}

QColor qualityBannerFill(TavlinTheme theme)
{
    return versionsWarningWash(theme);
}

} // namespace tavlin
