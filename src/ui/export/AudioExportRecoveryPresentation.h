#pragma once

#include "content/AudioExportRecoveryFailure.h"

#include <QString>

namespace tavlin {

// What the export summary says about a refusal the user can work around, and the one button that
// prepares the export again with the relaxed option, when the refusal allows one.
struct AudioExportRecoveryPresentation
{
    QString text;
    QString buttonTitle;      // empty: no button
    QString buttonIdentifier; // "audio-export-saved-version" or "audio-export-without-unmapped"
    // The button's arguments for the model's retry.
    bool exportSavedVersion = false;
    bool omitUnmappedFragments = false;

    static AudioExportRecoveryPresentation of(const AudioExportRecoveryFailure &failure, bool russian);

    bool operator==(const AudioExportRecoveryPresentation &) const = default;
};

} // namespace tavlin
