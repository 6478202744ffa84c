/*
 * Keeps one overlay presenter in step with a generation dock. Each changed() of the dock runs
 * sync(), which builds a complete overlay from the dock's current inputs and replaces the previous
 * one. The inspection flag decides whether that is a failure inspection or the running form.
 * Button presses travel back to the dock through callbacks stored in the overlay.
 */
#include "ui/shell/AudioVersionsGenerationDockOverlay.h"

#include "ui/generation/ScenarioGenerationFailureInspection.h"
#include "ui/generation/ScenarioGenerationOverlayPresenter.h"
#include "ui/scripts/AudioVersionsGenerationDock.h"

namespace tavlin {

// The presenter exists from the start with an empty overlay, so the motion setting can be read and
// written before a dock arrives. As a child of this object it is deleted with it.
AudioVersionsGenerationDockOverlay::AudioVersionsGenerationDockOverlay(QObject *parent)
    : QObject(parent), m_presenter(new ScenarioGenerationOverlayPresenter(ScenarioGenerationOverlay{}, this))
{
}

AudioVersionsGenerationDockPresenter *AudioVersionsGenerationDockOverlay::dock() const
{
    return m_dock;
}

void AudioVersionsGenerationDockOverlay::setDock(AudioVersionsGenerationDockPresenter *dock)
{
    if (m_dock == dock)
        return;
    // Must come before the assignment, while the old dock is still known. Otherwise its changed()
    // would go on triggering sync() after the replacement.
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (m_dock)
        connect(m_dock, &AudioVersionsGenerationDockPresenter::changed, this,
                &AudioVersionsGenerationDockOverlay::sync);
    // On the next turn: the overlay's view is still being built when it hands over its dock, and its
    // row lists lay out only the rows that come after they were made.
    QMetaObject::invokeMethod(this, &AudioVersionsGenerationDockOverlay::sync, Qt::QueuedConnection);
    Q_EMIT dockChanged();
}

void AudioVersionsGenerationDockOverlay::setInspectsFailure(bool inspects)
{
    if (m_inspectsFailure == inspects)
        return;
    m_inspectsFailure = inspects;
    // Runs before the signal, so a listener to dockChanged() already finds the overlay for the new
    // mode.
    sync();
    Q_EMIT dockChanged();
}

bool AudioVersionsGenerationDockOverlay::reduceMotion() const
{
    return m_presenter->reduceMotion();
}

void AudioVersionsGenerationDockOverlay::setReduceMotion(bool reduceMotion)
{
    // The value is kept in the presenter alone, so the comparison and the getter cannot disagree
    // with what it uses.
    if (reduceMotion == m_presenter->reduceMotion())
        return;
    m_presenter->setReduceMotion(reduceMotion);
    Q_EMIT dockChanged();
}

void AudioVersionsGenerationDockOverlay::sync()
{
    // The dock offers these forms only with the studio texts.
    if (!m_dock || !m_dock->usesOverlay())
        return;
    // The callbacks live on in the presenter after this call and may outlast the dock. The
    // QPointer makes a late press do nothing, and capturing it instead of this keeps a press tied
    // to the dock the overlay was built from.
    const QPointer<AudioVersionsGenerationDockPresenter> dock = m_dock;
    const auto retry = [dock] {
        if (dock)
            dock->retry();
    };
    m_presenter->setThemeRawValue(m_dock->themeRawValue());
    if (m_inspectsFailure) {
        const AudioVersionsFailureInspectionInputs inputs = m_dock->failureInspectionInputs();
        ScenarioGenerationFailureInspection inspection;
        inspection.progress = inputs.progress;
        inspection.timeline = inputs.timeline;
        inspection.timelineClipCount = inputs.timelineClipCount;
        // The usesOverlay() check above is what allows the strings pointer to be dereferenced here
        // and in the running form.
        inspection.strings = *inputs.strings;
        inspection.diagnostic = inputs.diagnostic;
        inspection.settlesThoughtsImmediately = inputs.settlesThoughtsImmediately;
        inspection.message = inputs.message;
        inspection.retryTitle = inputs.retryTitle;
        inspection.thoughts = inputs.thoughts;
        inspection.retryEnabled = inputs.retryEnabled;
        // Without an offer the callback is not assigned, although the retry title and enabled flag
        // are copied in either case.
        if (inputs.offersRetry)
            inspection.retry = retry;
        m_presenter->setOverlay(inspection.overlay());
        return;
    }
    const AudioVersionsGenerationOverlayInputs inputs = m_dock->overlayInputs();
    // Starts from the running form, and the fields set below adjust it. With isSettled and a
    // settled message the same overlay also shows the finished state.
    ScenarioGenerationOverlay overlay = ScenarioGenerationOverlay::running(
        inputs.progress, inputs.timeline, *inputs.strings, inputs.thoughts, [dock] {
            if (dock)
                dock->cancel();
        });
    overlay.timelineClipCount = inputs.timelineClipCount;
    overlay.showsTimeline = inputs.showsTimeline;
    // Controls only whether the button is offered; the cancel callback is passed in either way.
    overlay.showsCancel = inputs.showsCancel;
    overlay.isSettled = inputs.isSettled;
    overlay.settlesThoughtsImmediately = inputs.settlesThoughtsImmediately;
    overlay.settledMessage = inputs.settledMessage;
    overlay.settledSupportDetail = inputs.settledSupportDetail;
    overlay.retryTitle = inputs.retryTitle;
    overlay.retryEnabled = inputs.retryEnabled;
    if (inputs.offersRetry)
        overlay.retry = retry;
    m_presenter->setOverlay(std::move(overlay));
}

} // namespace tavlin
