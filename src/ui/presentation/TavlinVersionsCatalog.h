#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Texts of the scripts stage: script list, story arc, cards and timeline views, beats and the
// stale-transcript warning. `locale` lets a view that holds only this catalog make locale-dependent choices.
struct TavlinVersionsCatalog
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    QString description;
    QString scriptsHeading;
    QString searchPlaceholder;
    QString noScripts;
    QString noScriptsDescription;
    QString storyArc;
    QString cards;
    QString timeline;
    QString segments;
    QString selectScript;
    QString loadingScripts;
    QString unavailable;
    QString loadingBeats;
    QString noBeats;
    QString staleTitle;
    QString staleBody;
    QString chronological;
    QString story;
    QString speaker;
    QString highEmotion;
    QString mediumEmotion;
    QString lowEmotion;
    QString whyThisSegment;
    QString actOne;
    QString actOneDescription;
    QString actTwo;
    QString actTwoDescription;
    QString actThree;
    QString actThreeDescription;
    QString peak;
    QString calm;
    QString arcPeak;
    QString arcTension;
    QString arcResolution;
    QString arcQuiet;
    QString arcSegment;
    QString arcSelected;
    QString arcNotSelected;
    QString arcScore;

    bool operator==(const TavlinVersionsCatalog &) const = default;

    // A copy of the string table's catalog of the locale.
    static TavlinVersionsCatalog forLocale(TavlinPresentationLocale locale);

    static TavlinVersionsCatalog englishCatalog();
    static TavlinVersionsCatalog russianCatalog();
};

} // namespace tavlin
