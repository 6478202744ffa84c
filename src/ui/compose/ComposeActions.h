#pragma once

#include "content/AudioShortGeneration.h"

namespace tavlin {

// What the compose stage asks of the application, each when a button or a view calls it.
class ComposeActions
{
public:
    virtual ~ComposeActions() = default;

    virtual void generateShortCandidates() = 0;
    // Chooses the moment of a Short; true when the Short generator should be presented for it.
    virtual bool selectShortCandidate(const AudioShortCandidate &candidate) = 0;
    virtual void refreshLegacyAudioApproval() = 0;
    virtual void recheckGeneratorAvailability() = 0;
    // Presents or dismisses the window's Short generator sheet.
    virtual void setShortGeneratorPresented(bool presented) = 0;
};

} // namespace tavlin
