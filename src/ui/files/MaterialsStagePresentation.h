#pragma once

// The files stage's presentation as pure functions of values: which section the stage shows, the
// facts row, the capabilities of the workflow, the current step's pieces, the player's state, the
// recovery and timeline facts lines, and their texts in both languages.

#include "api/operations/ExistingAudioRecoveryCandidate.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "media/LocalMediaCollectionPresentation.h"
#include "media/TimelinePreviewPresentation.h"
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsStageState.h"
#include "ui/files/MaterialsWorkflowPresentation.h"
#include "ui/presentation/TavlinMaterialsCatalog.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tavlin {

// The stage's one main section.
enum class MaterialsStageSection { workflow, localOperation, empty, loading, loaded, error };

// The materials workflow once the project has materials (or a local XML operation runs over them);
// a running local XML operation without them; otherwise the timeline import state.
MaterialsStageSection materialsStageSection(const ProjectMaterialsTransactionSnapshot &materials,
                                            const TimelinePreviewState &timelineState);

QString materialsStageTitle(TavlinPresentationLocale locale);
// The host's description line: the cloud sentence while the workflow shows, else the invitation.
QString materialsStageDescription(bool showsMaterialsWorkflow, TavlinPresentationLocale locale);

// The card of a failed timeline preview: title, body and the label of its button.
struct MaterialsTimelineImportError
{
    QString title;
    QString message;
    QString actionTitle;

    bool operator==(const MaterialsTimelineImportError &) const = default;
};

// None for the states that are no failure (idle, loading, loaded). A file over the size limit
// is told so, with the limit, in the locale's words.
std::optional<MaterialsTimelineImportError> timelineImportError(const TimelinePreviewState &state,
                                                                const TavlinMaterialsCatalog &strings,
                                                                TavlinPresentationLocale locale);

// The import phase's line in the progress row; while the XML is read, with how much of it has been
// read when that is known.
QString timelineImportPhaseText(TimelineImportPhase phase, const TavlinMaterialsCatalog &strings,
                                std::optional<int> readPercent = std::nullopt);

// What keys the timeline overview: it changes whenever any of its seven parts changes.
QString materialsTimelineOverviewIdentity(std::uint64_t sessionGeneration,
                                          const std::optional<QUuid> &projectID,
                                          std::uint64_t timelineGeneration,
                                          const std::optional<QByteArray> &preparedXML,
                                          const std::optional<QString> &preparedXMLSHA256,
                                          const std::optional<PortableXMLArtifactRecord> &record);

// The local XML operation card of one running operation.
struct MaterialsLocalXMLOperationCard
{
    QString text;
    bool isBusy = false; // saving or checking, shown with a spinner

    bool operator==(const MaterialsLocalXMLOperationCard &) const = default;
};

// A running preparation says how much of the XML it has read when that is known.
std::optional<MaterialsLocalXMLOperationCard>
localXMLOperationCard(ProjectMaterialsTimelineOperation operation, TavlinPresentationLocale locale,
                      std::optional<int> readPercent = std::nullopt);

// One chip of the "Cloud and This Mac" facts row.
struct MaterialsLocationFactChip
{
    QString title;
    QString symbol;
    QString identifier;
    bool isConfirmed = true; // muted otherwise

    bool operator==(const MaterialsLocationFactChip &) const = default;
};

// Cloud always; then audio, XML (verified, a downloaded cloud copy or selected but unconfirmed) and
// "nothing local" as the facts allow. hasCloudXMLCopy: a portable XML artifact of the project exists.
QList<MaterialsLocationFactChip> materialsLocationFacts(const MaterialsContinuitySurfaceModel &surface,
                                                        bool hasCloudXMLCopy,
                                                        TavlinPresentationLocale locale);
QString materialsLocationFactsLabel(TavlinPresentationLocale locale);

// The picker's window and the submission it handed to the model.
struct MaterialsImportOwnerState
{
    bool hasActiveIntent = false;
    bool hasActiveSession = false;
    bool isSubmissionPending = false;

    bool operator==(const MaterialsImportOwnerState &) const = default;
};

// A timeline may reach the open project: a project selected, the project list shown, no preview loading.
bool canRequestMediaImportForCurrentProject(const MaterialsStageState &state);
// The same with the picker free and nothing submitted.
bool canStartTimelineImport(const MaterialsStageState &state, const MaterialsImportOwnerState &owner);
// The timeline picker may open for the open project now: selected, signed in with projects, no
// attachment busy, the picker free and nothing submitted.
bool canRequestTimelineImportForCurrentProject(const MaterialsStageState &state,
                                               const MaterialsImportOwnerState &owner);
// A ready local mix of the open project may be sent with the chosen language.
bool canStartAudioUpload(const MaterialsStageState &state);

// What the stage renders for a loaded timeline: the found and missing media, the workflow and the
// capabilities of its buttons. skipXMLUploadCheck: the main content passes true, the steps panel false.
struct MaterialsWorkflowState
{
    LocalMediaCollectionPresentation media;
    MaterialsWorkflowPresentation presentation;
    MaterialsWorkflowActionCapabilities capabilities;

    bool operator==(const MaterialsWorkflowState &) const = default;
};

MaterialsWorkflowState materialsWorkflowState(const MaterialsStageState &state,
                                              const MaterialsImportOwnerState &owner,
                                              bool skipXMLUploadCheck);

// The capabilities of the peer cards and the cloud action: everything blocked while a local XML
// operation runs.
MaterialsWorkflowActionCapabilities materialsContinuityCapabilities(const MaterialsStageState &state,
                                                                    const MaterialsImportOwnerState &owner);

