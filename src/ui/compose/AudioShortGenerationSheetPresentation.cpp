/*
 * Turns the store's current values into everything the Short sheet displays, without changing the
 * store. The values are first copied into a plain struct, then combined with the locale's texts
 * and the speaker names; one status is chosen from them and decides which progress texts or note
 * are filled in. A separate helper converts slider positions to whole seconds.
 */
#include "ui/compose/AudioShortGenerationSheetPresentation.h"

#include "ui/compose/AudioShortGenerationSheetCatalog.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

// The values are matched to the struct's fields by position. The two qint64 values and the three
// bools at the end stand next to each other, so swapping a pair would compile and show the wrong
// thing; keep this order in step with the declaration.
AudioShortGenerationSheetValues AudioShortGenerationSheetValues::of(const AudioShortGenerationStore &store)
{
    return {store.selection(),     store.state(),           store.completedStoryID(),
            store.receivedBeats(), store.durationSeconds(), store.excludedSpeakers(),
            store.direction(),     store.isGenerating(),    store.hasUnknownOutcome(),
            store.canGenerate()};
}

namespace {

using ShortKind = AudioShortGenerationStore::State::Kind;

// The order of the tests is the priority. A run under way hides any note, and an unknown outcome
// comes before both invalidated and failed, so its warning against another paid generation is not
// replaced by the milder failure text.
AudioShortGenerationSheetStatus statusOf(const AudioShortGenerationSheetValues &values)
{
    if (values.isGenerating)
        return AudioShortGenerationSheetStatus::progress;
    if (values.hasUnknownOutcome)
        return AudioShortGenerationSheetStatus::unknownOutcome;
    if (values.state.kind == ShortKind::invalidated)
        return AudioShortGenerationSheetStatus::invalidated;
    if (values.state.kind == ShortKind::failed)
        return values.completedStoryID ? AudioShortGenerationSheetStatus::resultReported
                                       : AudioShortGenerationSheetStatus::failed;
    return AudioShortGenerationSheetStatus::none;
}

} // namespace

AudioShortGenerationSheetPresentation
presentAudioShortGenerationSheet(const AudioShortGenerationSheetValues &values,
                                 TavlinPresentationLocale locale, const AudioSpeakerNames &names)
{
    const AudioShortGenerationSheetCatalog &texts = AudioShortGenerationSheetCatalog::catalog(locale);
    AudioShortGenerationSheetPresentation shown;
    shown.title = texts.title;
    shown.cancelTitle = texts.cancel;
    // Depends on the story alone, not on the status, so the button already says "Open Short" while
    // the completed version is still being verified.
    shown.primaryTitle = values.completedStoryID ? texts.openShort : texts.generate;
    shown.primaryEnabled = values.canGenerate;

    shown.showsSelection = values.selection.has_value();
    if (values.selection) {
        shown.momentSpeaker = names.name(values.selection->candidate.speaker);
        shown.momentText = values.selection->candidate.text;
        // The label travels with the display name because the toggle is reported back by label.
        // isOn means the speaker is left out of the Short, not included.
        for (const QString &label : values.selection->speakers)
            shown.speakers.append({label, names.name(label), values.excludedSpeakers.contains(label)});
    }
    shown.locked = values.isGenerating || values.completedStoryID.has_value() || values.hasUnknownOutcome;
    shown.durationLabel = texts.targetDuration;
    // For 30 seconds this gives "30 s" in English.
    shown.durationValue = QString::number(values.durationSeconds) + u' ' + texts.secondsUnit;
    shown.durationAccessibilityLabel = texts.durationAccessibilityLabel;
    shown.durationSeconds = values.durationSeconds;
    shown.excludeHeading = texts.excludeSpeakers;
    shown.directionHeading = texts.directionHeading;
    shown.directionPlaceholder = texts.directionPlaceholder;

    shown.status = statusOf(values);
    switch (shown.status) {
    case AudioShortGenerationSheetStatus::progress:
        // Verifying is told apart only within progress, so its text appears only while
        // isGenerating is also true.
        shown.progressText = values.state.kind == ShortKind::verifying ? texts.verifying : texts.generating;
        // With no beats yet the text stays empty rather than announcing a count of 0.
        if (values.receivedBeats >= 1)
            shown.fragmentsText = texts.fragmentsPrepared + QString::number(values.receivedBeats);
        shown.cancelNote = texts.cancelNote;
        break;
    case AudioShortGenerationSheetStatus::unknownOutcome:
        shown.note = texts.unknownOutcome;
        break;
    case AudioShortGenerationSheetStatus::invalidated:
        shown.note = texts.materialChanged;
        break;
    case AudioShortGenerationSheetStatus::resultReported:
        shown.note = texts.resultReported;
        break;
    case AudioShortGenerationSheetStatus::failed:
        shown.note = texts.couldNotComplete;
        break;
    case AudioShortGenerationSheetStatus::none:
        break;
    }
    return shown;
}

std::optional<qint64> audioShortDurationForSliderPosition(double position)
{
    // NaN would pass through both the rounding and the clamp, and converting it to an integer is
    // undefined, so it has to leave here.
    if (std::isnan(position))
        return std::nullopt;
    // std::round rounds halves away from zero; the clamp also tames infinities.
    const double clamped = std::clamp(std::round(position), double(AudioShortCandidate::minimumDuration),
                                      double(AudioShortCandidate::maximumDuration));
    // The value is now finite, whole and in range, so the cast loses nothing: 29.5 gives 30, 29.4
    // gives 29 and 72.3 gives 60.
    return static_cast<qint64>(clamped);
}

} // namespace tavlin
