/*
 * Lets a user search a file's quotes and pick one to insert into a story or to replace a beat
 * with. begin() fixes the edit intent and the story it was based on, refresh() builds candidates
 * from the loaded quotes, applyQuery() filters them, and submit() turns the selection into an
 * AudioStoryMutation and runs the write. The quotes and story first seen are kept as evidence, and
 * a mutation is made only while the current state still equals them. State changes run inside a
 * Publication, so listeners hear of the settled result of nested calls.
 */
#include "content/AudioStoryQuoteDiscoveryStore.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlin {

// Folds text so that a search ignores case, accents and character width: a full-width "Ｃ" followed
// by "afé" becomes "cafe". The same folding must be used on both sides of a comparison, as
// applyQuery() and makeCandidates() do.
QString quoteDiscoverySearchKey(const QString &text)
{
    QString unified;
    unified.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        const QChar::Decomposition tag = QChar::decompositionTag(codePoint);
        // Only width variants are unfolded, not every compatibility form, so a superscript 2 stays
        // distinct from the digit 2.
        if (tag == QChar::Wide || tag == QChar::Narrow)
            unified += QChar::decomposition(codePoint);
        else
            unified += QString::fromUcs4(&codePoint, 1);
    }
    // Full decomposition splits accents from their letters, so that the loop below can drop them
    // as nonspacing marks.
    const QString decomposed = unified.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const char32_t codePoint : decomposed.toUcs4()) {
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            stripped += QString::fromUcs4(&codePoint, 1);
    }
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_C).trimmed();
}

namespace {

using DiscoveryPhase = AudioStoryQuoteDiscoveryPhase;
using Feedback = AudioStoryQuoteDiscoveryFeedback;

// Times as hash keys: -0 and +0 are the same time.
double timeKey(double seconds)
{
    return seconds + 0.0;
}

using SegmentKey = std::tuple<double, double, QString>;

// The standard library has no hash for tuples. Equality on the key is exact, so times must agree
// to the last bit for a quote to find its segment.
struct SegmentKeyHash
{
    size_t operator()(const SegmentKey &key) const
    {
        return qHashMulti(0, std::get<0>(key), std::get<1>(key), std::get<2>(key));
    }
};

// Rejects a loaded list that breaks the quote rules or belongs to another file.
bool isValidQuoteList(const QList<AudioQuote> &quotes, const QUuid &fileID)
{
    QSet<QUuid> seen;
    seen.reserve(quotes.size());
    for (const AudioQuote &quote : quotes) {
        // One bad quote rejects the whole list. The finite tests are needed because NaN would slip
        // through the comparisons that follow; a quote with equal start and end passes.
        if (quote.fileID != fileID || quote.rank < 0 || !std::isfinite(quote.startTime) ||
            !std::isfinite(quote.endTime) || quote.startTime < 0 || quote.startTime > quote.endTime ||
            quote.text.trimmed().isEmpty())
            return false;
        // Ids must be unique because selection, matches and the candidate index are keyed by them.
        if (seen.contains(quote.id))
            return false;
        seen.insert(quote.id);
    }
    return true;
}

// Compares the fields that makeCandidates() copies from the quote; the neighbouring texts come
// from the transcript and are left out.
bool matchesQuote(const AudioQuote &quote, const AudioStoryQuoteCandidate &candidate)
{
    return quote.id == candidate.quoteID && quote.text == candidate.text &&
           quote.speaker == candidate.speaker && quote.startTime == candidate.startTime &&
           quote.endTime == candidate.endTime && quote.rank == candidate.rank &&
           quote.pinned == candidate.pinned;
}

} // namespace

