/*
 * Declares a value type that carries a full set of continuity texts in one language, with a lookup
 * that maps a locale, or a yes-or-no flag for Russian, to a shared constant instance.
 */
#pragma once

// The files stage's continuity lines in English and Russian: the cloud project's refresh, hydration
// and workspace states.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Has to stay an aggregate: the tables use designated initializers, which stop compiling once the
// struct gets a constructor of its own, a private field or a virtual method.
struct MaterialsContinuityTexts
{
    QString signInRequired;
    QString signInToRefreshThis;
    QString cloudConnectionUnavailable;
    QString theCloudConnectionIsUnavailable;
    QString cloudMaterialsUnresolved;
    QString theCloudProjectsExactMaterials;
    QString invalidCloudResponse;
    QString theCloudServiceDidNot;
    QString theCloudServiceReturnedAn;
    QString checkingProjectMaterials;
    QString retrievingCurrentAudioAndXML;
    QString projectMaterialsAreCurrent;
    QString noNewerCloudMaterialRevision;
    QString cloudWorkspaceReady;
    QString transcriptGeneratorAndVersionsAre;
    QString cloudOffline;
    QString savedFactsRemainVisibleTranscript;
    QString cloudAudioIsProcessing;
    QString theServerIsProcessingThe;
    QString cloudWorkspaceIsNotConfirmed;
    QString cloudCapabilitiesBecomeAvailableAfter;
    QString cloudMaterialsNeedAttention;
    QString refreshTheProjectMaterialsTo;
    QString waitingForCloudConfirmation;
    QString theSelectedProjectRemainsVisible;
    QString syncingCloudProject;
    QString retrievingConfirmedCloudMaterialsNo;
    QString cloudAudioIsNotReady;
    QString noReadyCloudAudioHas;

    // Compares the texts themselves, so a copy of a table equals the original.
    bool operator==(const MaterialsContinuityTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const MaterialsContinuityTexts &of(TavlinPresentationLocale locale);
    // Serves callers that hold just a flag: of(true) becomes ru and returns the Russian table,
    // of(false) becomes en.
    static const MaterialsContinuityTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
