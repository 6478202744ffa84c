#pragma once

#include "content/AudioShortGeneration.h"
#include "content/ScenarioComposer.h"

#include <QString>

namespace tavlin {

// What the compose stage asks of the application, each when a button or a view calls it. The
// application's starts the central model's operations; tests record the calls. Main thread only. The
// stage reaches these only while its `ComposeSource` is alive: the application's and the tests'
// implement both in one object.
class ComposeActions
{
public:
    virtual ~ComposeActions() = default;

    virtual void generateShortCandidates() = 0;
    // Chooses the moment of a Short; true when the Short generator should be presented for it.
    virtual bool selectShortCandidate(const AudioShortCandidate &candidate) = 0;
    virtual void refreshLegacyAudioApproval() = 0;
    virtual void recheckGeneratorAvailability() = 0;

    // The story composer's operations; the composer refuses what it may not do now.
    virtual void updateDraft(const ScenarioComposer::DraftMutation &mutation) = 0;
    virtual void normalizeDraft() = 0;
    virtual void toggleFocusArea(const QString &id) = 0;
    virtual void toggleExclusion(const QString &id) = 0;
    virtual void generateStory() = 0;
    virtual void retryStoryGeneration() = 0;
    virtual void cancelStoryGeneration() = 0;
};

} // namespace tavlin