// Emits changed() once, when the outermost operation ends and a published value differs.
class AudioStoryQuoteDiscoveryStore::Publication
{
public:
    explicit Publication(AudioStoryQuoteDiscoveryStore &store) : m_store(store)
    {
        // Only the outermost instance takes a snapshot. A nested one just raises the depth, as
        // when begin() calls reset(), so listeners never see the half-cleared state between them.
        if (m_store.m_publicationDepth++ == 0)
            m_before = snapshot();
    }
    ~Publication()
    {
        // The depth drops before anything is emitted, so a slot that calls back into the store
        // starts an outermost operation of its own.
        if (--m_store.m_publicationDepth == 0 && snapshot() != m_before)
            m_store.publishChanges();
    }
    Publication(const Publication &) = delete;
    Publication &operator=(const Publication &) = delete;

private:
    // A published value has to be listed here as well as in publishChanges(); a change to a field
    // missing here would by itself emit nothing.
    struct Snapshot
    {
        QString query;
        QList<AudioStoryQuoteCandidate> matches;
        std::optional<QUuid> selectedQuoteID;
        DiscoveryPhase phase = DiscoveryPhase::idle;
        std::optional<Feedback> feedback;
        bool isSubmitting = false;
        bool requiresConflictAcknowledgement = false;
        std::optional<AudioStoryQuoteEditIntent> intent;
        bool canSubmit = false;

        bool operator==(const Snapshot &) const = default;
    };

    Snapshot snapshot() const
    {
        return {m_store.m_query,
                m_store.m_matches,
                m_store.m_selectedQuoteID,
                m_store.m_phase,
                m_store.m_feedback,
                m_store.m_isSubmitting,
                m_store.m_requiresConflictAcknowledgement,
                m_store.m_intent,
                m_store.canSubmit()};
    }

    AudioStoryQuoteDiscoveryStore &m_store;
    Snapshot m_before;
};

AudioStoryQuoteDiscoveryStore::AudioStoryQuoteDiscoveryStore(QObject *parent) : QObject(parent)
{
}

// Stores the text only. The matches stay as they are until applyQuery() runs.
void AudioStoryQuoteDiscoveryStore::setQuery(const QString &query)
{
    Publication publication(*this);
    m_query = query;
}

QString AudioStoryQuoteDiscoveryStore::selectedQuoteIDText() const
{
    return m_selectedQuoteID ? m_selectedQuoteID->toString(QUuid::WithoutBraces).toUpper() : QString();
}

QVariant AudioStoryQuoteDiscoveryStore::feedbackValue() const
{
    // An invalid QVariant stands for no feedback, which keeps it apart from the enumerator with
    // value 0.
    return m_feedback ? QVariant(int(*m_feedback)) : QVariant();
}

// Starts a new session. Candidates stay empty until a refresh() or update() brings loaded quotes.
void AudioStoryQuoteDiscoveryStore::begin(const AudioStoryQuoteEditIntent &intent,
                                          const AudioStoryDetail &story)
{
    Publication publication(*this);
    reset();
    m_intent = intent;
    m_storyEvidence = story;
}

void AudioStoryQuoteDiscoveryStore::reset()
{
    Publication publication(*this);
    m_query.clear();
    m_matches.clear();
    m_matchIDs.clear();
    m_selectedQuoteID.reset();
    m_phase = DiscoveryPhase::idle;
    m_feedback.reset();
    m_isSubmitting = false;
    m_requiresConflictAcknowledgement = false;
    m_intent.reset();
    m_quotesEvidence.reset();
    m_storyEvidence.reset();
    setCandidates({});
    // Tells a submit() still waiting for its write that its session is over, so that it won't
    // touch the state of the next one.
    ++m_epoch;
}

// Replaces the candidates together with their folded keys and id index. m_candidateKeys runs
// parallel to m_candidates, so the list must not be changed anywhere else without rebuilding both.
// Folding once here leaves each query with plain substring tests.
void AudioStoryQuoteDiscoveryStore::setCandidates(QList<AudioStoryQuoteCandidate> candidates)
{
    m_candidates = std::move(candidates);
    m_candidateKeys.clear();
    m_candidateKeys.reserve(m_candidates.size());
    m_candidateIndex.clear();
    m_candidateIndex.reserve(m_candidates.size());
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        const AudioStoryQuoteCandidate &candidate = m_candidates.at(i);
        SearchKeys keys{quoteDiscoverySearchKey(candidate.text), std::nullopt};
        if (candidate.speaker)
            keys.speaker = quoteDiscoverySearchKey(*candidate.speaker);
        m_candidateKeys.append(std::move(keys));
        m_candidateIndex.insert(candidate.quoteID, i);
    }
}

