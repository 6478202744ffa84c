/*
 * Holds the files stage's wording as one flat record of strings, so showing code picks a language
 * once and then reads plain fields with no further locale checks. The selection goes through the
 * static of functions; the bool form only translates its argument and forwards to the locale form.
 * Both hand back a const reference, so a caller reads a set it does not own and cannot edit.
 * Equality compares the texts themselves.
 */
#pragma once

// The files stage's texts in English and Russian that its cards, continuity lines and stage
// presentation show.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The fields are all QString, so nothing but their order tells them apart in a positional
// initializer list: moving or inserting a field without moving its text in such a list still
// compiles and shifts texts into wrong fields. A default-constructed object holds null strings,
// and nothing in the type marks a text as not filled in.
struct MaterialsStageTexts
{
    QString theSourceFolderIsNot;
    QString timelineAvailableInCloud;
    QString savingXMLInThisComputers;
    QString verifyingTheSavedXMLOn;
    QString xmlIsAvailableInThe;
    QString theCloudXMLCopyIs;
    QString theLocalXMLStateIs;
    QString theTimelineSummaryIsAvailable;
    QString theCloudVersionIsCurrently;
    QString theXMLIsSelectedAnd;
    QString theExactXMLBindingIs;
    QString theTimelineIsInThe;
    QString tavlinWillNotChooseXML;
    QString checkingTheSavedLocalSelection;
    QString theLocalSelectionIsSaved;
    QString theSavedLocalTimelineIs;
    QString audio;
    QString xmlTimeline;
    QString theFileWasAcceptedXML;
    QString youCanIndependentlyConnectA;
    QString cloudXMLTimelineStatusWas;
    QString receivingCloudXMLTimelineStatus;
    QString connectXML;
    QString retryXMLDownload;
    QString retrySavingXML;
    QString audioIsReadyIndependently;
    QString localXMLIsSavedOn;
    QString localXMLIsSavedBut;
    // A trailing digit here and on other fields keeps apart names that would otherwise be
    // identical, which C++ forbids within one struct. The variants are separate texts, so changing
    // one leaves its sibling as it was.
    QString localXMLIsSavedBut2;
    QString localXMLIsSavedFinish;
    QString localXMLOnThisComputer;
    QString xmlIsSavedOnThis;
    QString xmlIsSavedOnThis2;
    QString xmlWasUploadedAwaitingConfirmation;
    QString localXMLIsSavedOn2;
    QString file;
    QString sequence;
    QString theXMLMaterialsChangedRefresh;
    QString signInToTavlinTo;
    QString theXMLVersionChangedRefresh;
    QString theCloudXMLSourceIs;
    QString theCloudXMLCopyWas;
    QString theCloudXMLContainsA;
    QString theCloudXMLIsMalformed;
    QString theCloudXMLCouldNot;
    QString couldNotObtainTheXML;
    QString theXMLIntegrityCheckFailed;
    QString theCloudConnectionIsUnavailable;
    QString xmlCouldNotBeSaved;
    QString cloudXMLIsUnavailableConnect;
    QString signInToConfirmThe;
    QString projectXMLCouldNotBe;
    QString theExactProjectXMLBinding;
    QString theCloudXMLResponseIs;
    QString projectMaterialsUpdated;
    QString cloudCached;
    QString cloudWorkspaceIsCachedLocal;
    QString cloudAudioXMLOnThis;
    QString cloudProjectExactAudioAnd;
    QString cloudXMLOnThisComputer;
    QString cloudProjectExactXMLIs;
    QString cloudAudioXMLSelectedOn;
    QString cloudProjectExactAudioIs;
    QString cloudAudioOnThisComputer;
    QString cloudProjectAnExactLocal;
    QString cloudXMLSelectedOnThis;
    QString cloudProjectXMLIsSelected;
    QString cloud;
    QString cloudProjectLocalBindingsAre;
    QString thePreviousRefreshWasReplaced;
    QString signInToRetrieveThe;
    QString projectAudioCouldNotBe;
    QString theExactProjectAudioIs;
    QString theCloudAudioResponseIs;
    QString audioIsInTheCloud;
    QString theLocalAACRemainsAvailable;
    QString localPlaybackIsAvailableBut;
    QString localPlaybackIsAvailableThis;
    QString localPlaybackIsAvailableProject;
    QString localPlaybackIsAvailableThis2;
    QString localPlaybackIsAvailableChecking;
    QString localPlaybackIsAvailableThis3;
    QString aNewerMaterialsStateReplaced;
    QString theExactCloudAudioFile;
    QString theExactAACIsIn;
    QString speechProcessingFinishedWithA;
    QString theExactCloudAACIs;
    QString theExactCloudAACIs2;
    QString theExactLocalAudioWas;
    QString audioWasDownloadedFromThe;
    QString localPlaybackIsAvailable;
    QString restoringTheLocalTimelineThe;
    QString noReadyCloudAudioHas;
    QString receivingCloudAudioStatus;
    QString prepareMaterials;
    QString cloudProjectLocalFilesOn;
    QString addATimelineTavlinWill;
    QString selectAnXMLTimelineOn;
    QString savingXMLOnThisComputer;
    // This is a template and not a finished sentence. The token has to be replaced by a number
    // before display, so it must stay spelled the same in both languages or the replacement finds
    // nothing.
    QString savingXMLProgress; // {progress}: whole percent read
    QString checkingTheXMLCloudCopy;
    QString audioOnThisComputer;
    QString xmlOnThisComputer;
    QString cloudXMLCopyOnThis;
    QString xmlSelectedOnThisComputer;
    QString noVerifiedLocalBinding;
    QString cloudAndThisComputerFacts;
    QString cancel;
    QString theLocalAudioFileIs;
    QString timelineAdded;
    QString audioMixedLocally;
    QString cloudMetadata;
    QString ready;
    QString processing;
    QString processingFailed;
    QString statusUnknown;
    QString yourSessionExpiredSignIn;
    QString couldNotLoadThisProjects;
    QString theServiceReturnedIncompleteOr;
    QString theListChangedRefreshIt;
    QString details;
    QString replaceTimeline;
    QString cloudWorkspace;
    QString completed;

    // The defaulted comparison goes field by field in declaration order and stops at the first
    // difference. A field added to the struct joins it with no edit here.
    bool operator==(const MaterialsStageTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const MaterialsStageTexts &of(TavlinPresentationLocale locale);
    // For callers that know only whether the language is Russian. It picks no texts itself, so
    // of(true) gives exactly what of(TavlinPresentationLocale::ru) gives, and the two forms cannot
    // drift apart.
    static const MaterialsStageTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
