#include "ui/transcript/AudioTranscriptTextEditorSheetPresenter.h"

#include "core/TaskLauncher.h"
#include "ui/presentation/TavlinTextContrast.h"

namespace tavlin {

AudioTranscriptTextEditorSheetPresenter::AudioTranscriptTextEditorSheetPresenter(
    AudioTranscriptTextEditorStore *store, std::optional<AudioTranscript> transcript,
    AudioStoryRevisionGuardState revisionGuardState, TavlinPresentationLocale locale,
    AudioTranscriptTextEditorStore::Write save, Close close, QObject *parent)
    : QObject(parent), m_store(store), m_transcript(std::move(transcript)),
      m_revisionGuardState(revisionGuardState), m_locale(locale), m_save(std::move(save)),
      m_close(std::move(close))
{
    if (m_store)
        connect(m_store, &AudioTranscriptTextEditorStore::changed, this,
                &AudioTranscriptTextEditorSheetPresenter::changed);
}

void AudioTranscriptTextEditorSheetPresenter::setTranscript(std::optional<AudioTranscript> transcript)
{
    if (transcript == m_transcript)
        return;
    m_transcript = std::move(transcript);
    if (m_store)
        m_store->observe(m_transcript);
    Q_EMIT changed();
}

void AudioTranscriptTextEditorSheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    m_revisionGuardState = state;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    m_locale = locale;
    Q_EMIT changed();
}

void AudioTranscriptTextEditorSheetPresenter::setLocaleRawValue(const QString &locale)
{
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioTranscriptTextEditorSheetPresenter::setThemeRawValue(const QString &theme)
{
    m_theme = themeFromRawValue(theme).value_or(TavlinTheme::light);
    Q_EMIT changed();
}

TavlinPaletteColors AudioTranscriptTextEditorSheetPresenter::colors() const
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
}

QColor AudioTranscriptTextEditorSheetPresenter::problemColor()
{
    return QColor(255, 149, 0);
}

QColor AudioTranscriptTextEditorSheetPresenter::saveTint()
{
    return colorFromHex(u"#D97757");
}

QColor AudioTranscriptTextEditorSheetPresenter::saveTitleColor()
{
    return textColorOnFill(saveTint());
}

QColor AudioTranscriptTextEditorSheetPresenter::editorBorderColor() const
{
    QColor color = colors().secondaryText;
    color.setAlphaF(0.3f);
    return color;
}

const AudioTranscriptTextEditorCatalog &AudioTranscriptTextEditorSheetPresenter::texts() const
{
    return AudioTranscriptTextEditorCatalog::catalog(m_locale);
}

QString AudioTranscriptTextEditorSheetPresenter::speakerText() const
{
    if (!m_store || !m_store->originalSegment())
        return QString();
    return m_store->originalSegment()->speaker.value_or(QString()).trimmed();
}

QString AudioTranscriptTextEditorSheetPresenter::text() const
{
    return m_store ? m_store->text() : QString();
}

void AudioTranscriptTextEditorSheetPresenter::setText(const QString &text)
{
    if (m_store && editorEnabled())
        m_store->setText(text);
}

bool AudioTranscriptTextEditorSheetPresenter::editorEnabled() const
{
    return m_store && !m_store->isSaving() && !m_store->isStale();
}

QString AudioTranscriptTextEditorSheetPresenter::invalidText() const
{
    return m_store && m_store->isTextValid() ? QString() : texts().invalidText;
}

QString AudioTranscriptTextEditorSheetPresenter::staleText() const
{
    return m_store && m_store->isStale() ? texts().stale : QString();
}

QString AudioTranscriptTextEditorSheetPresenter::failureText() const
{
    if (!m_store || m_store->isStale() || !m_store->failure())
        return QString();
    return texts().failureText(*m_store->failure());
}

bool AudioTranscriptTextEditorSheetPresenter::isSaving() const
{
    return m_store && m_store->isSaving();
}

bool AudioTranscriptTextEditorSheetPresenter::saveEnabled() const
{
    return m_store && m_revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available &&
           !m_store->isSaving() && !m_store->isStale() && m_store->isTextValid() && m_store->hasChanges();
}

bool AudioTranscriptTextEditorSheetPresenter::hasTextEdits() const
{
    return m_store && m_store->hasChanges();
}

void AudioTranscriptTextEditorSheetPresenter::save()
{
    if (!m_store)
        return;
    // Not cancelled with the sheet: after the stage's reset() the store drops the late result.
    startNamedTask(std::nullopt, std::nullopt,
                   [store = m_store, transcript = m_transcript, guard = m_revisionGuardState, save = m_save,
                    close = m_close](std::stop_token) -> QCoro::Task<void> {
                       if (!store)
                           co_return;
                       auto saving = store->save(transcript, guard, save);
                       const bool confirmed = co_await std::move(saving);
                       if (confirmed && close)
                           close();
                   });
}

void AudioTranscriptTextEditorSheetPresenter::cancel()
{
    if (m_close)
        m_close();
}

} // namespace tavlin