void AudioStoryQuoteDiscoveryStore::refresh(const AudioQuotesState &quotesState,
                                            const AudioTranscriptState &transcriptState,
                                            bool preservingSelection)
{
    if (!m_intent)
        return;
    Publication publication(*this);

    switch (quotesState.kind) {
    case AudioQuotesState::Kind::idle:
    case AudioQuotesState::Kind::unavailable:
        // The selection and the candidates survive this and the loading state. canSubmit() stays
        // false through the phase, and applyQuery() later drops the selection if its quote is
        // gone.
        m_phase = DiscoveryPhase::unavailable;
        m_matches.clear();
        m_matchIDs.clear();
        return;
    case AudioQuotesState::Kind::loading:
        m_phase = DiscoveryPhase::loading;
        m_matches.clear();
        m_matchIDs.clear();
        return;
    case AudioQuotesState::Kind::loaded:
        break;
    }

    const QUuid fileID = m_intent->fileID();
    const QList<AudioQuote> &quotes = quotesState.quotes;
    if (!isValidQuoteList(quotes, fileID)) {
        m_phase = DiscoveryPhase::invalidSource;
        m_matches.clear();
        m_matchIDs.clear();
        m_selectedQuoteID.reset();
        return;
    }

    // The first valid list of the session becomes the evidence and is not replaced by later ones
    // here. If a differing list arrives while the selection is to be preserved, the selection is
    // dropped and the feedback says why.
    if (preservingSelection && m_quotesEvidence && *m_quotesEvidence != quotes) {
        m_selectedQuoteID.reset();
        m_feedback = Feedback::staleSelection;
    } else if (!m_quotesEvidence) {
        m_quotesEvidence = quotes;
    }

    // The transcript only supplies context. When it isn't loaded or belongs to another file, the
    // candidates are built without neighbouring texts.
    std::optional<AudioTranscript> transcript;
    if (transcriptState.kind == AudioTranscriptState::Kind::loaded && transcriptState.transcript &&
        transcriptState.transcript->fileID == fileID)
        transcript = transcriptState.transcript;

    QList<AudioStoryQuoteCandidate> candidates = makeCandidates(quotes, transcript);
    if (m_storyEvidence) {
        // Texts compare by canonical equivalence, without trimming or folding.
        QSet<QString> beatTexts;
        beatTexts.reserve(m_storyEvidence->beats.size());
        for (const AudioStoryBeat &beat : m_storyEvidence->beats)
            beatTexts.insert(beat.text.normalized(QString::NormalizationForm_C));
        // Quotes already used in the story are hidden by text, not by id, so a different quote
        // with the same words disappears too.
        if (!beatTexts.isEmpty())
            candidates.removeIf([&](const AudioStoryQuoteCandidate &candidate) {
                return beatTexts.contains(candidate.text.normalized(QString::NormalizationForm_C));
            });
    }
    setCandidates(std::move(candidates));

    // Must come before applyQuery(), which returns at once in the loading, unavailable and invalid
    // phases and would leave the store stuck there after a load. It then sets the final phase from
    // the counts.
    m_phase = DiscoveryPhase::ready;
    applyQuery();
}

