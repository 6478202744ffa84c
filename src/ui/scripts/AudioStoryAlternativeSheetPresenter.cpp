/*
 * Turns the state of the alternative store into texts and flags for QML and starts the search and
 * the write on request. The getters compute their values on demand from the store, the story, the
 * locale, the speaker names and the guard state. Changes to these inputs, whether through a setter
 * or the store's own signal, end in publishChanges(), which tells the bindings what differs. The
 * store is held weakly, so without one the flags read false and the texts drawn from it are empty.
 */
#include "ui/scripts/AudioStoryAlternativeSheetPresenter.h"

#include "core/TaskLauncher.h"

#include <cmath>

namespace tavlin {

QString alternativeTimeText(double seconds)
{
    // Rounding comes before the split into minutes and seconds, so 59.6 becomes 60 and reads
    // "1:00", not "0:60".
    const double rounded = std::round(seconds);
    // Exactly representable as a double, unlike the largest qint64, hence the >= below. Converting
    // a value outside the range to qint64 would be undefined behaviour.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // -0.4 rounds to -0.0, which is not below zero.
    if (!std::isfinite(rounded) || rounded < 0 || rounded >= limit)
        return QStringLiteral("\u2014");
    const auto whole = static_cast<qint64>(rounded);
    // Minutes are not carried into hours: 3725.4 rounds to 3725, which gives 62 and 5, the latter
    // padded to "05".
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar(u'0'));
}

AudioStoryAlternativeSheetPresenter::AudioStoryAlternativeSheetPresenter(
    AudioStoryAlternativeStore *store, AudioStoryDetail story, TavlinPresentationLocale locale,
    AudioStoryRevisionGuardState revisionGuardState, AudioStoryAlternativeStore::Search search,
    AudioStoryAlternativeStore::Write mutate, QObject *parent)
    : QObject(parent), m_store(store), m_story(std::move(story)), m_locale(locale),
      m_revisionGuardState(revisionGuardState), m_search(std::move(search)), m_mutate(std::move(mutate))
{
    // A null store is accepted. Nothing is published here; the first comparison happens on the
    // next setter call or store change.
    if (m_store)
        connect(m_store, &AudioStoryAlternativeStore::changed, this,
                &AudioStoryAlternativeSheetPresenter::publishChanges);
}

void AudioStoryAlternativeSheetPresenter::setStory(AudioStoryDetail story)
{
    if (story == m_story)
        return;
    // Stored before the store is told, because a change signalled from observe() runs
    // publishChanges(), and beatText() must then read the new version.
    m_story = std::move(story);
    if (m_store)
        m_store->observe(m_story);
    // Needed even if the store signals nothing, since beatText() depends on the story as well.
    publishChanges();
}

void AudioStoryAlternativeSheetPresenter::setRevisionGuardState(AudioStoryRevisionGuardState state)
{
    // Not compared with the old state, so changed() is emitted even when the same state is set
    // again.
    m_revisionGuardState = state;
    publishChanges();
}

void AudioStoryAlternativeSheetPresenter::setLocale(TavlinPresentationLocale locale)
{
    m_locale = locale;
    publishChanges();
}

void AudioStoryAlternativeSheetPresenter::setSpeakerNames(AudioSpeakerNames names)
{
    if (names == m_speakerNames)
        return;
    m_speakerNames = std::move(names);
    publishChanges();
}

