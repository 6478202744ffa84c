#pragma once

#include "content/AudioStoryArcModel.h"
#include "ui/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// The versions and scripts texts of one locale that the story arc deck shows.
struct TavlinVersionsCatalog
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    QString storyArc;
    QString peak;
    QString calm;
    QString actOne;
    QString actOneDescription;
    QString actTwo;
    QString actTwoDescription;
    QString actThree;
    QString actThreeDescription;
    QString arcPeak;
    QString arcTension;
    QString arcResolution;
    QString arcQuiet;
    QString arcSegment;
    QString arcSelected;
    QString arcNotSelected;
    QString arcScore;

    static TavlinVersionsCatalog forLocale(TavlinPresentationLocale locale);

    bool operator==(const TavlinVersionsCatalog &) const = default;
};

enum class CountPhraseKind { segments, speakers };

// "3 segments", "21 сегмент": the count and the noun in the locale's singular or plural form.
QString countPhrase(qint64 count, CountPhraseKind kind, TavlinPresentationLocale locale);

// position + 1 in decimal, without overflow at the largest position.
QString oneBasedNumberText(qint64 position);

QString roleTitle(const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings);

// "Segment 3, Anna, Peak": the empty parts and the title of an unscored category left out.
QString numberedItemLabel(qint64 position, const std::optional<QString> &title,
                          const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings);

} // namespace tavlin