void AudioStoryQuoteDiscoveryStore::applyQuery()
{
    if (m_phase == DiscoveryPhase::loading || m_phase == DiscoveryPhase::unavailable || m_phase == DiscoveryPhase::invalidSource)
        return;
    Publication publication(*this);

    const QString key = quoteDiscoverySearchKey(m_query);
    // A blank query, or one made only of accents, folds to an empty key and shows every candidate.
    if (key.isEmpty()) {
        m_matches = m_candidates;
    } else {
        QList<AudioStoryQuoteCandidate> matches;
        for (qsizetype i = 0; i < m_candidates.size(); ++i) {
            const SearchKeys &keys = m_candidateKeys.at(i);
            // With the query "cafe", a quote containing "Café" matches, as does any quote whose
            // speaker's name contains it.
            if (keys.text.contains(key) || (keys.speaker && keys.speaker->contains(key)))
                matches.append(m_candidates.at(i));
        }
        m_matches = std::move(matches);
    }
    m_matchIDs.clear();
    m_matchIDs.reserve(m_matches.size());
    for (const AudioStoryQuoteCandidate &match : std::as_const(m_matches))
        m_matchIDs.insert(match.quoteID);

    // The first test looks at the candidates left after the story filter, so a file whose quotes
    // are all in the story counts as having none.
    if (m_candidates.isEmpty())
        m_phase = DiscoveryPhase::emptyQuotes;
    else if (m_matches.isEmpty())
        m_phase = DiscoveryPhase::noMatches;
    else
        m_phase = DiscoveryPhase::ready;

    // A selection must stay visible: typing a query that filters it out clears it, and widening
    // the query doesn't bring it back.
    if (m_selectedQuoteID && !m_matchIDs.contains(*m_selectedQuoteID))
        m_selectedQuoteID.reset();
}

void AudioStoryQuoteDiscoveryStore::selectQuote(const std::optional<QUuid> &quoteID)
{
    Publication publication(*this);
    // An id outside the current matches clears the selection instead of keeping the old one, and
    // nothing can be selected until a conflict is acknowledged. Existing feedback stays, so a
    // blocking one still prevents submission.
    if (m_requiresConflictAcknowledgement || !quoteID || !m_matchIDs.contains(*quoteID))
        m_selectedQuoteID.reset();
    else
        m_selectedQuoteID = quoteID;
}

// Moves the insertion point or the beat to replace within the same file and story, keeping the
// selected quote. The target is checked against the story evidence; an unsuitable one is ignored
// without feedback.
void AudioStoryQuoteDiscoveryStore::selectDestination(const AudioStoryQuoteEditIntent &intent)
{
    if (m_isSubmitting || !m_storyEvidence || !m_intent || intent.fileID() != m_intent->fileID() ||
        intent.storyID() != m_intent->storyID())
        return;
    if (!isValidTarget(intent, *m_storyEvidence))
        return;
    Publication publication(*this);
    m_intent = intent;
}

std::optional<AudioStoryQuoteCandidate> AudioStoryQuoteDiscoveryStore::selectedCandidate() const
{
    if (!m_selectedQuoteID)
        return std::nullopt;
    // Looks through all candidates, not just the matches. An id that has left the list gives no
    // candidate, even if it is still selected.
    const auto found = m_candidateIndex.constFind(*m_selectedQuoteID);
    if (found == m_candidateIndex.cend())
        return std::nullopt;
    return m_candidates.at(*found);
}

bool AudioStoryQuoteDiscoveryStore::feedbackAllowsSubmission() const
{
    if (!m_feedback)
        return true;
    // Failures of the connection, sign-in, server state or guard may be retried with the same
    // selection. The stale and conflict cases mean the selection rests on outdated data, so they
    // block.
    switch (*m_feedback) {
    case Feedback::authenticationRequired:
    case Feedback::connectionUnavailable:
    case Feedback::invalidServerState:
    case Feedback::guardUnavailable:
        return true;
    case Feedback::staleSelection:
    case Feedback::staleTarget:
    case Feedback::conflict:
        return false;
    }
    return false;
}

bool AudioStoryQuoteDiscoveryStore::canSubmit() const
{
    return selectedCandidate().has_value() && m_phase == DiscoveryPhase::ready && feedbackAllowsSubmission() &&
           !m_isSubmitting && !m_requiresConflictAcknowledgement;
}

