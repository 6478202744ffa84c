/*
 * Runs a search and then a replacement as coroutines whose results may be overtaken while they
 * wait. begin() fixes a beat and a story version as evidence; search() obtains the candidate that
 * apply() needs, and both refuse unless the story passed in equals that evidence. Once stale, the
 * store refuses both until reset() or begin().
 */
#include "content/AudioStoryAlternativeStore.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavlin {

namespace {

// Compares identity only, so two versions with different content can match; the full == comparison
// tells those apart.
bool sameStory(const AudioStoryDetail &a, const AudioStoryDetail &b)
{
    return a.id == b.id && a.fileID == b.fileID;
}

const AudioStoryDetail *committedDetail(const AudioStoryMutationSuccess &success)
{
    if (success.kind != AudioStoryMutationSuccess::Kind::committed || !success.payload)
        return nullptr;
    return success.payload->asDetail();
}

} // namespace

AudioStoryAlternativeStore::AudioStoryAlternativeStore(QObject *parent)
    : QObject(parent), m_epoch(QUuid::createUuid())
{
}

void AudioStoryAlternativeStore::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    publishChanges();
}

QVariant AudioStoryAlternativeStore::failureValue() const
{
    return m_failure ? QVariant(int(*m_failure)) : QVariant();
}

void AudioStoryAlternativeStore::reset()
{
    // The new epoch makes a running search or replacement drop its result. That coroutine then
    // leaves the flags alone, so they are cleared here.
    m_epoch = QUuid::createUuid();
    m_hint.clear();
    m_candidate.reset();
    m_isSearching = false;
    m_isApplying = false;
    m_isStale = false;
    m_failure.reset();
    m_beatID.reset();
    m_storyEvidence.reset();
    m_observedDuringApply.reset();
    publishChanges();
}

// Keeps the hint, failure, beat and evidence, so an error recorded just before the call stays
// visible.
void AudioStoryAlternativeStore::markStale()
{
    m_epoch = QUuid::createUuid();
    m_isStale = true;
    m_candidate.reset();
    m_isSearching = false;
    m_isApplying = false;
    m_observedDuringApply.reset();
    publishChanges();
}

void AudioStoryAlternativeStore::begin(const AudioStoryDetail &story, const QUuid &beatID)
{
    reset();
    const bool present = std::any_of(story.beats.cbegin(), story.beats.cend(),
                                     [&](const AudioStoryBeat &beat) { return beat.id == beatID; });
    if (!present)
        return;
    m_beatID = beatID;
    m_storyEvidence = story;
    publishChanges();
}

void AudioStoryAlternativeStore::observe(const AudioStoryDetail &story)
{
    if (!m_storyEvidence)
        return;
    // A version that arrives now may be the outcome of the replacement itself, so it is set aside
    // instead of ending the run. Only the latest one is kept.
    if (m_isApplying && sameStory(story, *m_storyEvidence)) {
        m_observedDuringApply = story;
        return;
    }
    if (!(story == *m_storyEvidence))
        markStale();
}

QCoro::Task<void> AudioStoryAlternativeStore::search(AudioStoryDetail story, Search search)
{
    // Passing a version other than the evidence marks the store stale here, and the check below
    // then refuses.
    observe(story);
    if (m_isSearching || m_isApplying || m_isStale || !m_beatID || !m_storyEvidence ||
        !(*m_storyEvidence == story) || !search)
        co_return;

    const QUuid epoch = m_epoch;
    m_isSearching = true;
    m_candidate.reset();
    m_failure.reset();
    publishChanges();

    QPointer<AudioStoryAlternativeStore> self(this);
    auto pending = search(story.fileID, story.id, *m_beatID, m_hint);
    SearchResult result = co_await std::move(pending);
    // The store may be destroyed during the wait, so the pointer is tested before any member is
    // read.
    if (!self || m_epoch != epoch)
        co_return;

    m_isSearching = false;
    if (result)
        m_candidate = std::move(*result);
    else
        m_failure = result.error();
    publishChanges();
}

QCoro::Task<bool> AudioStoryAlternativeStore::apply(AudioStoryDetail story, Write write)
{
    observe(story);
    if (m_isSearching || m_isApplying || m_isStale || !m_candidate || !m_beatID || !m_storyEvidence ||
        !(*m_storyEvidence == story) || !write)
        co_return false;

    const QUuid epoch = m_epoch;
    m_isApplying = true;
    m_observedDuringApply.reset();
    m_failure.reset();
    publishChanges();

    QPointer<AudioStoryAlternativeStore> self(this);
    auto pending =
        write(AudioStoryMutation::replaceBeat(story.fileID, story.id, *m_beatID, m_candidate->quoteID));
    WriteResult result = co_await std::move(pending);
    if (!self || m_epoch != epoch)
        co_return false;

    m_isApplying = false;
    // Emptied before the outcome is judged, so no version from this run remains when the changes
    // are published.
    const std::optional<AudioStoryDetail> observed = std::exchange(m_observedDuringApply, std::nullopt);

    if (!result) {
        m_failure = result.error();
        // The write may fail while the story has moved on: a differing observed version makes the
        // store stale just as a conflict does.
        if (result.error() == AudioStoryMutationFailure::conflict || (observed && !(*observed == story)))
            markStale();
        else
            publishChanges();
        co_return false;
    }

    if (const AudioStoryDetail *detail = committedDetail(*result)) {
        if (sameStory(*detail, story) && (!observed || *observed == *detail)) {
            // The committed version becomes the new evidence, so a later observe() of it does not
            // mark the store stale.
            m_storyEvidence = *detail;
            publishChanges();
            co_return true;
        }
        markStale();
        co_return false;
    }
    // Without a committed detail there is nothing to compare an observed version with, so success
    // holds only if none arrived or it equals the story passed in. The evidence stays as it was.
    if (!observed || *observed == story) {
        publishChanges();
        co_return true;
    }
    markStale();
    co_return false;
}

void AudioStoryAlternativeStore::publishChanges()
{
    // Callers finish changing the state before they get here, because slots connected directly run
    // during these emits and read it.
    if (m_published.hint.update(hint()))
        Q_EMIT hintChanged();
    if (m_published.hasCandidate.update(hasCandidate()))
        Q_EMIT hasCandidateChanged();
    if (m_published.isSearching.update(isSearching()))
        Q_EMIT isSearchingChanged();
    if (m_published.isApplying.update(isApplying()))
        Q_EMIT isApplyingChanged();
    if (m_published.isStale.update(isStale()))
        Q_EMIT isStaleChanged();
    if (m_published.failure.update(failureValue()))
        Q_EMIT failureChanged();
    Q_EMIT changed();
}

} // namespace tavlin
