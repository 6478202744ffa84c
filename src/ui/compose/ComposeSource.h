#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioShortGeneration.h"
#include "content/AudioSpeakerNames.h"
#include "ui/compose/ComposerReading.h"

#include <QObject>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// What the compose stage reads of the application. The application's is AppModelComposeSeam; tests
// supply their own. Main thread only; `changed` follows every published change of what it reads but
// the composer, whose changes come as `composerChanged` and, for a generation's progress alone,
// `composerProgressChanged`.
class ComposeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<QUuid> selectedProjectID() const = 0;
    virtual std::uint64_t sessionGeneration() const = 0;
    virtual AudioTranscriptState transcriptState() const = 0;
    // Who the transcript's speaker labels stand for, by which the stage names and colours them.
    virtual AudioSpeakerNames speakerNames() const = 0;
    virtual AudioStoryRevisionGuardState revisionGuardState() const = 0;
    virtual AudioShortsGenerationState shortsGenerationState() const = 0;
    // Whether the application could name the owner of a Short for the current material.
    virtual bool hasShortGenerationOwner() const = 0;
    // The story composer's published state; none without a composer.
    virtual std::optional<ComposerReading> composer() const = 0;

Q_SIGNALS:
    void changed();
    void composerChanged();
    void composerProgressChanged();
};

} // namespace tavlin
