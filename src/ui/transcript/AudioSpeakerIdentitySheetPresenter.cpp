/*
 * Stands between the speaker identity store and the sheet. User actions go to the store, whose
 * changed signal leads back to refresh; that rebuilds all rows, hands them to the list model and
 * then publishes the properties that differ from last time. Loading begins when the sheet appears
 * and is cancelled when it disappears, which also resets the store. Asynchronous work holds the
 * store by shared pointer, so it can finish after the presenter is gone. The presenter itself
 * keeps little beyond the language, the context, the open notes and whether a change is pending.
 */
#include "ui/transcript/AudioSpeakerIdentitySheetPresenter.h"

#include <algorithm>

namespace tavlin {

namespace {

// These failures leave the loaded speakers usable, so the sheet offers to try again in place of a
// reload; showsReload and saveTitle both build on this.
bool isTransient(AudioSpeakerIdentityStore::Failure failure)
{
    return failure == AudioSpeakerIdentityStore::Failure::writeInProgress ||
           failure == AudioSpeakerIdentityStore::Failure::guardUnavailable;
}

} // namespace

AudioSpeakerIdentitySheetPresenter::AudioSpeakerIdentitySheetPresenter(
    AudioSpeakerIdentityContext context, AudioSpeakerIdentityActions actions, TavlinPresentationLocale locale,
    TavlinUpdateSafetyEnvironment *updateSafety, QObject *parent)
    : QObject(parent), m_context(context), m_actions(std::move(actions)), m_locale(locale),
      m_updateSafety(updateSafety), m_store(std::make_shared<AudioSpeakerIdentityStore>()),
      m_rows(new AudioSpeakerIdentityRowListModel(this))
{
    // The constructor only connects; loading waits for appear.
    connect(m_store.get(), &AudioSpeakerIdentityStore::changed, this,
            &AudioSpeakerIdentitySheetPresenter::refresh);
}

AudioSpeakerIdentitySheetPresenter::~AudioSpeakerIdentitySheetPresenter()
{
    // Comes first because a running save can keep the store alive past this object, and a change
    // signalled from here on must no longer reach refresh.
    disconnect(m_store.get(), nullptr, this, nullptr);
    m_loadTask.cancel();
    // A save still running keeps the store alive; reset makes its result stale.
    m_store->reset();
}

void AudioSpeakerIdentitySheetPresenter::setContext(AudioSpeakerIdentityContext context)
{
    // An equal context must not start a load, which would close the open notes and fetch the
    // speakers again.
    if (context == m_context)
        return;
    m_context = context;
    // While hidden, the new context is only remembered; the next appear loads with it.
    if (m_shown)
        startLoad();
}

void AudioSpeakerIdentitySheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // The rows carry translated texts, so they are rebuilt too. The store is not reloaded, which
    // leaves its drafts alone.
    refresh();
}

