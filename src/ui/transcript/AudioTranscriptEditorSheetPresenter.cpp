/*
 * Presents an editor store to a transcript sheet and runs its saves. Changes made through the
 * setters or signalled by the store end in publishChanges(), which announces the values that
 * differ. startSave() gives a task its own copies of the transcript, guard state and actions, and
 * a confirmed save comes back as a close request. The two free functions forward an edit to the
 * stage's actions, or answer it as cancelled when there are none.
 */
#include "ui/transcript/AudioTranscriptEditorSheetPresenter.h"

#include "core/TaskLauncher.h"

namespace tavlin {

namespace {

// Lets callers await a task in either case: missing actions show up as an ordinary failed result,
// not as a null to test for.
QCoro::Task<TranscriptEditResult> editWithoutActions()
{
    co_return std::unexpected(AudioStoryMutationFailure::cancelled);
}

} // namespace

QCoro::Task<TranscriptEditResult> editTranscriptText(StageActionsRef<TranscriptActions> actions,
                                                     AudioTranscriptTextEditRequest request)
{
    TranscriptActions *target = actions.get();
    return target ? target->editTranscriptText(std::move(request)) : editWithoutActions();
}

QCoro::Task<TranscriptEditResult> reassignTranscriptSpeaker(StageActionsRef<TranscriptActions> actions,
                                                            AudioTranscriptSpeakerEditRequest request)
{
    TranscriptActions *target = actions.get();
    return target ? target->reassignTranscriptSpeaker(std::move(request)) : editWithoutActions();
}

AudioTranscriptEditorSheetPresenter::AudioTranscriptEditorSheetPresenter(
    AudioTranscriptEditorStore *store, StageActionsRef<TranscriptActions> actions, Opening opening,
    QObject *parent)
    : QObject(parent), m_store(store), m_actions(std::move(actions)),
      m_transcript(std::move(opening.transcript)), m_revisionGuardState(opening.revisionGuardState),
      m_locale(opening.locale)
{
    if (m_store)
        connect(m_store, &AudioTranscriptEditorStore::changed, this,
                &AudioTranscriptEditorSheetPresenter::publishChanges);
}

void AudioTranscriptEditorSheetPresenter::setTranscript(std::optional<AudioTranscript> transcript)
{
    if (transcript == m_transcript)
        return;
    // Stored before observe(), so if the store signals a change from within that call, listeners
    // already find the new transcript here. The argument has been moved from by then, hence
    // observe() gets the member.
    m_transcript = std::move(transcript);
    if (m_store)
        m_store->observe(m_transcript);
    publishChanges();
}

void AudioTranscriptEditorSheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    m_revisionGuardState = state;
    publishChanges();
}

void AudioTranscriptEditorSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    m_locale = locale;
    publishChanges();
}

void AudioTranscriptEditorSheetPresenter::setLocaleRawValue(const QString &locale)
{
    // An unknown raw value selects en; it does not keep the previous locale.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioTranscriptEditorSheetPresenter::setThemeRawValue(const QString &theme)
{
    m_theme = themeFromRawValue(theme).value_or(TavlinTheme::light);
    publishChanges();
}

QColor AudioTranscriptEditorSheetPresenter::problemColor()
{
    return QColor(255, 149, 0);
}

bool AudioTranscriptEditorSheetPresenter::isSaving() const
{
    return m_store && m_store->isSaving();
}

QString AudioTranscriptEditorSheetPresenter::staleText() const
{
    return m_store && m_store->isStale() ? staleNote(m_locale) : QString();
}

QString AudioTranscriptEditorSheetPresenter::failureText() const
{
    // Staleness takes precedence: when the store is stale and also has a failure, only staleText()
    // is filled, so the two notes never show together.
    if (!m_store || m_store->isStale() || !m_store->failure())
        return QString();
    return failureNote(m_locale, *m_store->failure());
}

void AudioTranscriptEditorSheetPresenter::startSave(const char *name, Save save)
{
    if (!m_store)
        return;
    // Not cancelled with the sheet: after the stage's reset() the store drops the late result.
    launchTask(name,
               [store = m_store, transcript = m_transcript, guard = m_revisionGuardState, save,
                actions = m_actions, self = QPointer(this)](std::stop_token) -> QCoro::Task<void> {
                   if (!store)
                       co_return;
                   auto saving = save(store, transcript, guard, actions);
                   // The presenter can be destroyed while this waits, so self is tested
                   // afterwards. A save that yields false leaves the sheet open.
                   const bool confirmed = co_await std::move(saving);
                   if (confirmed && self)
                       self->requestClose();
               });
}

void AudioTranscriptEditorSheetPresenter::publishChanges()
{
    // The stale and failure texts are built with m_locale, so a locale change can set off their
    // signals too. changed() follows even if no value differed.
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.staleText.update(staleText()))
        Q_EMIT staleTextChanged();
    if (m_published.failureText.update(failureText()))
        Q_EMIT failureTextChanged();
    Q_EMIT changed();
}

} // namespace tavlin
