/*
 * Gives the quote discovery sheet its values and passes the user's choices on to the store. Most
 * values are worked out on each read from the store, the story and the copy, and a change in any
 * of these ends in publishChanges(), which notifies the properties that differ. Destinations and
 * matches are addressed by index, so the lists given to the view and the methods that take an
 * index must keep the same order. Committing runs as a task that can outlive the sheet. A second,
 * smaller presenter needs only the copy and covers the sheet's unavailable form.
 */
#include "ui/scripts/AudioStoryQuoteDiscoverySheetPresenter.h"

#include "core/TaskLauncher.h"

#include <QVariantMap>

namespace tavlin {

namespace {

// Shown in place of a speaker who has no name.
const QString emDash = QStringLiteral("\u2014");

} // namespace

// The store may be null: nothing is connected then, and the readers below fall back to the idle
// phase, empty texts, false or -1. With this as the receiver, the connection ends when the
// presenter is destroyed.
AudioStoryQuoteDiscoverySheetPresenter::AudioStoryQuoteDiscoverySheetPresenter(
    AudioStoryQuoteDiscoveryStore *store, AudioQuotesState quotesState, AudioTranscriptState transcriptState,
    AudioStoryDetail story, AudioStoryRevisionGuardState revisionGuardState,
    AudioStoryQuoteDiscoveryCopy copy, AudioStoryQuoteDiscoveryStore::Write mutate, QObject *parent)
    : QObject(parent), m_store(store), m_quotesState(std::move(quotesState)),
      m_transcriptState(std::move(transcriptState)), m_story(std::move(story)),
      m_revisionGuardState(revisionGuardState), m_copy(copy), m_mutate(std::move(mutate))
{
    if (m_store)
        connect(m_store, &AudioStoryQuoteDiscoveryStore::changed, this,
                &AudioStoryQuoteDiscoverySheetPresenter::publishChanges);
}

// Stored without publishing: the values computed here don't depend on it. commit() copies it when
// it starts, so a state set later doesn't reach a submission already under way.
void AudioStoryQuoteDiscoverySheetPresenter::setQuotesState(AudioQuotesState state)
{
    m_quotesState = std::move(state);
}

// Read by commit() alone, like the quotes state.
void AudioStoryQuoteDiscoverySheetPresenter::setTranscriptState(AudioTranscriptState state)
{
    m_transcriptState = std::move(state);
}

void AudioStoryQuoteDiscoverySheetPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    // Equal names would leave the rows as they are, so the whole evaluation is skipped.
    if (names == m_speakerNames)
        return;
    m_speakerNames = std::move(names);
    publishChanges();
}

// The destinations are built from the story, so a new one can change their labels, their count and
// the index of the current choice.
void AudioStoryQuoteDiscoverySheetPresenter::setStory(AudioStoryDetail story)
{
    if (story == m_story)
        return;
    m_story = std::move(story);
    publishChanges();
}

// Feeds commitEnabled(), so the commit button can change without any change in the store.
void AudioStoryQuoteDiscoverySheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    if (state == m_revisionGuardState)
        return;
    m_revisionGuardState = state;
    publishChanges();
}

void AudioStoryQuoteDiscoverySheetPresenter::setCopy(AudioStoryQuoteDiscoveryCopy copy)
{
    if (copy == m_copy)
        return;
    m_copy = copy;
    publishChanges();
}

// An unknown locale falls back to English. setCopy() then does the comparison and the publishing.
void AudioStoryQuoteDiscoverySheetPresenter::setLocaleRawValue(const QString &locale)
{
    setCopy({presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en)});
}

QColor AudioStoryQuoteDiscoverySheetPresenter::accentColor()
{
    return colorFromHex(u"#D97757");
}

QColor AudioStoryQuoteDiscoverySheetPresenter::warningColor()
{
    return QColor(255, 149, 0);
}

QList<AudioStoryQuoteDiscoveryDestination> AudioStoryQuoteDiscoverySheetPresenter::destinations() const
{
    return AudioStoryQuoteDiscoveryDestination::choices(m_story, m_copy);
}