void AudioSpeakerIdentitySheetPresenter::setLocaleRawValue(const QString &locale)
{
    // An unrecognized language value falls back to English.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QColor AudioSpeakerIdentitySheetPresenter::noticeColor()
{
    return QColor(255, 149, 0);
}

QString AudioSpeakerIdentitySheetPresenter::busyText() const
{
    if (!isBusy())
        return QString();
    // Saving has its own text; whatever else makes the sheet busy shows the loading text.
    return isSaving() ? texts().saving : texts().loading;
}

QString AudioSpeakerIdentitySheetPresenter::failureText() const
{
    const auto failure = m_store->failure();
    return failure ? texts().failureText(*failure) : QString();
}

bool AudioSpeakerIdentitySheetPresenter::showsReload() const
{
    const auto failure = m_store->failure();
    // A transient failure offers a reload only when nothing is loaded yet. With speakers on
    // screen, saving again is enough, and a reload would cost the user unsaved edits.
    return failure && (!isTransient(*failure) || !m_store->hasSnapshot());
}

QString AudioSpeakerIdentitySheetPresenter::reloadTitle() const
{
    return hasUnsavedChanges() ? texts().reloadAndDiscard : texts().reload;
}

bool AudioSpeakerIdentitySheetPresenter::showsNoSpeakers() const
{
    const auto &snapshot = m_store->snapshot();
    // Without a snapshot, as before the first load ends, the answer is false: not loaded yet is
    // not the same as no speakers.
    return snapshot && snapshot->speakers.isEmpty();
}

QString AudioSpeakerIdentitySheetPresenter::proposalIntro() const
{
    const auto &proposals = m_store->proposals();
    const auto &snapshot = m_store->snapshot();
    // The snapshot is needed as well, because its role options supply the labels for the proposed
    // role codes.
    if (!proposals || !snapshot)
        return QString();
    return AudioSpeakerIdentityProposalNotes::make(*proposals, *snapshot, m_locale).intro;
}

QVariantList AudioSpeakerIdentitySheetPresenter::proposalEntries() const
{
    const auto &proposals = m_store->proposals();
    const auto &snapshot = m_store->snapshot();
    if (!proposals || !snapshot)
        return {};
    return AudioSpeakerIdentityProposalNotes::make(*proposals, *snapshot, m_locale).entriesForView();
}

int AudioSpeakerIdentitySheetPresenter::selectedFieldCount() const
{
    int count = 0;
    // Counts fields, not speakers: one speaker with name and note selected adds 2.
    for (const auto &draft : m_store->drafts())
        count += int(draft.confirmsName) + int(draft.confirmsRole) + int(draft.savesNote);
    return count;
}

QString AudioSpeakerIdentitySheetPresenter::summaryText() const
{
    const int count = selectedFieldCount();
    // Save leaves a change out until it is confirmed: the line says so while one waits.
    if (m_hasPendingChange)
        return count == 0 ? texts().confirmPendingChanges
                          : texts().fieldsToSave + QString::number(count) + QStringLiteral(". ") +
                                texts().confirmPendingChanges;
    return count == 0 ? texts().confirmFieldsToSave : texts().fieldsToSave + QString::number(count);
}

QString AudioSpeakerIdentitySheetPresenter::saveTitle() const
{
    const auto failure = m_store->failure();
    // Only the title changes after a transient failure; the button still runs the same save.
    return failure && isTransient(*failure) ? texts().retry : texts().save;
}

void AudioSpeakerIdentitySheetPresenter::appear()
{
    // A repeated call while shown is ignored, so it cannot start a second load or close open
    // notes.
    if (m_shown)
        return;
    m_shown = true;
    startLoad();
}

void AudioSpeakerIdentitySheetPresenter::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Cancels the load before the reset, so that the load has been told to stop by the time the
    // store is cleared.
    m_loadTask.cancel();
    m_store->reset();
}

void AudioSpeakerIdentitySheetPresenter::startLoad()
{
    // Replaces a load still under way, for example when the context changes twice in a row.
    m_loadTask.cancel();
    m_expandedNotes.clear();
    // Publishes the closed notes at once instead of waiting for the store's next signal.
    refresh();
    m_loadTask = startNamedTask(QStringLiteral("speaker identity load"), TaskPriority::userInitiated,
                                [store = m_store, context = m_context,
                                 actions = m_actions](std::stop_token stop) -> QCoro::Task<void> {
                                    // Skips the load if it was cancelled before it got to run.
                                    if (stop.stop_requested())
                                        co_return;
                                    co_await store->load(context, actions, stop);
                                });
}

void AudioSpeakerIdentitySheetPresenter::requestClose()
{
    // Closing during a save is refused: disappear would reset the store and make the save's result
    // stale.
    if (isSaving())
        return;
    Q_EMIT closeRequested();
}

void AudioSpeakerIdentitySheetPresenter::reload()
{
    // Unlike startLoad, this gives way to running work rather than replacing it, and it leaves
    // open notes open.
    if (isBusy())
        return;
    launchTask("speaker identity reload",
               [store = m_store, context = m_context, actions = m_actions](
                   std::stop_token) -> QCoro::Task<void> { co_await store->load(context, actions); });
}

void AudioSpeakerIdentitySheetPresenter::identify()
{
    if (!identifyEnabled())
        return;
    launchTask("speaker identity proposals",
               [store = m_store, actions = m_actions](std::stop_token) -> QCoro::Task<void> {
                   co_await store->identify(actions);
               });
}

void AudioSpeakerIdentitySheetPresenter::discard()
{
    if (isBusy())
        return;
    m_store->discardChanges();
}

