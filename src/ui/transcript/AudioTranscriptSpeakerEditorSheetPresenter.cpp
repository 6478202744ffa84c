#include "ui/transcript/AudioTranscriptSpeakerEditorSheetPresenter.h"

#include "content/AudioTranscriptSpeakerLabel.h"
#include "core/TaskLauncher.h"

namespace tavlin {

AudioTranscriptSpeakerEditorSheetPresenter::AudioTranscriptSpeakerEditorSheetPresenter(
    AudioTranscriptSpeakerEditorStore *store, std::optional<AudioTranscript> transcript,
    AudioStoryRevisionGuardState revisionGuardState, TavlinPresentationLocale locale,
    AudioTranscriptSpeakerEditorStore::Write save, Close close, QObject *parent)
    : QObject(parent), m_store(store), m_transcript(std::move(transcript)),
      m_revisionGuardState(revisionGuardState), m_locale(locale), m_save(std::move(save)),
      m_close(std::move(close))
{
    if (m_store)
        connect(m_store, &AudioTranscriptSpeakerEditorStore::changed, this,
                &AudioTranscriptSpeakerEditorSheetPresenter::changed);
}

void AudioTranscriptSpeakerEditorSheetPresenter::setTranscript(std::optional<AudioTranscript> transcript)
{
    if (transcript == m_transcript)
        return;
    m_transcript = std::move(transcript);
    if (m_store)
        m_store->observe(m_transcript);
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorSheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    m_revisionGuardState = state;
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    m_locale = locale;
    Q_EMIT changed();
}

void AudioTranscriptSpeakerEditorSheetPresenter::setLocaleRawValue(const QString &locale)
{
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioTranscriptSpeakerEditorSheetPresenter::setThemeRawValue(const QString &theme)
{
    m_theme = themeFromRawValue(theme).value_or(TavlinTheme::light);
    Q_EMIT changed();
}

TavlinPaletteColors AudioTranscriptSpeakerEditorSheetPresenter::colors() const
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
}

QColor AudioTranscriptSpeakerEditorSheetPresenter::problemColor()
{
    return QColor(255, 149, 0);
}

const AudioTranscriptSpeakerEditorCatalog &AudioTranscriptSpeakerEditorSheetPresenter::texts() const
{
    return AudioTranscriptSpeakerEditorCatalog::catalog(m_locale);
}

QString AudioTranscriptSpeakerEditorSheetPresenter::countText() const
{
    const qsizetype count = m_store ? m_store->originalSegments().size() : 0;
    return texts().selectedCount + QString::number(count);
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::speakerNames() const
{
    QStringList names;
    if (!m_transcript)
        return names;
    for (const QString &name : transcriptSpeakerNames(*m_transcript).usedSpeakers) {
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::speakerChoices() const
{
    return QStringList{texts().pickerPrompt} + speakerNames();
}

int AudioTranscriptSpeakerEditorSheetPresenter::speakerIndex() const
{
    const QString target = targetSpeaker();
    if (target.isEmpty())
        return 0;
    const qsizetype found = speakerNames().indexOf(target);
    return found < 0 ? -1 : int(found) + 1;
}

void AudioTranscriptSpeakerEditorSheetPresenter::setSpeakerIndex(int index)
{
    const QStringList names = speakerNames();
    if (index < 0 || index > names.size())
        return;
    setTargetSpeaker(index == 0 ? QString() : names[index - 1]);
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::segmentTexts() const
{
    QStringList texts;
    if (!m_store)
        return texts;
    for (const AudioTranscriptSegment &segment : m_store->originalSegments())
        texts.append(segment.text);
    return texts;
}

qreal AudioTranscriptSpeakerEditorSheetPresenter::previewHeight() const
{
    const bool single = m_store && m_store->originalSegments().size() == 1;
    return single ? singlePreviewHeight : previewHeightForMany;
}

void AudioTranscriptSpeakerEditorSheetPresenter::setUseNewName(bool useNewName)
{
    if (useNewName == m_useNewName)
        return;
    m_useNewName = useNewName;
    setTargetSpeaker(QString());
    Q_EMIT changed();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::targetSpeaker() const
{
    return m_store ? m_store->targetSpeaker() : QString();
}

void AudioTranscriptSpeakerEditorSheetPresenter::setTargetSpeaker(const QString &targetSpeaker)
{
    if (m_store && !m_store->isSaving())
        m_store->setTargetSpeaker(targetSpeaker);
}

bool AudioTranscriptSpeakerEditorSheetPresenter::isSaving() const
{
    return m_store && m_store->isSaving();
}

bool AudioTranscriptSpeakerEditorSheetPresenter::reassignEnabled() const
{
    return m_store && m_revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available &&
           !m_store->isSaving() && !m_store->isStale() && m_store->hasValidTargetName() &&
           m_store->changesSpeaker();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::nameTooLongText() const
{
    return isSpeakerLabelTooLong(targetSpeaker()) ? texts().nameTooLong : QString();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::staleText() const
{
    return m_store && m_store->isStale() ? texts().stale : QString();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::failureText() const
{
    if (!m_store || m_store->isStale() || !m_store->failure())
        return QString();
    return texts().failureText(*m_store->failure());
}

WebsiteSettingsActionControl AudioTranscriptSpeakerEditorSheetPresenter::cancelControl() const
{
    WebsiteSettingsActionControl control;
    control.title = texts().cancel;
    control.identifier = QStringLiteral("audio-transcript-speaker-cancel");
    control.isEnabled = !isSaving();
    control.palette = TavlinThemePalette::palette(m_theme);
    control.showsBorder = true;
    control.action = m_close;
    return control;
}

WebsiteSettingsActionControl AudioTranscriptSpeakerEditorSheetPresenter::saveControl() const
{
    WebsiteSettingsActionControl control;
    control.title = texts().save;
    control.identifier = QStringLiteral("audio-transcript-speaker-save");
    control.isEnabled = reassignEnabled();
    control.palette = TavlinThemePalette::palette(m_theme);
    control.emphasized = true;
    control.showsBorder = true;
    return control;
}

void AudioTranscriptSpeakerEditorSheetPresenter::reassign()
{
    if (!m_store)
        return;
    // Not cancelled with the sheet: after the stage's reset() the store drops the late result.
    launchTask("reassign speaker",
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

void AudioTranscriptSpeakerEditorSheetPresenter::cancel()
{
    cancelControl().press();
}

void AudioTranscriptSpeakerEditorSheetPresenter::escape()
{
    if (!isSaving() && m_close)
        m_close();
}

} // namespace tavlin