// The title of the current step's button: none without an action, while everything is blocked or
// when the action's capability is missing.
std::optional<QString> materialsPrimaryActionTitle(const MaterialsWorkflowPresentation &presentation,
                                                   const MaterialsWorkflowActionCapabilities &capabilities,
                                                   TavlinPresentationLocale locale);

// The current step's glyph.
TavlinWebsiteIconRole materialsStepGlyph(const MaterialsWorkflowPhase &phase);

// The current step's progress indicator.
struct MaterialsStepProgress
{
    enum class Kind { none, bar, spinner };
    Kind kind = Kind::none;
    double value = 0;
    double total = 1;
    std::optional<QString> remainingTime; // mixing bars only

    bool operator==(const MaterialsStepProgress &) const = default;
};

MaterialsStepProgress materialsStepProgress(const MaterialsWorkflowPhase &phase,
                                            std::optional<std::int64_t> remainingSeconds,
                                            const TavlinMaterialsCatalog &strings);

// The current step's accessory: Cancel for running steps, a reassurance after a failed upload.
struct MaterialsStepAccessory
{
    enum class Kind { none, cancel, caption };
    Kind kind = Kind::none;
    QString text;

    bool operator==(const MaterialsStepAccessory &) const = default;
};

MaterialsStepAccessory materialsStepAccessory(const MaterialsWorkflowPhase &phase,
                                              TavlinPresentationLocale locale);

// The steps panel's completed chips, in their fixed order.
QStringList completedStepChips(bool mediaComplete, bool localAudioComplete, std::int64_t resolvedCount,
                               TavlinPresentationLocale locale);

// The current step panel's accessibility label: the title, ". " and the explanation.
QString materialsCurrentStepLabel(const MaterialsWorkflowPhase &phase, TavlinPresentationLocale locale);

// The player's state as displayed: idle means there is no local artifact to play.
MaterialsAudioPlaybackOwner::LoadState
materialsAudioPlayerLoadState(const MaterialsAudioArtifactIdentity &identity,
                              MaterialsAudioPlaybackOwner::LoadState owner);
// currentTime / duration while the duration is positive, else 0; not clamped.
double materialsPlaybackProgress(double currentTime, double duration);
// A fraction clamped to 0...1 turned into a time; none for a fraction that is not finite.
std::optional<double> materialsSeekTime(double fraction, double duration);
// Whole seconds rounded down as "m:ss" (minutes unbounded); "0:00" for a time that is not finite or
// negative.
QString materialsPlaybackClockText(double seconds);
// The player's length of the mix: like every length on the stage, to the nearest whole second (halves
// away from zero), so the mix and its timeline read the same; "0:00" where the clock shows it.
QString materialsPlaybackDurationText(double seconds);
// The waveform tint of the theme.
QString materialsWaveformTintHex(TavlinTheme theme);

// The replacement card's texts for a request.
struct MaterialsXMLReplacementTexts
{
    QString title;
    QString message;
    QString accessibilityLabel;
    QString confirmTitle;
    QString keepTitle;

    bool operator==(const MaterialsXMLReplacementTexts &) const = default;
};

MaterialsXMLReplacementTexts projectXMLReplacementTexts(const ProjectXMLReplacementRequest &request,
                                                        TavlinPresentationLocale locale);

// "Cloud metadata: " and the candidate's name.
QString existingAudioRecoveryRowTitle(const ExistingAudioRecoveryCandidate &candidate,
                                      TavlinPresentationLocale locale);
// Status, duration, size and date, joined by " · ". zone: where the date is written.
QString existingAudioRecoveryMetadataLine(const ExistingAudioRecoveryCandidate &candidate,
                                          TavlinPresentationLocale locale,
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());
QString existingAudioRecoveryFailureText(ExistingAudioRecoveryFailure failure,
                                         TavlinPresentationLocale locale);

// "800 Hz", "48 kHz", "44.1 kHz".
QString sampleRateText(std::int64_t hertz);
// The first source file that reports a sample rate or channels.
std::optional<TimelinePreviewSourceFile> materialsAudioFactSource(const TimelinePreviewResponse &response);
// Up to two chips of that file: its sample rate and its channel layout.
QStringList materialsAudioFactChips(const std::optional<TimelinePreviewSourceFile> &source,
                                    const TavlinMaterialsCatalog &strings);

// "h:mm:ss" of the seconds rounded half away from zero; the fallback for none, a value that is not
// finite, negative or too large.
QString timelineDurationText(std::optional<double> seconds, const QString &fallback);
// The catalog's media summary with its three counts filled in.
QString materialsMediaSummary(const TavlinMaterialsCatalog &strings, std::int64_t found,
                              std::int64_t missing);

// One entry of the transcription language picker: none stands for "no language chosen".
struct MaterialsLanguageOption
{
    std::optional<AudioUploadLanguage> language;
    QString title;

    bool operator==(const MaterialsLanguageOption &) const = default;
};

// The "choose" entry, then the eleven languages in their fixed order.
QList<MaterialsLanguageOption> materialsLanguagePickerOptions(const TavlinMaterialsCatalog &strings);

// The transcript of a loaded state; none while idle, loading or unavailable.
std::optional<AudioTranscript> currentTranscript(const AudioTranscriptState &state);
// The artifact of a ready mixdown; none in every other state.
std::optional<LocalAudioMixdownArtifact> currentLocalMixdownArtifact(const LocalAudioMixdownState &mixdown);

} // namespace tavlin
