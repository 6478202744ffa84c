/*
 * Wraps the Short sheet for the root view: the sheet's two requests are passed on as signals, and
 * the two update blockers are worked out from the store on every read. The store's changed signal
 * drives the rest, through storeChanged. That method notes the new state, publishes the blockers
 * and then reports a created Short, so a listener to created finds the blockers already published.
 */
#include "ui/compose/AudioShortGenerationHostPresenter.h"

namespace tavlin {

bool audioShortGenerationBlocksOperation(const AudioShortGenerationSheetValues &values)
{
    return values.isGenerating;
}

bool audioShortGenerationBlocksGeneratorDraft(const AudioShortGenerationSheetValues &values)
{
    // A known story ends the draft whatever the run's state: a chosen moment blocks, and the same
    // moment with a completedStoryID does not, even if the state is failed.
    return values.selection.has_value() && !values.completedStoryID.has_value();
}

bool audioShortGenerationReportsCreated(const AudioShortGenerationStore::State &previous,
                                        const AudioShortGenerationStore::State &next)
{
    // The comparison with previous keeps a later change that leaves the same created state in
    // place from being reported twice.
    return next.kind == AudioShortGenerationStore::State::Kind::created && next != previous;
}

AudioShortGenerationHostPresenter::AudioShortGenerationHostPresenter(
    AudioShortGenerationStore *store, TavlinPresentationLocale locale,
    TavlinUpdateSafetyEnvironment *updateSafety, QObject *parent)
    : QObject(parent), m_store(store), m_sheet(new AudioShortGenerationSheetPresenter(store, locale, this)),
      m_updateSafety(updateSafety)
{
    connect(m_sheet, &AudioShortGenerationSheetPresenter::generateRequested, this,
            &AudioShortGenerationHostPresenter::generateRequested);
    connect(m_sheet, &AudioShortGenerationSheetPresenter::closeRequested, this,
            &AudioShortGenerationHostPresenter::closeRequested);
    if (m_store) {
        // Taken at construction so that a store which is already created counts as the starting
        // point and not as a new Short.
        m_lastState = m_store->state();
        connect(m_store, &AudioShortGenerationStore::changed, this,
                &AudioShortGenerationHostPresenter::storeChanged);
    }
}

bool AudioShortGenerationHostPresenter::blocksOperation() const
{
    // The store is held by a QPointer, so one that has been destroyed reads as null here and
    // blocks nothing.
    return m_store && audioShortGenerationBlocksOperation(AudioShortGenerationSheetValues::of(*m_store));
}

bool AudioShortGenerationHostPresenter::blocksGeneratorDraft() const
{
    return m_store && audioShortGenerationBlocksGeneratorDraft(AudioShortGenerationSheetValues::of(*m_store));
}

void AudioShortGenerationHostPresenter::storeChanged()
{
    // The remembered state is replaced before any signal goes out; the old one survives only in
    // previous, for the check below.
    const AudioShortGenerationStore::State previous = std::exchange(m_lastState, m_store->state());
    publishChanges();
    if (audioShortGenerationReportsCreated(previous, m_lastState))
        Q_EMIT created();
}

void AudioShortGenerationHostPresenter::publishChanges()
{
    if (m_published.blocksOperation.update(blocksOperation()))
        Q_EMIT blocksOperationChanged();
    if (m_published.blocksGeneratorDraft.update(blocksGeneratorDraft()))
        Q_EMIT blocksGeneratorDraftChanged();
    Q_EMIT changed();
}

} // namespace tavlin