// Labels keep the order of destinations(), so a position in this list is the index
// selectDestination() expects.
QStringList AudioStoryQuoteDiscoverySheetPresenter::destinationLabels() const
{
    QStringList labels;
    for (const AudioStoryQuoteDiscoveryDestination &destination : destinations())
        labels.append(destination.label);
    return labels;
}

// Finds the store's intent among the current choices, or the end of the story when there is no
// intent. With three beats the order is end, after 1, replace 1, after 2, replace 2, replace 3, so
// replacing beat 2 gives 4. The result is -1 when the intent matches no choice, for example when
// it names a beat the story no longer has.
int AudioStoryQuoteDiscoverySheetPresenter::destinationIndex() const
{
    const AudioStoryQuoteEditIntent shown = m_store && m_store->intent()
                                                ? *m_store->intent()
                                                : AudioStoryQuoteDiscoveryDestination::appending(m_story);
    const QList<AudioStoryQuoteDiscoveryDestination> choices = destinations();
    for (qsizetype index = 0; index < choices.size(); ++index) {
        if (choices[index].intent == shown)
            return int(index);
    }
    return -1;
}

// The destination is locked while a submission runs and until a conflict is acknowledged.
// selectDestination() checks this too, so the lock doesn't rest on the view.
bool AudioStoryQuoteDiscoverySheetPresenter::destinationEnabled() const
{
    return m_store && !m_store->isSubmitting() && !m_store->requiresConflictAcknowledgement();
}

QString AudioStoryQuoteDiscoverySheetPresenter::query() const
{
    return m_store ? m_store->query() : QString();
}

void AudioStoryQuoteDiscoverySheetPresenter::setQuery(const QString &query)
{
    if (!m_store)
        return;
    // The text has to be set before it is applied. Both happen in one call, so each edit of the
    // field takes effect at once.
    m_store->setQuery(query);
    m_store->applyQuery();
}

// Tells the view which area to show. The phases other than loading and ready share "state", where
// stateText(), stateSymbol() and stateIsWarning() tell them apart.
QString AudioStoryQuoteDiscoverySheetPresenter::phaseArea() const
{
    const auto phase = m_store ? m_store->phase() : AudioStoryQuoteDiscoveryPhase::idle;
    switch (phase) {
    case AudioStoryQuoteDiscoveryPhase::loading:
        return QStringLiteral("loading");
    case AudioStoryQuoteDiscoveryPhase::ready:
        return QStringLiteral("ready");
    default:
        return QStringLiteral("state");
    }
}

QString AudioStoryQuoteDiscoverySheetPresenter::stateText() const
{
    return m_copy.phaseText(m_store ? m_store->phase() : AudioStoryQuoteDiscoveryPhase::idle);
}

QString AudioStoryQuoteDiscoverySheetPresenter::stateSymbol() const
{
    // A missing store counts as idle and gets the default symbol.
    switch (m_store ? m_store->phase() : AudioStoryQuoteDiscoveryPhase::idle) {
    case AudioStoryQuoteDiscoveryPhase::emptyQuotes:
        return QStringLiteral("text.badge.minus");
    case AudioStoryQuoteDiscoveryPhase::noMatches:
        return QStringLiteral("magnifyingglass");
    case AudioStoryQuoteDiscoveryPhase::invalidSource:
        return QStringLiteral("exclamationmark.triangle");
    default:
        return QStringLiteral("text.magnifyingglass");
    }
}

// Defined by exclusion: only an empty quote list and a search without matches are not warnings.
// Loading and ready give true as well, so the value has meaning only while phaseArea() is "state".
bool AudioStoryQuoteDiscoverySheetPresenter::stateIsWarning() const
{
    const auto phase = m_store ? m_store->phase() : AudioStoryQuoteDiscoveryPhase::idle;
    return phase != AudioStoryQuoteDiscoveryPhase::emptyQuotes &&
           phase != AudioStoryQuoteDiscoveryPhase::noMatches;
}