void AudioStoryQuoteDiscoveryStore::update(const AudioQuotesState &quotesState,
                                           const AudioTranscriptState &transcriptState,
                                           const AudioStoryDetail &story)
{
    if (!m_intent)
        return;
    Publication publication(*this);
    // Stops before refresh() when the target beat or story no longer fits, leaving the old matches
    // in place.
    if (!isValidTarget(*m_intent, story)) {
        m_selectedQuoteID.reset();
        m_feedback = Feedback::staleTarget;
        return;
    }
    // The evidence is not replaced by the new story, so makeMutation() keeps refusing it. The
    // refresh still runs, and if the quotes changed as well its staleSelection feedback takes the
    // place of this one.
    if (m_storyEvidence && *m_storyEvidence != story) {
        m_selectedQuoteID.reset();
        m_feedback = Feedback::staleTarget;
    }
    refresh(quotesState, transcriptState, true);
}

// Checks everything again at the moment of writing and returns nothing if any part has moved. It
// may clear the selection and set feedback, so it is not a mere query.
std::optional<AudioStoryMutation>
AudioStoryQuoteDiscoveryStore::makeMutation(const AudioQuotesState &quotesState,
                                            const AudioStoryDetail &story)
{
    Publication publication(*this);
    const std::optional<AudioStoryQuoteCandidate> candidate = selectedCandidate();
    const bool holds = [&] {
        if (!feedbackAllowsSubmission() || m_requiresConflictAcknowledgement || !m_intent || !candidate ||
            !m_quotesEvidence || !m_storyEvidence || *m_storyEvidence != story)
            return false;
        if (quotesState.kind != AudioQuotesState::Kind::loaded || quotesState.quotes != *m_quotesEvidence)
            return false;
        const bool quoteUnchanged = std::ranges::any_of(
            quotesState.quotes, [&](const AudioQuote &quote) { return matchesQuote(quote, *candidate); });
        return quoteUnchanged && isValidTarget(*m_intent, story);
    }();
    if (!holds) {
        m_selectedQuoteID.reset();
        // Keeps a more exact reason set earlier, such as staleTarget from update().
        if (!m_feedback)
            m_feedback = Feedback::staleSelection;
        return std::nullopt;
    }

    if (const auto *insert = m_intent->as<AudioStoryQuoteEditIntent::Insert>()) {
        const std::optional<qint64> position = insertionIndex(insert->beforeBeatID, story);
        if (!position) {
            m_selectedQuoteID.reset();
            m_feedback = Feedback::staleTarget;
            return std::nullopt;
        }
        // The position is worked out from the current story; without a beat to insert before, it
        // equals the beat count and appends.
        return AudioStoryMutation::insertBeat(insert->fileID, insert->storyID, candidate->quoteID, *position);
    }
    const auto &replace = std::get<AudioStoryQuoteEditIntent::Replace>(m_intent->value);
    return AudioStoryMutation::replaceBeat(replace.fileID, replace.storyID, replace.beatID,
                                           candidate->quoteID);
}

