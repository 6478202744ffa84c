#pragma once

#include "content/AudioStoryDetail.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinVersionsCatalog.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tavlin {

// One note above a version's beats on how its generation fell short.
struct AudioStoryQualityBanner
{
    // status: a line with the info symbol; beatTarget: that line and a second one; titled: a
    // warning title, a body and a Regenerate button.
    enum class Style { status, beatTarget, titled };

    Style style = Style::status;
    QString identifier; // empty for the banners without one
    QString text;       // the line, or the titled banner's title
    QString detail;     // the second line, or the titled banner's body
    bool operator==(const AudioStoryQualityBanner &) const = default;
};

// The banners of a version, at most one per slot, in slot order: material and speech target,
// target raised for the plan, truncated answer, stale version, fallback generator, below threshold.
QList<AudioStoryQualityBanner> audioStoryQualityBanners(const AudioStoryDetail &story,
                                                        const TavlinVersionsCatalog &strings);

// The banners as maps for the view: style, identifier, text, detail, regenerateText.
QVariantList audioStoryQualityBannerMaps(const QList<AudioStoryQualityBanner> &banners,
                                         const TavlinVersionsCatalog &strings);

// The amber of every banner: its symbol, text and button, and its fill.
QColor qualityBannerForeground(TavlinTheme theme);
QColor qualityBannerFill(TavlinTheme theme);

} // namespace tavlin