// Built from the quote id, not the row number, so a quote keeps its identifier when the query
// moves it to another row.
QString AudioStoryQuoteDiscoverySheetPresenter::rowIdentifier(const QUuid &quoteID)
{
    return QStringLiteral("audio-story-quote-") + quoteID.toString(QUuid::WithoutBraces).toLower();
}

QString AudioStoryQuoteDiscoverySheetPresenter::speakerText(const AudioStoryQuoteCandidate &candidate,
                                                            const AudioSpeakerNames &names)
{
    return names.name(candidate.speaker).value_or(emDash);
}

QString AudioStoryQuoteDiscoverySheetPresenter::timeRangeText(const AudioStoryQuoteCandidate &candidate)
{
    return formatMinutesSeconds(candidate.startTime) + QStringLiteral(" \u2013 ") +
           formatMinutesSeconds(candidate.endTime);
}

// Row i is matches()[i], with nothing skipped or sorted; selectedRow() and selectRow() count on
// that.
QVariantList AudioStoryQuoteDiscoverySheetPresenter::rows() const
{
    QVariantList rows;
    if (!m_store)
        return rows;
    for (const AudioStoryQuoteCandidate &candidate : m_store->matches()) {
        rows.append(QVariantMap{
            {QStringLiteral("identifier"), rowIdentifier(candidate.quoteID)},
            {QStringLiteral("speaker"), speakerText(candidate, m_speakerNames)},
            {QStringLiteral("timeRange"), timeRangeText(candidate)},
            {QStringLiteral("text"), candidate.text},
        });
    }
    return rows;
}

// The selection is kept as a quote id and looked up in the current matches, so its row follows the
// list as the matches change. The result is -1 without a selection, or when the selected quote is
// not among the matches.
int AudioStoryQuoteDiscoverySheetPresenter::selectedRow() const
{
    if (!m_store || !m_store->selectedQuoteID())
        return -1;
    const QList<AudioStoryQuoteCandidate> &matches = m_store->matches();
    for (qsizetype index = 0; index < matches.size(); ++index) {
        if (matches[index].quoteID == *m_store->selectedQuoteID())
            return int(index);
    }
    return -1;
}

// The context area depends on the selected candidate, as do the before, quote and after texts,
// each of which asks the store again.
bool AudioStoryQuoteDiscoverySheetPresenter::hasContext() const
{
    return m_store && m_store->selectedCandidate().has_value();
}

// Empty both when there is no preceding text and when that text is itself empty; hasBefore() tells
// the two cases apart.
QString AudioStoryQuoteDiscoverySheetPresenter::beforeText() const
{
    const auto candidate = m_store ? m_store->selectedCandidate() : std::nullopt;
    return candidate ? candidate->precedingText.value_or(QString()) : QString();
}

bool AudioStoryQuoteDiscoverySheetPresenter::hasBefore() const
{
    const auto candidate = m_store ? m_store->selectedCandidate() : std::nullopt;
    return candidate && candidate->precedingText.has_value();
}

QString AudioStoryQuoteDiscoverySheetPresenter::contextQuoteText() const
{
    const auto candidate = m_store ? m_store->selectedCandidate() : std::nullopt;
    return candidate ? candidate->text : QString();
}

// Works like beforeText(), with hasAfter() as its counterpart.
QString AudioStoryQuoteDiscoverySheetPresenter::afterText() const
{
    const auto candidate = m_store ? m_store->selectedCandidate() : std::nullopt;
    return candidate ? candidate->followingText.value_or(QString()) : QString();
}

bool AudioStoryQuoteDiscoverySheetPresenter::hasAfter() const
{
    const auto candidate = m_store ? m_store->selectedCandidate() : std::nullopt;
    return candidate && candidate->followingText.has_value();
}

// Without feedback the text is empty, so the optional is dereferenced only after the check.
QString AudioStoryQuoteDiscoverySheetPresenter::feedbackText() const
{
    if (!m_store || !m_store->feedback())
        return QString();
    return m_copy.feedback(*m_store->feedback());
}

bool AudioStoryQuoteDiscoverySheetPresenter::showsAcknowledge() const
{
    return m_store && m_store->requiresConflictAcknowledgement();
}