// Returns true only if the write succeeded. The states are taken by value because references held
// by a coroutine can dangle once it is suspended.
QCoro::Task<bool> AudioStoryQuoteDiscoveryStore::submit(AudioQuotesState quotesState,
                                                        AudioTranscriptState transcriptState,
                                                        AudioStoryDetail story,
                                                        AudioStoryRevisionGuardState revisionGuardState,
                                                        Write mutate)
{
    Q_ASSERT(thread() == QThread::currentThread());
    if (m_isSubmitting)
        co_return false;

    std::optional<AudioStoryMutation> mutation;
    {
        // This block must close before the wait below. Its end announces isSubmitting, and a
        // Publication held across the wait would keep the depth raised, silencing all other
        // changes until the write returned.
        Publication publication(*this);
        update(quotesState, transcriptState, story);
        // Tested after update(), so a missing guard replaces any feedback that update() has just
        // set.
        if (revisionGuardState.kind != AudioStoryRevisionGuardState::Kind::available) {
            m_feedback = Feedback::guardUnavailable;
            co_return false;
        }
        mutation = makeMutation(quotesState, story);
        if (!mutation)
            co_return false;
        m_isSubmitting = true;
    }

    // The store may be reset, or go away with its view, while the write runs.
    const QPointer<AudioStoryQuoteDiscoveryStore> self(this);
    const quint64 epoch = m_epoch;
    QCoro::Task<WriteResult> write = mutate(*mutation);
    const WriteResult result = co_await std::move(write);
    // The pointer is tested first, since reading m_epoch of a destroyed store would be invalid.
    // After a reset the caller still learns the result, but the state now belongs to another
    // session.
    if (!self || m_epoch != epoch)
        co_return result.has_value();

    Publication publication(*this);
    m_isSubmitting = false;
    if (result)
        co_return true;
    switch (result.error()) {
    case AudioStoryMutationFailure::conflict:
        m_selectedQuoteID.reset();
        // Blocks selecting and submitting until acknowledgeConflict() accepts a fresh story or
        // reset() ends the session.
        m_requiresConflictAcknowledgement = true;
        m_feedback = Feedback::conflict;
        break;
    case AudioStoryMutationFailure::authenticationRequired:
        m_feedback = Feedback::authenticationRequired;
        break;
    case AudioStoryMutationFailure::connectionUnavailable:
        m_feedback = Feedback::connectionUnavailable;
        break;
    case AudioStoryMutationFailure::invalidServerState:
        m_feedback = Feedback::invalidServerState;
        break;
    // These failures have no feedback value of their own and share one that permits another try.
    case AudioStoryMutationFailure::guardUnavailable:
    case AudioStoryMutationFailure::writeInProgress:
    case AudioStoryMutationFailure::cancelled:
    case AudioStoryMutationFailure::noAlternative:
        m_feedback = Feedback::guardUnavailable;
        break;
    }
    co_return false;
}

// Adopts the reloaded story as new evidence after a conflict, provided the target still exists in
// it. The user must then choose a quote again. Otherwise the store reports a stale target, and a
// pending conflict stays pending.
bool AudioStoryQuoteDiscoveryStore::acknowledgeConflict(const AudioStoryDetail &story)
{
    Publication publication(*this);
    if (m_requiresConflictAcknowledgement && m_intent && isValidTarget(*m_intent, story)) {
        m_storyEvidence = story;
        m_requiresConflictAcknowledgement = false;
        m_selectedQuoteID.reset();
        m_feedback.reset();
        return true;
    }
    m_feedback = Feedback::staleTarget;
    return false;
}

