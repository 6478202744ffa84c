/*
 * Turns the editor store's state and the current locale's texts into the properties that QML binds
 * to, and passes typing and saving back. The getters compute their value at each call and tolerate
 * a missing store; m_published holds the values last announced, not the state itself. Typing goes
 * through setText to the store, save hands the store's operation to the base class, and
 * publishChanges tells the bindings what has changed since.
 */
#include "ui/transcript/AudioTranscriptTextEditorSheetPresenter.h"

#include "ui/presentation/TavlinTextContrast.h"

namespace tavlin {

AudioTranscriptTextEditorSheetPresenter::AudioTranscriptTextEditorSheetPresenter(
    AudioTranscriptTextEditorStore *store, StageActionsRef<TranscriptActions> actions, Opening opening,
    QObject *parent)
    : AudioTranscriptEditorSheetPresenter(store, std::move(actions), std::move(opening), parent)
{
}

QString AudioTranscriptTextEditorSheetPresenter::staleNote(TavlinPresentationLocale locale) const
{
    return AudioTranscriptTextEditorCatalog::catalog(locale).stale;
}

QString AudioTranscriptTextEditorSheetPresenter::failureNote(TavlinPresentationLocale locale,
                                                             AudioStoryMutationFailure failure) const
{
    return AudioTranscriptTextEditorCatalog::catalog(locale).failureText(failure);
}

QColor AudioTranscriptTextEditorSheetPresenter::saveTint()
{
    return colorFromHex(u"#D97757");
}

// Derived from the fill, so a new tint brings a matching title colour with it.
QColor AudioTranscriptTextEditorSheetPresenter::saveTitleColor()
{
    return textColorOnFill(saveTint());
}

QColor AudioTranscriptTextEditorSheetPresenter::editorBorderColor() const
{
    QColor color = colorFromHex(TavlinThemePalette::palette(theme()).secondaryText);
    color.setAlphaF(0.3f);
    return color;
}

const AudioTranscriptTextEditorCatalog &AudioTranscriptTextEditorSheetPresenter::texts() const
{
    return AudioTranscriptTextEditorCatalog::catalog(locale());
}

QString AudioTranscriptTextEditorSheetPresenter::speakerText() const
{
    // A missing store, segment or speaker gives the same empty string as a speaker made of spaces,
    // since the name is trimmed: "  Ann " shows as "Ann".
    if (!store() || !store()->originalSegment())
        return QString();
    return store()->originalSegment()->speaker.value_or(QString()).trimmed();
}

QString AudioTranscriptTextEditorSheetPresenter::text() const
{
    return store() ? store()->text() : QString();
}

void AudioTranscriptTextEditorSheetPresenter::setText(const QString &text)
{
    // Text that arrives during a save or after the transcript went stale is dropped, so the
    // store's text stays as it was.
    if (store() && editorEnabled())
        store()->setText(text);
}

bool AudioTranscriptTextEditorSheetPresenter::editorEnabled() const
{
    // The revision guard is not asked here: while it is unavailable the user can go on typing, and
    // saveEnabled alone holds the save back.
    return store() && !store()->isSaving() && !store()->isStale();
}

QString AudioTranscriptTextEditorSheetPresenter::invalidText() const
{
    // The && binds before the ?:, so without a store the message is shown, as for invalid text.
    return store() && store()->isTextValid() ? QString() : texts().invalidText;
}

bool AudioTranscriptTextEditorSheetPresenter::saveEnabled() const
{
    // Valid text is not enough: an untouched segment has nothing to save, so the button also waits
    // for a change.
    return store() && revisionGuardState().kind == AudioStoryRevisionGuardState::Kind::available &&
           !store()->isSaving() && !store()->isStale() && store()->isTextValid() && store()->hasChanges();
}

bool AudioTranscriptTextEditorSheetPresenter::hasTextEdits() const
{
    // Stays true for text that is invalid or stale, where saveEnabled is false, because closing
    // the sheet would lose that edit too.
    return store() && store()->hasChanges();
}

void AudioTranscriptTextEditorSheetPresenter::save()
{
    // The template arguments fix the store type and the edit operation at compile time; the base
    // class receives a plain function to run.
    startSave("save transcript text", &saveThrough<AudioTranscriptTextEditorStore, &editTranscriptText>);
}

void AudioTranscriptTextEditorSheetPresenter::cancel()
{
    requestClose();
}

void AudioTranscriptTextEditorSheetPresenter::publishChanges()
{
    // Each property needs its own pair of lines here, or its bindings keep the old value. The
    // update comes before the signal, so the new value is already recorded when handlers run.
    if (m_published.editorBorderColor.update(editorBorderColor()))
        Q_EMIT editorBorderColorChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.speakerText.update(speakerText()))
        Q_EMIT speakerTextChanged();
    if (m_published.text.update(text()))
        Q_EMIT textChanged();
    if (m_published.editorEnabled.update(editorEnabled()))
        Q_EMIT editorEnabledChanged();
    if (m_published.invalidText.update(invalidText()))
        Q_EMIT invalidTextChanged();
    if (m_published.savingText.update(savingText()))
        Q_EMIT savingTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    if (m_published.saveText.update(saveText()))
        Q_EMIT saveTextChanged();
    if (m_published.saveEnabled.update(saveEnabled()))
        Q_EMIT saveEnabledChanged();
    if (m_published.hasTextEdits.update(hasTextEdits()))
        Q_EMIT hasTextEditsChanged();
    // Comes last, so that listeners to the base's changed() find this class's own properties
    // already announced.
    AudioTranscriptEditorSheetPresenter::publishChanges();
}

} // namespace tavlin