QString AudioStoryQuoteDiscoverySheetPresenter::commitText() const
{
    // as() gives null for an intent of another kind. No intent at all reads as an insertion, in
    // line with destinationIndex(), which then shows the end of the story.
    const bool replacing = m_store && m_store->intent() &&
                           m_store->intent()->as<AudioStoryQuoteEditIntent::Replace>() != nullptr;
    return replacing ? m_copy.replace() : m_copy.insert();
}

// Two separate conditions: the store has something to submit, and the revision guard is available.
// commit() tests the same value, so the button and the action agree.
bool AudioStoryQuoteDiscoverySheetPresenter::commitEnabled() const
{
    return m_store && m_store->canSubmit() &&
           m_revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available;
}

void AudioStoryQuoteDiscoverySheetPresenter::selectDestination(int index)
{
    // The choices are rebuilt from the current story, so the index must refer to the latest
    // labels. An index out of range or a locked destination changes nothing.
    const QList<AudioStoryQuoteDiscoveryDestination> choices = destinations();
    if (!m_store || !destinationEnabled() || index < 0 || index >= choices.size())
        return;
    m_store->selectDestination(choices[index].intent);
}

// Unlike selectDestination(), an index outside the list has an effect: it clears the selection, so
// the view can pass -1 to deselect.
void AudioStoryQuoteDiscoverySheetPresenter::selectRow(int index)
{
    if (!m_store)
        return;
    const QList<AudioStoryQuoteCandidate> &matches = m_store->matches();
    if (index >= 0 && index < matches.size())
        m_store->selectQuote(matches[index].quoteID);
    else
        m_store->selectQuote(std::nullopt);
}

void AudioStoryQuoteDiscoverySheetPresenter::cancel()
{
    Q_EMIT cancelRequested();
}

void AudioStoryQuoteDiscoverySheetPresenter::acknowledgeConflict()
{
    if (!showsAcknowledge())
        return;
    // A slot connected to the signal may delete this presenter, so its survival is checked before
    // any member is touched again.
    const QPointer self(this);
    // Emitted before the store is told, so a directly connected slot can first hand over a newer
    // story through setStory(); m_story is read only after the signal returns.
    Q_EMIT acknowledgeRevisionConflictRequested();
    if (self && m_store)
        m_store->acknowledgeConflict(m_story);
}

// Submits the chosen quote in a task of its own and emits committed() once the store reports the
// write. The task captures its own copies of the states, story, guard and write function, so
// setters called while it runs don't alter the submission.
void AudioStoryQuoteDiscoverySheetPresenter::commit()
{
    // Tested again at the moment of the call, since the state may have changed after the view last
    // read it. It also rules out a null store.
    if (!commitEnabled())
        return;
    // Not cancelled with the sheet: the store ties the result to its own edit.
    startNamedTask(std::nullopt, std::nullopt,
                   [self = QPointer(this), store = m_store, quotesState = m_quotesState,
                    transcriptState = m_transcriptState, story = m_story, guard = m_revisionGuardState,
                    mutate = m_mutate](std::stop_token) -> QCoro::Task<void> {
                       // Ends quietly, without committed(), if the captured store is null when the
                       // body runs.
                       if (!store)
                           co_return;
                       auto submitting = store->submit(quotesState, transcriptState, story, guard, mutate);
                       const bool written = co_await std::move(submitting);
                       // The presenter may have been destroyed during the wait, and self is null
                       // then: the write stands, but there is nobody left to signal. A false
                       // result emits nothing here.
                       if (written && self)
                           Q_EMIT self->committed();
                   });
}

AudioStoryQuoteDiscoveryUnavailableSheetPresenter::AudioStoryQuoteDiscoveryUnavailableSheetPresenter(
    AudioStoryQuoteDiscoveryCopy copy, QObject *parent)
    : QObject(parent), m_copy(copy)
{
}

// Has no equality check, unlike the other presenter's setCopy(): an equal copy still emits
// changed(), while the text signals stay silent.
void AudioStoryQuoteDiscoveryUnavailableSheetPresenter::setCopy(AudioStoryQuoteDiscoveryCopy copy)
{
    m_copy = copy;
    publishChanges();
}

