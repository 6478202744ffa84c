#include "ui/transcript/AudioTranscriptEditorSheetPresenter.h"

#include "core/TaskLauncher.h"

namespace tavlin {

AudioTranscriptEditorSheetPresenter::AudioTranscriptEditorSheetPresenter(
    AudioTranscriptEditorStore *store, std::optional<AudioTranscript> transcript,
    AudioStoryRevisionGuardState revisionGuardState, TavlinPresentationLocale locale, Close close,
    QObject *parent)
    : QObject(parent), m_store(store), m_transcript(std::move(transcript)),
      m_revisionGuardState(revisionGuardState), m_locale(locale), m_close(std::move(close))
{
    if (m_store)
        connect(m_store, &AudioTranscriptEditorStore::changed, this,
                &AudioTranscriptEditorSheetPresenter::changed);
}

void AudioTranscriptEditorSheetPresenter::setTranscript(std::optional<AudioTranscript> transcript)
{
    if (transcript == m_transcript)
        return;
    m_transcript = std::move(transcript);
    if (m_store)
        m_store->observe(m_transcript);
    Q_EMIT changed();
}

void AudioTranscriptEditorSheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    m_revisionGuardState = state;
    Q_EMIT changed();
}

void AudioTranscriptEditorSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    m_locale = locale;
    Q_EMIT changed();
}

void AudioTranscriptEditorSheetPresenter::setLocaleRawValue(const QString &locale)
{
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioTranscriptEditorSheetPresenter::setThemeRawValue(const QString &theme)
{
    m_theme = themeFromRawValue(theme).value_or(TavlinTheme::light);
    Q_EMIT changed();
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
    return m_store && m_store->isStale() ? staleNote() : QString();
}

QString AudioTranscriptEditorSheetPresenter::failureText() const
{
    if (!m_store || m_store->isStale() || !m_store->failure())
        return QString();
    return failureNote(*m_store->failure());
}

void AudioTranscriptEditorSheetPresenter::startSave(const char *name, Save save)
{
    if (!m_store)
        return;
    // Not cancelled with the sheet: after the stage's reset() the store drops the late result.
    launchTask(name,
               [store = m_store, transcript = m_transcript, guard = m_revisionGuardState,
                save = std::move(save), close = m_close](std::stop_token) -> QCoro::Task<void> {
                   if (!store)
                       co_return;
                   auto saving = save(transcript, guard);
                   const bool confirmed = co_await std::move(saving);
                   if (confirmed && close)
                       close();
               });
}

} // namespace tavlin
