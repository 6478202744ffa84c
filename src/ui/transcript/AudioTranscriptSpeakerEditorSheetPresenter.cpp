/*
 * Turns the editor store and the current transcript into the values the reassignment sheet binds
 * to, and passes the reader's choices back to the store. The chosen name lives in the store alone:
 * picker and text field both read and write it through targetSpeaker() and setTargetSpeaker(),
 * while the presenter itself keeps just the mode. Values are computed anew on each read, and
 * publishChanges() compares them with the last published ones to decide which signals to emit.
 * Saving and closing run through the base class.
 */
#include "ui/transcript/AudioTranscriptSpeakerEditorSheetPresenter.h"

#include "content/AudioTranscriptSpeakerLabel.h"

namespace tavlin {

AudioTranscriptSpeakerEditorSheetPresenter::AudioTranscriptSpeakerEditorSheetPresenter(
    AudioTranscriptSpeakerEditorStore *store, StageActionsRef<TranscriptActions> actions, Opening opening,
    QObject *parent)
    : AudioTranscriptEditorSheetPresenter(store, std::move(actions), std::move(opening), parent)
{
}

// Uses the locale passed in rather than texts(), which would read the presenter's own.
QString AudioTranscriptSpeakerEditorSheetPresenter::staleNote(TavlinPresentationLocale locale) const
{
    return AudioTranscriptSpeakerEditorCatalog::catalog(locale).stale;
}

QString AudioTranscriptSpeakerEditorSheetPresenter::failureNote(TavlinPresentationLocale locale,
                                                                AudioStoryMutationFailure failure) const
{
    return AudioTranscriptSpeakerEditorCatalog::catalog(locale).failureText(failure);
}

// Looks the catalog up on each call, so a change of locale shows at the next read. The reference
// points to a static object and outlives this presenter.
const AudioTranscriptSpeakerEditorCatalog &AudioTranscriptSpeakerEditorSheetPresenter::texts() const
{
    return AudioTranscriptSpeakerEditorCatalog::catalog(locale());
}

QString AudioTranscriptSpeakerEditorSheetPresenter::countText() const
{
    // A missing store counts as zero quotes: "Selected quotes: 0".
    const qsizetype count = store() ? store()->originalSegments().size() : 0;
    return texts().selectedCount + QString::number(count);
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::speakerNames() const
{
    QStringList names;
    if (!transcript())
        return names;
    // Blank names are left out because an empty target means that no speaker is chosen; such an
    // entry could not be told from the prompt row.
    for (const QString &name : transcriptSpeakerNames(*transcript()).usedSpeakers) {
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::speakerChoices() const
{
    // The prompt takes row 0 and shifts the speakers by one, which speakerIndex() and
    // setSpeakerIndex() both allow for.
    return QStringList{texts().pickerPrompt} + speakerNames();
}

int AudioTranscriptSpeakerEditorSheetPresenter::speakerIndex() const
{
    const QString target = targetSpeaker();
    if (target.isEmpty())
        return 0;
    // With the names Anna and Boris, the target "Boris" is found at 1 and gives row 2. A target
    // that is not in the list, such as a newly typed name, gives -1, so that no row, not even the
    // prompt, passes for the choice.
    const qsizetype found = speakerNames().indexOf(target);
    return found < 0 ? -1 : int(found) + 1;
}

void AudioTranscriptSpeakerEditorSheetPresenter::setSpeakerIndex(int index)
{
    const QStringList names = speakerNames();
    // The upper bound is inclusive because the rows number one more than the names: with two
    // names, rows 0 to 2 are valid and 3 is ignored. The -1 that speakerIndex() can report is
    // ignored too, so writing it back does not clear a typed name.
    if (index < 0 || index > names.size())
        return;
    setTargetSpeaker(index == 0 ? QString() : names[index - 1]);
}

QStringList AudioTranscriptSpeakerEditorSheetPresenter::segmentTexts() const
{
    // This local list hides the member function texts() within the method.
    QStringList texts;
    if (!store())
        return texts;
    for (const AudioTranscriptSegment &segment : store()->originalSegments())
        texts.append(segment.text);
    return texts;
}

qreal AudioTranscriptSpeakerEditorSheetPresenter::previewHeight() const
{
    // A missing store or an empty selection takes the taller height, as several quotes do.
    const bool single = store() && store()->originalSegments().size() == 1;
    return single ? singlePreviewHeight : previewHeightForMany;
}

void AudioTranscriptSpeakerEditorSheetPresenter::setUseNewName(bool useNewName)
{
    // Without this return, writing the current mode again would empty a name already chosen or
    // typed.
    if (useNewName == m_useNewName)
        return;
    m_useNewName = useNewName;
    // A typed name has no picker row and a picked one was not typed, so the target does not carry
    // over from one mode to the other.
    setTargetSpeaker(QString());
    publishChanges();
}

QString AudioTranscriptSpeakerEditorSheetPresenter::targetSpeaker() const
{
    return store() ? store()->targetSpeaker() : QString();
}

// Writes that arrive while a save runs are dropped, so the name in the store stays the one being
// saved.
void AudioTranscriptSpeakerEditorSheetPresenter::setTargetSpeaker(const QString &targetSpeaker)
{
    if (store() && !store()->isSaving())
        store()->setTargetSpeaker(targetSpeaker);
}

bool AudioTranscriptSpeakerEditorSheetPresenter::reassignEnabled() const
{
    // The store is tested first, since the later terms dereference it. A valid name alone is not
    // enough: changesSpeaker() must also hold, so a choice that leaves the quotes as they are
    // keeps the button disabled.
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
    // The control is a value the view holds; pressing it asks this sheet to close.
    control.action = [self = QPointer(const_cast<AudioTranscriptSpeakerEditorSheetPresenter *>(this))] {
        if (self)
            self->requestClose();
    };
    return control;
}

TextButtonControl AudioTranscriptSpeakerEditorSheetPresenter::saveControl() const
{
    // No action is set here, unlike in cancelControl(); the save starts in reassign().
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
    // The template arguments tie the base class's general save path to this sheet's store type and
    // to the speaker edit.
    startSave("reassign speaker",
              &saveThrough<AudioTranscriptSpeakerEditorStore, &reassignTranscriptSpeaker>);
}

void AudioTranscriptSpeakerEditorSheetPresenter::cancel()
{
    // Presses a freshly built control, so its enabled state is that of this moment and not of the
    // last published copy.
    cancelControl().press();
}

void AudioTranscriptSpeakerEditorSheetPresenter::escape()
{
    // Does not go through the cancel control, so it has to test for a running save itself.
    if (!isSaving())
        requestClose();
}

void AudioTranscriptSpeakerEditorSheetPresenter::publishChanges()
{
    // Each step stores the new value before it emits, and a value equal to the last one stays
    // silent. A new property needs a line here besides its PublishedValues field and its signal;
    // without it the bindings would keep the old value.
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.countText.update(countText()))
        Q_EMIT countTextChanged();
    if (m_published.modeLabel.update(modeLabel()))
        Q_EMIT modeLabelChanged();
    if (m_published.modeTitles.update(modeTitles()))
        Q_EMIT modeTitlesChanged();
    if (m_published.namePlaceholder.update(namePlaceholder()))
        Q_EMIT namePlaceholderChanged();
    if (m_published.pickerLabel.update(pickerLabel()))
        Q_EMIT pickerLabelChanged();
    if (m_published.speakerChoices.update(speakerChoices()))
        Q_EMIT speakerChoicesChanged();
    if (m_published.speakerIndex.update(speakerIndex()))
        Q_EMIT speakerIndexChanged();
    if (m_published.noteText.update(noteText()))
        Q_EMIT noteTextChanged();
    if (m_published.segmentTexts.update(segmentTexts()))
        Q_EMIT segmentTextsChanged();
    if (m_published.previewHeight.update(previewHeight()))
        Q_EMIT previewHeightChanged();
    if (m_published.useNewName.update(useNewName()))
        Q_EMIT useNewNameChanged();
    if (m_published.targetSpeaker.update(targetSpeaker()))
        Q_EMIT targetSpeakerChanged();
    if (m_published.hasTypedName.update(hasTypedName()))
        Q_EMIT hasTypedNameChanged();
    if (m_published.reassignEnabled.update(reassignEnabled()))
        Q_EMIT reassignEnabledChanged();
    if (m_published.nameTooLongText.update(nameTooLongText()))
        Q_EMIT nameTooLongTextChanged();
    if (m_published.cancelControl.update(cancelControl()))
        Q_EMIT cancelControlChanged();
    if (m_published.saveControl.update(saveControl()))
        Q_EMIT saveControlChanged();
    // The base part comes last, so whoever listens to its signal finds this class's properties
    // already published.
    AudioTranscriptEditorSheetPresenter::publishChanges();
}

} // namespace tavlin
