#pragma once

#include "content/AudioShortGeneration.h"
#include "content/AudioShortGenerationStore.h"
#include "content/AudioSpeakerNames.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// What the Short sheet reads from the store, as plain values.
struct AudioShortGenerationSheetValues
{
    std::optional<AudioShortGenerationSelection> selection;
    AudioShortGenerationStore::State state;
    std::optional<QUuid> completedStoryID;
    qint64 receivedBeats = 0;
    qint64 durationSeconds = AudioShortCandidate::defaultDuration;
    QSet<QString> excludedSpeakers;
    QString direction;
    bool isGenerating = false;
    bool hasUnknownOutcome = false;
    bool canGenerate = false;

    static AudioShortGenerationSheetValues of(const AudioShortGenerationStore &store);

    bool operator==(const AudioShortGenerationSheetValues &) const = default;
};

// The one note (or progress block) under the settings; the first matching case wins.
enum class AudioShortGenerationSheetStatus {
    none,           // idle or created
    progress,       // generating or verifying
    unknownOutcome, // sent, no story named
    invalidated,    // the material changed
    resultReported, // failed, but the service named a story
    failed,         // failed without a story
};

struct AudioShortGenerationSpeakerToggle
{
    QString label; // as the selection lists it: what the toggle leaves out
    QString name;  // as the editor named her
    bool isOn = false;

    bool operator==(const AudioShortGenerationSpeakerToggle &) const = default;
};

struct AudioShortGenerationSheetPresentation
{
    QString title;
    QString cancelTitle;
    QString primaryTitle; // "Open Short" once the service named a story
    bool primaryEnabled = false;

    bool showsSelection = false;
    std::optional<QString> momentSpeaker;
    QString momentText;
    // Settings are read-only while a run is under way, once a story is known, and while the
    // outcome of a sent request is unknown.
    bool locked = false;
    QString durationLabel;
    QString durationValue; // "30 s"
    QString durationAccessibilityLabel;
    qint64 durationSeconds = AudioShortCandidate::defaultDuration;
    QString excludeHeading;
    QList<AudioShortGenerationSpeakerToggle> speakers; // none: no heading, no toggles
    QString directionHeading;
    QString directionPlaceholder;

    AudioShortGenerationSheetStatus status = AudioShortGenerationSheetStatus::none;
    QString progressText;  // progress only
    QString fragmentsText; // progress with at least one beat
    QString cancelNote;    // progress only
    QString note;          // the four note cases

    bool operator==(const AudioShortGenerationSheetPresentation &) const = default;
};

// Speakers by the names the editor gave them.
AudioShortGenerationSheetPresentation
presentAudioShortGenerationSheet(const AudioShortGenerationSheetValues &values,
                                 TavlinPresentationLocale locale, const AudioSpeakerNames &names = {});

// The duration a slider position stands for: the nearest whole second, halves away from zero,
// kept within 10...60. A position that is not a number gives none.
std::optional<qint64> audioShortDurationForSliderPosition(double position);

} // namespace tavlin