void AudioStoryAlternativeSheetPresenter::setLocaleRawValue(const QString &locale)
{
    // A raw value that names no known locale falls back to English.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

QColor AudioStoryAlternativeSheetPresenter::accentColor()
{
    return colorFromHex(u"#D97757");
}

const AudioStoryAlternativeCatalog &AudioStoryAlternativeSheetPresenter::texts() const
{
    return AudioStoryAlternativeCatalog::catalog(m_locale);
}

QString AudioStoryAlternativeSheetPresenter::beatText() const
{
    if (!m_store || !m_store->beatID())
        return QString();
    // Searched on each call, so an edit to the beat's text shows up as soon as setStory() brings
    // it.
    for (const AudioStoryBeat &beat : m_story.beats) {
        if (beat.id == *m_store->beatID())
            return beat.text;
    }
    return QString();
}

QString AudioStoryAlternativeSheetPresenter::hint() const
{
    return m_store ? m_store->hint() : QString();
}

void AudioStoryAlternativeSheetPresenter::setHint(const QString &hint)
{
    // Ignored while the hint is locked. No signal is emitted here; hintChanged() comes from
    // publishChanges() alone.
    if (m_store && hintEditable())
        m_store->setHint(hint);
}

bool AudioStoryAlternativeSheetPresenter::hintEditable() const
{
    // A running search, a running write or a stale version each lock the hint, and through
    // findEnabled() both actions too.
    return m_store && !m_store->isSearching() && !m_store->isApplying() && !m_store->isStale();
}

bool AudioStoryAlternativeSheetPresenter::findEnabled() const
{
    // An empty hint does not block the search. replaceEnabled() returns this same answer.
    return hintEditable() && m_revisionGuardState.kind == AudioStoryRevisionGuardState::Kind::available;
}

bool AudioStoryAlternativeSheetPresenter::isSearching() const
{
    return m_store && m_store->isSearching();
}

bool AudioStoryAlternativeSheetPresenter::hasCandidate() const
{
    return m_store && m_store->hasCandidate();
}

QString AudioStoryAlternativeSheetPresenter::speakerText() const
{
    if (!hasCandidate())
        return QString();
    // hasCandidate() has already ruled out a null store. A speaker without a known name shows as a
    // dash, while no candidate at all gives an empty text.
    return m_speakerNames.name(m_store->candidate()->speaker).value_or(QStringLiteral("\u2014"));
}

QString AudioStoryAlternativeSheetPresenter::timeRangeText() const
{
    if (!hasCandidate())
        return QString();
    const AudioStoryAlternativeCandidate &candidate = *m_store->candidate();
    // Each end is rounded on its own: 65.2 and 71.8 give "1:05 – 1:12", and a quote shorter than a
    // second can show the same time twice.
    return alternativeTimeText(candidate.startTime) + QStringLiteral(" \u2013 ") +
           alternativeTimeText(candidate.endTime);
}

QString AudioStoryAlternativeSheetPresenter::candidateText() const
{
    return hasCandidate() ? m_store->candidate()->text : QString();
}

QString AudioStoryAlternativeSheetPresenter::explanationText() const
{
    return hasCandidate() ? m_store->candidate()->explanation : QString();
}

QString AudioStoryAlternativeSheetPresenter::staleText() const
{
    return m_store && m_store->isStale() ? texts().stale : QString();
}

QString AudioStoryAlternativeSheetPresenter::failureText() const
{
    // Staleness wins over a failure, so the sheet never shows both messages at once.
    if (!m_store || m_store->isStale() || !m_store->failure())
        return QString();
    return texts().failureText(*m_store->failure());
}

void AudioStoryAlternativeSheetPresenter::find()
{
    if (!m_store || !findEnabled())
        return;
    // Not cancelled with the sheet: after the stage's reset() the store drops the late result.
    startNamedTask(
        std::nullopt, std::nullopt,
        [store = m_store, story = m_story, search = m_search](std::stop_token) -> QCoro::Task<void> {
            // The captured store is a weak pointer and may have been cleared before the task body
            // runs. The story and the search function are copies, so a later setStory() does not
            // alter this request.
            if (!store)
                co_return;
            auto searching = store->search(story, search);
            co_await std::move(searching);
        });
}

void AudioStoryAlternativeSheetPresenter::replace()
{
    if (!m_store || !replaceEnabled())
        return;
    // The task holds the presenter weakly and does not depend on it: if the sheet goes away during
    // the write, the write continues and only the close request is skipped.
    startNamedTask(std::nullopt, std::nullopt,
                   [self = QPointer(this), store = m_store, story = m_story,
                    mutate = m_mutate](std::stop_token) -> QCoro::Task<void> {
                       if (!store)
                           co_return;
                       auto applying = store->apply(story, mutate);
                       const bool committed = co_await std::move(applying);
                       // Without a commit the sheet stays open, where failureText() or staleText()
                       // can show the reason the store reports.
                       if (committed && self)
                           Q_EMIT self->closeRequested();
                   });
}

void AudioStoryAlternativeSheetPresenter::close()
{
    // Only asks; it neither cancels a running task nor touches the store.
    Q_EMIT closeRequested();
}

void AudioStoryAlternativeSheetPresenter::publishChanges()
{
    // Each property needs its own pair of lines here, or its bindings keep an old value. Switching
    // from English to Russian, for example, announces the locale and the labels, while hint and
    // findEnabled stay silent.
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.beatText.update(beatText()))
        Q_EMIT beatTextChanged();
    if (m_published.descriptionText.update(descriptionText()))
        Q_EMIT descriptionTextChanged();
    if (m_published.hintPlaceholder.update(hintPlaceholder()))
        Q_EMIT hintPlaceholderChanged();
    if (m_published.hint.update(hint()))
        Q_EMIT hintChanged();
    if (m_published.hintEditable.update(hintEditable()))
        Q_EMIT hintEditableChanged();
    if (m_published.hasTypedHint.update(hasTypedHint()))
        Q_EMIT hasTypedHintChanged();
    if (m_published.findText.update(findText()))
        Q_EMIT findTextChanged();
    if (m_published.findEnabled.update(findEnabled()))
        Q_EMIT findEnabledChanged();
    if (m_published.isSearching.update(isSearching()))
        Q_EMIT isSearchingChanged();
    if (m_published.searchingText.update(searchingText()))
        Q_EMIT searchingTextChanged();
    if (m_published.hasCandidate.update(hasCandidate()))
        Q_EMIT hasCandidateChanged();
    if (m_published.speakerText.update(speakerText()))
        Q_EMIT speakerTextChanged();
    if (m_published.timeRangeText.update(timeRangeText()))
        Q_EMIT timeRangeTextChanged();
    if (m_published.candidateText.update(candidateText()))
        Q_EMIT candidateTextChanged();
    if (m_published.explanationText.update(explanationText()))
        Q_EMIT explanationTextChanged();
    if (m_published.replaceText.update(replaceText()))
        Q_EMIT replaceTextChanged();
    if (m_published.replaceEnabled.update(replaceEnabled()))
        Q_EMIT replaceEnabledChanged();
    if (m_published.staleText.update(staleText()))
        Q_EMIT staleTextChanged();
    if (m_published.failureText.update(failureText()))
        Q_EMIT failureTextChanged();
    if (m_published.closeText.update(closeText()))
        Q_EMIT closeTextChanged();
    // Emitted on every call, even if no property differed, and after the individual signals.
    Q_EMIT changed();
}

} // namespace tavlin