void AudioStoryQuoteDiscoveryUnavailableSheetPresenter::cancel()
{
    Q_EMIT cancelRequested();
}

// Each update() records the new value and tells whether it differs from the last one published, so
// a signal goes out only for a real change.
void AudioStoryQuoteDiscoveryUnavailableSheetPresenter::publishChanges()
{
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.messageText.update(messageText()))
        Q_EMIT messageTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    Q_EMIT changed();
}

// Works out every published value again, rows and labels included, whatever the cause of the call.
// A property missing from this list would never notify its bindings from here, so a new one needs
// its own entry.
void AudioStoryQuoteDiscoverySheetPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.destinationLabel.update(destinationLabel()))
        Q_EMIT destinationLabelChanged();
    // The labels go before the index, so bindings hear of a new list before the position that
    // refers to it.
    if (m_published.destinationLabels.update(destinationLabels()))
        Q_EMIT destinationLabelsChanged();
    if (m_published.destinationIndex.update(destinationIndex()))
        Q_EMIT destinationIndexChanged();
    if (m_published.destinationEnabled.update(destinationEnabled()))
        Q_EMIT destinationEnabledChanged();
    if (m_published.hintText.update(hintText()))
        Q_EMIT hintTextChanged();
    if (m_published.searchPlaceholder.update(searchPlaceholder()))
        Q_EMIT searchPlaceholderChanged();
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.hasTypedQuery.update(hasTypedQuery()))
        Q_EMIT hasTypedQueryChanged();
    if (m_published.phaseArea.update(phaseArea()))
        Q_EMIT phaseAreaChanged();
    if (m_published.loadingText.update(loadingText()))
        Q_EMIT loadingTextChanged();
    if (m_published.stateText.update(stateText()))
        Q_EMIT stateTextChanged();
    if (m_published.stateSymbol.update(stateSymbol()))
        Q_EMIT stateSymbolChanged();
    if (m_published.stateIsWarning.update(stateIsWarning()))
        Q_EMIT stateIsWarningChanged();
    // The same order as for the destinations: the rows first, then the selected row that points
    // into them.
    if (m_published.rows.update(rows()))
        Q_EMIT rowsChanged();
    if (m_published.selectedRow.update(selectedRow()))
        Q_EMIT selectedRowChanged();
    if (m_published.hasContext.update(hasContext()))
        Q_EMIT hasContextChanged();
    if (m_published.contextHeading.update(contextHeading()))
        Q_EMIT contextHeadingChanged();
    if (m_published.beforeLabel.update(beforeLabel()))
        Q_EMIT beforeLabelChanged();
    if (m_published.beforeText.update(beforeText()))
        Q_EMIT beforeTextChanged();
    if (m_published.hasBefore.update(hasBefore()))
        Q_EMIT hasBeforeChanged();
    if (m_published.contextQuoteText.update(contextQuoteText()))
        Q_EMIT contextQuoteTextChanged();
    if (m_published.afterLabel.update(afterLabel()))
        Q_EMIT afterLabelChanged();
    if (m_published.afterText.update(afterText()))
        Q_EMIT afterTextChanged();
    if (m_published.hasAfter.update(hasAfter()))
        Q_EMIT hasAfterChanged();
    if (m_published.feedbackText.update(feedbackText()))
        Q_EMIT feedbackTextChanged();
    if (m_published.cancelText.update(cancelText()))
        Q_EMIT cancelTextChanged();
    if (m_published.showsAcknowledge.update(showsAcknowledge()))
        Q_EMIT showsAcknowledgeChanged();
    if (m_published.acknowledgeText.update(acknowledgeText()))
        Q_EMIT acknowledgeTextChanged();
    if (m_published.commitText.update(commitText()))
        Q_EMIT commitTextChanged();
    if (m_published.commitEnabled.update(commitEnabled()))
        Q_EMIT commitEnabledChanged();
    // Comes last and without a condition, so listeners hear it after the individual signals, even
    // when no value changed.
    Q_EMIT changed();
}

} // namespace tavlin
