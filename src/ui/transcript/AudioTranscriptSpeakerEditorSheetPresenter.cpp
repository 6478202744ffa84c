#include "ui/transcript/AudioTranscriptSpeakerEditorSheetPresenter.h"

#include "content/AudioTranscriptSpeakerLabel.h"

namespace tavlin {

AudioTranscriptSpeakerEditorSheetPresenter::AudioTranscriptSpeakerEditorSheetPresenter(
    AudioTranscriptSpeakerEditorStore *store, AudioTranscriptSpeakerEditorStore::Write save, Opening opening,
    QObject *parent)
    : AudioTranscriptEditorSheetPresenter(
          store, editing<AudioTranscriptSpeakerEditorCatalog>(store, std::move(save)), std::move(opening),
          parent)
{
}

const AudioTranscriptSpeakerEditorCatalog &AudioTranscriptSpeakerEditorSheetPresenter::texts() const
{
    return AudioTranscriptSpeakerEditorCatalog::catalog(locale());
}

QString AudioTranscriptSpeakerEditorSheetPresenter::countText() const
{
    const qsizetype count = store() ? store()->originalSegments().size() : 0;
    return texts().selectedCount + QString::number(count);
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::speakerNames() const
{
    QStringList names;
    if (!transcript())
        return names;
    for (const QString &name : transcriptSpeakerNames(*transcript()).usedSpeakers) {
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
    if (!store())
        return texts;
    for (const AudioTranscriptSegment &segment : store()->originalSegments())
        texts.append(segment.text);
    return texts;
}

qreal AudioTranscriptSpeakerEditorSheetPresenter::previewHeight() const
{
    const bool single = store() && store()->originalSegments().size() == 1;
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
    return store() ? store()->targetSpeaker() : QString();
}

void AudioTranscriptSpeakerEditorSheetPresenter::setTargetSpeaker(const QString &targetSpeaker)
{
    if (store() && !store()->isSaving())
        store()->setTargetSpeaker(targetSpeaker);
}

bool AudioTranscriptSpeakerEditorSheetPresenter::reassignEnabled() const
{
    return store() && revisionGuardState().kind == AudioStoryRevisionGuardState::Kind::available &&
           !store()->isSaving() && !store()->isStale() && store()->hasValidTargetName() &&
           store()->changesSpeaker();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::nameTooLongText() const
{
    return isSpeakerLabelTooLong(targetSpeaker()) ? texts().nameTooLong : QString();
}

TextButtonControl AudioTranscriptSpeakerEditorSheetPresenter::cancelControl() const
{
    TextButtonControl control;
    control.title = texts().cancel;
    control.identifier = QStringLiteral("audio-transcript-speaker-cancel");
    control.isEnabled = !isSaving();
    control.palette = TavlinThemePalette::palette(theme());
    control.showsBorder = true;
    control.action = close();
    return control;
}

TextButtonControl AudioTranscriptSpeakerEditorSheetPresenter::saveControl() const
{
    TextButtonControl control;
    control.title = texts().save;
    control.identifier = QStringLiteral("audio-transcript-speaker-save");
    control.isEnabled = reassignEnabled();
    control.palette = TavlinThemePalette::palette(theme());
    control.emphasized = true;
    control.showsBorder = true;
    return control;
}

void AudioTranscriptSpeakerEditorSheetPresenter::reassign()
{
    startSave("reassign speaker");
}

void AudioTranscriptSpeakerEditorSheetPresenter::cancel()
{
    cancelControl().press();
}

void AudioTranscriptSpeakerEditorSheetPresenter::escape()
{
    if (!isSaving() && close())
        close()();
}

} // namespace tavlin
