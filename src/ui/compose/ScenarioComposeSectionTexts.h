/*
 * Supplies a flat record of display strings, chosen by locale through the static of functions,
 * which return it by const reference. The bool overload turns its flag into a locale and forwards,
 * so the choice of language is made in one place. No field has a default, so a text left unset
 * reads as a null QString and shows as blank instead of failing.
 */
#pragma once

// The compose stage's section texts in English and Russian: the material, focus, moments, fine-tuning
// and status sections, the summary counters and the action bar.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// An aggregate whose fields are all QString. A positional initialiser therefore depends on the
// declaration order: inserting or moving a field shifts the texts after it, and the compiler sees
// no type error.
struct ScenarioComposeSectionTexts
{
    QString subtle;
    QString normal;
    QString strong;
    QString nothingSelected;
    QString selected;
    QString notCollectedYet;
    QString find1060SecondMoments;
    QString clipsCouldNotBeCollected;
    QString collecting;
    QString collectClips;
    QString storyFocus;
    QString muteTopics;
    QString hookClips;
    QString collapse;
    QString configure;
    QString whatTavlinWillFocusAttention;
    QString focusStrength;
    // The names ending in 2 are fields of their own beside subtle, strong, selected, less and
    // excluded, so the two wordings can differ; setting one leaves the other as it was.
    QString subtle2;
    QString moderate;
    QString strong2;
    QString moments;
    QString momentsFound;
    QString accents;
    QString themesSelected;
    QString speakers;
    QString includedTotalSpeakers;
    QString chooseThemesSetOnePrimary;
    QString emphasis;
    QString unsetPrimary;
    QString makePrimary;
    QString chooseRecurringElementsToWeave;
    QString inScript;
    QString excluded;
    QString guaranteeEverySpeaker;
    QString includeAtLeastOneSegment;
    QString selected2;
    QString addQuotesToThePlan;
    QString noStandoutMomentsYetYou;
    QString expand;
    QString onlySelectedMoments;
    QString buildTheScriptOnlyFrom;
    QString inPlan;
    QString restoreToPlan;
    QString addToPlan;
    QString chooseQuote;
    QString thePlanDoesNotApply;
    QString addingToThePlanDoes;
    QString opening;
    QString closing;
    QString priority;
    QString hide;
    QString less;
    QString details;
    QString theExactQuoteIsNot;
    QString manualSelectionPrioritizeTheMoments;
    QString planIsOffAdditionsAre;
    QString thisMomentIsExcluded;
    QString thisSpeakerIsExcluded;
    QString chooseTheSourceQuote;
    QString checkTheSpeakerAndTime;
    QString searchTranscript;
    QString cancel;
    QString lessSpeech;
    QString moreSpeech;
    QString amountOfSpeech;
    QString optional;
    QString livedMoment;
    QString narrativePayoff;
    QString roleInTheStory;
    QString less2;
    QString moreAboutTheMaterial;
    QString goToPlan;
    QString goToMaterial;
    QString aPlanIsNotAvailable;
    QString goToSelectedMoments;
    QString voicesIncluded;
    QString aLineForEverySpeaker;
    QString focus;
    QString downplay;
    QString excluded2;
    QString planOff;
    QString planGuide;
    QString followPlan;
    QString manualSelection;
    QString versions;
    QString chooseFilmLength;
    QString theConnectionWasInterruptedDuring;

    bool operator==(const ScenarioComposeSectionTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const ScenarioComposeSectionTexts &of(TavlinPresentationLocale locale);
    // For callers that hold a Russian flag and no locale: of(true) gives the ru record, of(false)
    // the en record.
    static const ScenarioComposeSectionTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
