/*
 * Decides what the detail column shows and keeps the generation dock's properties in step with the
 * state it is given. Data enters through setValues, which stores a copy, feeds the arc graph, plan
 * and fragments presenters, and ends in publishChanges, where the notify signals go out. The
 * getters compute their results from the stored values on each call, mostly through the free
 * functions at the top. Cancel and retry leave as signals and change nothing here.
 */
#include "ui/scripts/AudioVersionsGenerationDock.h"

#include "ui/presentation/TavlinGenerationTexts.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"

namespace tavlin {

QString rawValue(AudioVersionsDetailContent content)
{
    switch (content) {
    case AudioVersionsDetailContent::runningDock:
        return QStringLiteral("runningDock");
    case AudioVersionsDetailContent::stoppedDock:
        return QStringLiteral("stoppedDock");
    case AudioVersionsDetailContent::listLoading:
        return QStringLiteral("listLoading");
    case AudioVersionsDetailContent::listUnavailable:
        return QStringLiteral("listUnavailable");
    case AudioVersionsDetailContent::storyDetail:
        return QStringLiteral("storyDetail");
    case AudioVersionsDetailContent::storyLoading:
        return QStringLiteral("storyLoading");
    case AudioVersionsDetailContent::storyUnavailable:
        return QStringLiteral("storyUnavailable");
    // Leaves the switch to share the final return, which also covers a value outside the
    // enumerators. Without a default label, the compiler can warn when an enumerator is added and
    // not handled.
    case AudioVersionsDetailContent::nothingSelected:
        break;
    }
    return QStringLiteral("nothingSelected");
}

bool showsGenerationDock(const ScenarioComposerState &state)
{
    using Kind = ScenarioComposerState::Kind;
    return state.kind == Kind::generating || state.kind == Kind::interrupted || state.kind == Kind::failed ||
           state.kind == Kind::cancelled;
}

AudioVersionsDetailContent detailColumnContent(const ScenarioComposerState &generationState,
                                               AudioVersionsDetailMode mode,
                                               const AudioStoryDetailState &detailState)
{
    // Must come before the next test, because showsGenerationDock is true for generating as well;
    // swapped, a running generation would be reported as stoppedDock. Both tests precede the mode,
    // so a list that is loading during a generation still yields runningDock.
    if (generationState.kind == ScenarioComposerState::Kind::generating)
        return AudioVersionsDetailContent::runningDock;
    if (showsGenerationDock(generationState))
        return AudioVersionsDetailContent::stoppedDock;
    // Only the detail mode goes on to the story's own state. A story that is already loaded stays
    // hidden while the list is loading or unavailable.
    switch (mode) {
    case AudioVersionsDetailMode::loading:
        return AudioVersionsDetailContent::listLoading;
    case AudioVersionsDetailMode::unavailable:
        return AudioVersionsDetailContent::listUnavailable;
    case AudioVersionsDetailMode::detail:
        break;
    }
    switch (detailState.kind) {
    case AudioStoryDetailState::Kind::loaded:
        return AudioVersionsDetailContent::storyDetail;
    case AudioStoryDetailState::Kind::loading:
        return AudioVersionsDetailContent::storyLoading;
    case AudioStoryDetailState::Kind::unavailable:
        return AudioVersionsDetailContent::storyUnavailable;
    case AudioStoryDetailState::Kind::idle:
        break;
    }
    return AudioVersionsDetailContent::nothingSelected;
}

QString generationProgressText(const ScenarioGenerationProgress &progress, TavlinPresentationLocale locale)
{
    // The test is for presence, not size: a count of 0 still gives the beats text and hides the
    // stage.
    if (progress.beatCount)
        return beatsReceivedText(*progress.beatCount, locale);
    const AudioVersionsStageCatalog &texts = AudioVersionsStageCatalog::catalog(locale);
    if (!progress.stage)
        return texts.generating;
    switch (*progress.stage) {
    case ScenarioGenerationProgressStage::preparing:
        return texts.preparing;
    case ScenarioGenerationProgressStage::selecting:
        return texts.selecting;
    case ScenarioGenerationProgressStage::structuring:
        return texts.structuring;
    case ScenarioGenerationProgressStage::writing:
        return texts.writing;
    case ScenarioGenerationProgressStage::finalizing:
        return texts.finalizing;
    }
    return texts.generating;
}

QString generationTerminalText(const ScenarioComposerState &state, TavlinPresentationLocale locale)
{
    const AudioVersionsStageCatalog &texts = AudioVersionsStageCatalog::catalog(locale);
    switch (state.kind) {
    case ScenarioComposerState::Kind::interrupted:
        return texts.interrupted;
    case ScenarioComposerState::Kind::cancelled:
        return texts.cancelled;
    case ScenarioComposerState::Kind::failed:
        return scriptsFailureText(state.failureReason, locale);
    // Kinds that are not a stop, such as generating, end up with the failure text for no stated
    // reason. The function has to answer for them too, since publishChanges asks for terminalText
    // in every state.
    default:
        break;
    }
    return scriptsFailureText(std::nullopt, locale);
}

std::optional<QString> generationRetryTitle(bool canRetryGeneration, TavlinPresentationLocale locale)
{
    // No title is different from an empty one here; retryTitleText flattens the difference to a
    // null QString for the property.
    if (!canRetryGeneration)
        return std::nullopt;
    return AudioVersionsStageCatalog::catalog(locale).retry;
}

// The three presenters are both members and QObject children of the dock. Members are destroyed
// before the QObject base, and each takes itself off the child list as it goes, so the base does
// not delete them again.
AudioVersionsGenerationDockPresenter::AudioVersionsGenerationDockPresenter(
    ScenarioGenerationThoughts *thoughts, QObject *parent)
    : QObject(parent), m_thoughts(thoughts), m_arcGraph(this), m_plan(TavlinPresentationLocale::en, this),
      m_fragments(this)
{
    {
        // Signals are blocked so that this first pass only records the starting values, the
        // baseline for later comparisons.
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void AudioVersionsGenerationDockPresenter::setValues(const Values &values)
{
    // Stored before anything else, because isShown, isRunning and shownProgress read m_values and
    // not the argument.
    m_values = values;
    // While the dock is hidden its child presenters keep their last inputs. That is enough,
    // because the first call that shows the dock again sets all of those inputs afresh.
    if (!isShown()) {
        publishChanges();
        return;
    }
    // Taken once, so the arc graph, the plan and the fragments work from the same progress.
    const ScenarioGenerationProgress progress = shownProgress();
    m_arcGraph.setProgress(progress);
    m_arcGraph.setIsActiveGeneration(isRunning());
    // Anything but a loaded transcript passes no duration, so the length from an earlier
    // transcript is not carried over.
    m_arcGraph.setDurationSeconds(values.transcriptState.kind == AudioTranscriptState::Kind::loaded &&
                                          values.transcriptState.transcript
                                      ? values.transcriptState.transcript->durationSeconds
                                      : std::nullopt);
    m_plan.setLocale(values.locale);
    m_plan.setPlan(progress.storyPlanItems, progress.beats);
    m_fragments.update(values.transcriptState, values.speakerNames, progress, values.expectedFileID,
                       values.locale);
    m_fragments.setIsActiveGeneration(isRunning());
    // Comes last, so that a listener reading the child presenters on changed() finds them already
    // updated.
    publishChanges();
}

void AudioVersionsGenerationDockPresenter::setThemeRawValue(const QString &theme)
{
    // Text that names no theme counts as light, and the children receive this settled value, not
    // the raw text.
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    m_arcGraph.setThemeRawValue(rawValue(value));
    m_fragments.setThemeRawValue(rawValue(value));
    // Placed after the children are told, so they get the theme even when the dock's own is
    // unchanged.
    if (value == m_theme)
        return;
    m_theme = value;
    publishChanges();
}

void AudioVersionsGenerationDockPresenter::setReduceMotion(bool reduceMotion)
{
    // Merely passed on: no property of the dock depends on it, so nothing is published.
    m_arcGraph.setReduceMotion(reduceMotion);
    m_fragments.setReduceMotion(reduceMotion);
}

bool AudioVersionsGenerationDockPresenter::isRunning() const
{
    return m_values.generationState.kind == ScenarioComposerState::Kind::generating;
}

ScenarioGenerationProgress AudioVersionsGenerationDockPresenter::shownProgress() const
{
    // A kept failure progress is ignored while running, so a new generation does not show the
    // previous one's progress.
    if (isRunning())
        return m_values.generationState.progress;
    return m_values.failureProgress.value_or(ScenarioGenerationProgress::initial());
}

QString AudioVersionsGenerationDockPresenter::frameLabel() const
{
    return isRunning() ? AudioVersionsStageCatalog::catalog(m_values.locale).generating : terminalText();
}

QString AudioVersionsGenerationDockPresenter::progressText() const
{
    return isRunning() ? generationProgressText(m_values.generationState.progress, m_values.locale)
                       : AudioVersionsStageCatalog::catalog(m_values.locale).generating;
}

QString AudioVersionsGenerationDockPresenter::cancelText() const
{
    return AudioVersionsStageCatalog::catalog(m_values.locale).cancel;
}

QString AudioVersionsGenerationDockPresenter::retryTitleText() const
{
    return generationRetryTitle(m_values.canRetryGeneration, m_values.locale).value_or(QString());
}

bool AudioVersionsGenerationDockPresenter::settlesThoughtsImmediately() const
{
    // True for a failure only; an interrupted or cancelled generation shows the stopped dock too,
    // but answers false.
    return m_values.generationState.kind == ScenarioComposerState::Kind::failed;
}

QString AudioVersionsGenerationDockPresenter::arcStatusText() const
{
    // One copy serves both the pending arc and its status text, so the two cannot disagree.
    const ScenarioGenerationProgress progress = shownProgress();
    return pendingArcStatusText(ScenarioPendingArcPresentation::from(m_values.transcriptState, progress),
                                progress, m_values.locale);
}

AudioVersionsGenerationOverlayInputs AudioVersionsGenerationDockPresenter::overlayInputs() const
{
    // Fields not set below keep their struct defaults: the timeline and cancel are shown, and the
    // overlay is neither settled nor offering a retry.
    AudioVersionsGenerationOverlayInputs inputs;
    inputs.progress = shownProgress();
    inputs.timeline = m_values.timeline;
    inputs.timelineClipCount = m_values.timelineClipCount;
    inputs.strings = m_values.generationStrings;
    inputs.thoughts = m_thoughts;
    return inputs;
}

AudioVersionsFailureInspectionInputs AudioVersionsGenerationDockPresenter::failureInspectionInputs() const
{
    AudioVersionsFailureInspectionInputs inputs;
    inputs.progress = shownProgress();
    inputs.timeline = m_values.timeline;
    inputs.timelineClipCount = m_values.timelineClipCount;
    inputs.strings = m_values.generationStrings;
    inputs.diagnostic = m_values.failureDiagnostic;
    inputs.settlesThoughtsImmediately = settlesThoughtsImmediately();
    inputs.message = terminalText();
    // Depends on the same flag as offersRetry, so a title is present exactly when a retry is
    // offered; retryEnabled is a separate flag.
    inputs.retryTitle = generationRetryTitle(m_values.canRetryGeneration, m_values.locale);
    inputs.thoughts = m_thoughts;
    inputs.retryEnabled = m_values.retryGenerationEnabled;
    inputs.offersRetry = m_values.canRetryGeneration;
    return inputs;
}

void AudioVersionsGenerationDockPresenter::cancel()
{
    // No state changes here; the dock goes on showing the generation until setValues brings a new
    // state.
    Q_EMIT cancelRequested();
}

void AudioVersionsGenerationDockPresenter::retry()
{
    if (m_values.canRetryGeneration)
        Q_EMIT retryRequested();
}

void AudioVersionsGenerationDockPresenter::publishChanges()
{
    // The getters read m_values and m_theme, so both must be up to date before this runs. Each
    // value is updated before its signal goes out. A new property needs its own entry here, or its
    // bindings will not hear of changes.
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.isShown.update(isShown()))
        Q_EMIT isShownChanged();
    if (m_published.isRunning.update(isRunning()))
        Q_EMIT isRunningChanged();
    if (m_published.usesOverlay.update(usesOverlay()))
        Q_EMIT usesOverlayChanged();
    if (m_published.frameLabel.update(frameLabel()))
        Q_EMIT frameLabelChanged();
    if (m_published.progressText.update(progressText()))
        Q_EMIT progressTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    if (m_published.terminalText.update(terminalText()))
        Q_EMIT terminalTextChanged();
    if (m_published.retryTitle.update(retryTitleText()))
        Q_EMIT retryTitleChanged();
    if (m_published.offersRetry.update(offersRetry()))
        Q_EMIT offersRetryChanged();
    if (m_published.retryEnabled.update(retryEnabled()))
        Q_EMIT retryEnabledChanged();
    if (m_published.settlesThoughtsImmediately.update(settlesThoughtsImmediately()))
        Q_EMIT settlesThoughtsImmediatelyChanged();
    // The pointer is set once, in the constructor, and turns null if its object is destroyed. That
    // is noticed at the next call, not at the moment of destruction.
    if (m_published.thoughts.update(thoughts()))
        Q_EMIT thoughtsChanged();
    if (m_published.arcTitle.update(arcTitle()))
        Q_EMIT arcTitleChanged();
    if (m_published.arcStatusText.update(arcStatusText()))
        Q_EMIT arcStatusTextChanged();
    // Sent even when no property differed, because inputs such as the timeline and the failure
    // diagnostic have no property of their own.
    Q_EMIT changed();
}

} // namespace tavlin