// Builds one candidate per quote, in the order of the quotes, and adds the texts of the segments
// before and after it where the transcript has a matching segment.
QList<AudioStoryQuoteCandidate>
AudioStoryQuoteDiscoveryStore::makeCandidates(const QList<AudioQuote> &quotes,
                                              const std::optional<AudioTranscript> &transcript)
{
    // Segments in transcript order (index, then upper-case id text), and the first place of
    // every (start, end, folded text) so each quote finds its segment at once.
    std::vector<const AudioTranscriptSegment *> ordered;
    std::unordered_map<SegmentKey, qsizetype, SegmentKeyHash> firstPlace;
    if (transcript) {
        // The id text is made once per segment here, not again in each comparison of the sort.
        std::vector<std::pair<QString, const AudioTranscriptSegment *>> keyed;
        keyed.reserve(size_t(transcript->segments.size()));
        for (const AudioTranscriptSegment &segment : transcript->segments)
            keyed.emplace_back(segment.id.toString(QUuid::WithoutBraces).toUpper(), &segment);
        std::ranges::stable_sort(keyed, [](const auto &left, const auto &right) {
            if (left.second->index != right.second->index)
                return left.second->index < right.second->index;
            return left.first < right.first;
        });
        ordered.reserve(keyed.size());
        firstPlace.reserve(keyed.size());
        for (const auto &entry : keyed) {
            const AudioTranscriptSegment &segment = *entry.second;
            // try_emplace keeps the first of several equal segments. The place is the size of
            // ordered before the push below, so the two steps must stay in this order.
            firstPlace.try_emplace(SegmentKey{timeKey(segment.startTime), timeKey(segment.endTime),
                                              quoteDiscoverySearchKey(segment.text)},
                                   qsizetype(ordered.size()));
            ordered.push_back(&segment);
        }
    }

    QList<AudioStoryQuoteCandidate> candidates;
    candidates.reserve(quotes.size());
    for (const AudioQuote &quote : quotes) {
        AudioStoryQuoteCandidate candidate{quote.id,        quote.text,    quote.speaker,
                                           quote.startTime, quote.endTime, quote.rank,
                                           quote.pinned,    std::nullopt,  std::nullopt};
        if (!ordered.empty()) {
            const auto found = firstPlace.find(SegmentKey{timeKey(quote.startTime), timeKey(quote.endTime),
                                                          quoteDiscoverySearchKey(quote.text)});
            if (found != firstPlace.end()) {
                // With five segments, a quote at place 3 gets the texts of 2 and 4. Place 0 has no
                // preceding text and place 4 no following one.
                const qsizetype place = found->second;
                if (place > 0)
                    candidate.precedingText = ordered[size_t(place - 1)]->text;
                if (place + 1 < qsizetype(ordered.size()))
                    candidate.followingText = ordered[size_t(place + 1)]->text;
            }
        }
        candidates.append(std::move(candidate));
    }
    return candidates;
}

// For beats A, B and C, inserting before B gives 1 and no given beat gives 3. An unknown beat
// gives nothing instead of falling back to the end, which lets isValidTarget() notice a deleted
// one.
std::optional<qint64> AudioStoryQuoteDiscoveryStore::insertionIndex(const std::optional<QUuid> &before,
                                                                    const AudioStoryDetail &story)
{
    if (!before)
        return story.beats.size();
    for (qsizetype i = 0; i < story.beats.size(); ++i) {
        if (story.beats.at(i).id == *before)
            return i;
    }
    return std::nullopt;
}

// The story must be the one the intent names, and the beat to insert before or to replace must
// still be in it. Inserting at the end needs no beat, so it is valid even for an empty story.
bool AudioStoryQuoteDiscoveryStore::isValidTarget(const AudioStoryQuoteEditIntent &intent,
                                                  const AudioStoryDetail &story)
{
    if (story.id != intent.storyID() || story.fileID != intent.fileID())
        return false;
    if (const auto *insert = intent.as<AudioStoryQuoteEditIntent::Insert>())
        return insertionIndex(insert->beforeBeatID, story).has_value();
    const QUuid beatID = std::get<AudioStoryQuoteEditIntent::Replace>(intent.value).beatID;
    return std::ranges::any_of(story.beats, [&](const AudioStoryBeat &beat) { return beat.id == beatID; });
}

// Runs when the outermost Publication has found a difference. Each property signal goes out only
// if its own value changed, and changed() follows last. A new intent, or other matches of the same
// number, may therefore be announced by changed() alone.
void AudioStoryQuoteDiscoveryStore::publishChanges()
{
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.matchCount.update(matchCount()))
        Q_EMIT matchCountChanged();
    if (m_published.selectedQuoteIDText.update(selectedQuoteIDText()))
        Q_EMIT selectedQuoteIDTextChanged();
    if (m_published.phase.update(phaseValue()))
        Q_EMIT phaseChanged();
    if (m_published.feedback.update(feedbackValue()))
        Q_EMIT feedbackChanged();
    if (m_published.isSubmitting.update(isSubmitting()))
        Q_EMIT isSubmittingChanged();
    if (m_published.requiresConflictAcknowledgement.update(requiresConflictAcknowledgement()))
        Q_EMIT requiresConflictAcknowledgementChanged();
    if (m_published.canSubmit.update(canSubmit()))
        Q_EMIT canSubmitChanged();
    Q_EMIT changed();
}

} // namespace tavlin