void AudioSpeakerIdentitySheetPresenter::save()
{
    // Checked here as well as in the published property, so a call that arrives while saving is
    // not possible does nothing.
    if (!canSave())
        return;
    launchTask(
        "speaker identity save",
        [store = m_store, action = m_actions.save,
         self = QPointer<AudioSpeakerIdentitySheetPresenter>(this)](std::stop_token) -> QCoro::Task<void> {
            // The presenter may be destroyed while this waits; self is then null, whereas the
            // captured store still exists. If the save was not applied, no close is requested and
            // the sheet stays open.
            const bool applied = co_await store->save(action);
            // Only the presentation that started the save closes on it.
            if (applied && self && self->m_store == store)
                Q_EMIT self->closeRequested();
        });
}

void AudioSpeakerIdentitySheetPresenter::setName(const QString &speakerID, const QString &name)
{
    m_store->setName(name, QUuid::fromString(speakerID));
}

void AudioSpeakerIdentitySheetPresenter::setRole(const QString &speakerID, int roleIndex)
{
    const QUuid id = QUuid::fromString(speakerID);
    const AudioSpeakerIdentityRow *row = m_rows->row(id);
    // The index refers to this row's own list, which begins with the placeholder while the role is
    // unknown: with options A and B, index 1 is then A, but B once the role is known.
    if (!row || roleIndex < 0 || roleIndex >= row->roleCodes.size())
        return;
    // Copied because the update can lead to refresh, which replaces the rows and so the string the
    // pointer leads to.
    const QString code = row->roleCodes[roleIndex];
    m_store->updateDraft(id, [&code](AudioSpeakerIdentityDraft &draft) { draft.role = code; });
}

void AudioSpeakerIdentitySheetPresenter::setNote(const QString &speakerID, const QString &note)
{
    m_store->updateDraft(QUuid::fromString(speakerID),
                         [&note](AudioSpeakerIdentityDraft &draft) { draft.note = note; });
}

void AudioSpeakerIdentitySheetPresenter::toggle(const QString &speakerID, int field)
{
    using Flag = AudioSpeakerIdentityStore::DraftFlag;
    // The order must match AudioSpeakerIdentityReviewToggle::Field, as the number passed in is
    // used as the index: 0 is the name, 1 the role, 2 the note.
    static constexpr Flag flags[] = {Flag::confirmsName, Flag::confirmsRole, Flag::savesNote};
    if (field < 0 || field > 2)
        return;
    m_store->toggle(flags[field], QUuid::fromString(speakerID));
}

void AudioSpeakerIdentitySheetPresenter::setNoteExpanded(const QString &speakerID, bool expanded)
{
    const QUuid id = QUuid::fromString(speakerID);
    // An ID that does not parse becomes a null UUID and is ignored, as is a request for the state
    // the note already has.
    if (id.isNull() || m_expandedNotes.contains(id) == expanded)
        return;
    if (expanded)
        m_expandedNotes.insert(id);
    else
        m_expandedNotes.remove(id);
    // Open notes are not part of the store, so no changed signal comes and the refresh is made by
    // hand.
    refresh();
}

void AudioSpeakerIdentitySheetPresenter::refresh()
{
    QList<AudioSpeakerIdentityRow> rows;
    // Without a snapshot the list stays empty, which removes any earlier rows from the model.
    if (const auto &snapshot = m_store->snapshot()) {
        const auto &proposals = m_store->proposals();
        const bool editable = m_store->canEdit();
        for (qsizetype p = 0; p < snapshot->speakers.size(); ++p) {
            const auto &speaker = snapshot->speakers[p];
            const auto draft = m_store->drafts().constFind(speaker.id);
            // A speaker without a draft gets no row, but the position still counts it: if the
            // second of three has none, the rows are numbered 1 and 3.
            if (draft == m_store->drafts().cend())
                continue;
            rows.append(AudioSpeakerIdentityRow::make(p, speaker, *draft, *snapshot,
                                                      proposals ? &*proposals : nullptr, editable, m_locale));
        }
    }
    // Must precede the move of rows below, which leaves the list unusable, and publishChanges,
    // whose summary text reads the flag.
    m_hasPendingChange =
        std::ranges::any_of(rows, [](const AudioSpeakerIdentityRow &row) { return row.changesPending; });
    // The model is updated before any property signal goes out, so handlers of those signals find
    // the new rows.
    m_rows->setRows(std::move(rows), m_expandedNotes);
    publishChanges();
}

// Reads every getter again and emits its signal only if update reports a difference, so typing in
// one field does not make the view reevaluate everything. A property added to the sheet needs its
// pair of lines here, or the view is not told when it changes.
void AudioSpeakerIdentitySheetPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.headingText.update(headingText()))
        Q_EMIT headingTextChanged();
    if (m_published.closeText.update(closeText()))
        Q_EMIT closeTextChanged();
    if (m_published.closeEnabled.update(closeEnabled()))
        Q_EMIT closeEnabledChanged();
    if (m_published.introText.update(introText()))
        Q_EMIT introTextChanged();
    if (m_published.isBusy.update(isBusy()))
        Q_EMIT isBusyChanged();
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.busyText.update(busyText()))
        Q_EMIT busyTextChanged();
    if (m_published.failureText.update(failureText()))
        Q_EMIT failureTextChanged();
    if (m_published.showsReload.update(showsReload()))
        Q_EMIT showsReloadChanged();
    if (m_published.reloadTitle.update(reloadTitle()))
        Q_EMIT reloadTitleChanged();
    if (m_published.canEdit.update(canEdit()))
        Q_EMIT canEditChanged();
    if (m_published.showsNoSpeakers.update(showsNoSpeakers()))
        Q_EMIT showsNoSpeakersChanged();
    if (m_published.noSpeakersText.update(noSpeakersText()))
        Q_EMIT noSpeakersTextChanged();
    if (m_published.showsProposalNotes.update(showsProposalNotes()))
        Q_EMIT showsProposalNotesChanged();
    if (m_published.proposalIntro.update(proposalIntro()))
        Q_EMIT proposalIntroChanged();
    if (m_published.proposalEntries.update(proposalEntries()))
        Q_EMIT proposalEntriesChanged();
    if (m_published.summaryText.update(summaryText()))
        Q_EMIT summaryTextChanged();
    if (m_published.identifyTitle.update(identifyTitle()))
        Q_EMIT identifyTitleChanged();
    if (m_published.identifyHelp.update(identifyHelp()))
        Q_EMIT identifyHelpChanged();
    if (m_published.identifyEnabled.update(identifyEnabled()))
        Q_EMIT identifyEnabledChanged();
    if (m_published.hasUnsavedChanges.update(hasUnsavedChanges()))
        Q_EMIT hasUnsavedChangesChanged();
    if (m_published.discardTitle.update(discardTitle()))
        Q_EMIT discardTitleChanged();
    if (m_published.saveTitle.update(saveTitle()))
        Q_EMIT saveTitleChanged();
    if (m_published.saveHelp.update(saveHelp()))
        Q_EMIT saveHelpChanged();
    if (m_published.canSave.update(canSave()))
        Q_EMIT canSaveChanged();
    if (m_published.nameLabel.update(nameLabel()))
        Q_EMIT nameLabelChanged();
    if (m_published.namePlaceholder.update(namePlaceholder()))
        Q_EMIT namePlaceholderChanged();
    if (m_published.roleLabel.update(roleLabel()))
        Q_EMIT roleLabelChanged();
    if (m_published.notePlaceholder.update(notePlaceholder()))
        Q_EMIT notePlaceholderChanged();
    if (m_published.aiSuggestionText.update(aiSuggestionText()))
        Q_EMIT aiSuggestionTextChanged();
    if (m_published.suggestionContextTitle.update(suggestionContextTitle()))
        Q_EMIT suggestionContextTitleChanged();
    if (m_published.changesSelectedText.update(changesSelectedText()))
        Q_EMIT changesSelectedTextChanged();
    if (m_published.changesPendingText.update(changesPendingText()))
        Q_EMIT changesPendingTextChanged();
    // Carries the same value as hasUnsavedChanges but is tracked on its own, because it has a
    // separate signal; blocksOperation mirrors isSaving likewise.
    if (m_published.blocksUnsavedEdits.update(hasUnsavedChanges()))
        Q_EMIT blocksUnsavedEditsChanged();
    if (m_published.blocksOperation.update(isSaving()))
        Q_EMIT blocksOperationChanged();
    // Sent on every refresh, even if no property differed, and last, so listeners see all values
    // already published.
    Q_EMIT changed();
}

} // namespace tavlin
