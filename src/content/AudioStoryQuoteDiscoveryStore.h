#pragma once

#include "core/Expected.h"

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioQuote.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryMutation.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioStoryMutationSuccess.h"
#include "content/AudioStoryQuoteDiscoveryTypes.h"
#include "content/AudioTranscript.h"
#include "core/PublishedValue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// Everything of quote discovery but its views: the edit intent, the candidate quotes, the query
// and its matches, the selection, the result phase, the last problem and the one story write.
// The quotes and the story the edit began with are kept as evidence; whatever no longer matches
// them is refused, never repaired. Main thread only.
class AudioStoryQuoteDiscoveryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(qsizetype matchCount READ matchCount NOTIFY matchCountChanged)
    // Upper-case canonical text; empty without a selection.
    Q_PROPERTY(QString selectedQuoteIDText READ selectedQuoteIDText NOTIFY selectedQuoteIDTextChanged)
    Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
    // Null when absent, else the case's integer value.
    Q_PROPERTY(QVariant feedback READ feedbackValue NOTIFY feedbackChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool requiresConflictAcknowledgement READ requiresConflictAcknowledgement NOTIFY
                   requiresConflictAcknowledgementChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    using WriteResult = std::expected<AudioStoryMutationSuccess, AudioStoryMutationFailure>;
    using Write = std::function<QCoro::Task<WriteResult>(AudioStoryMutation)>;

    explicit AudioStoryQuoteDiscoveryStore(QObject *parent = nullptr);

    // Published
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QList<AudioStoryQuoteCandidate> &matches() const { return m_matches; }
    qsizetype matchCount() const { return m_matches.size(); }
    const std::optional<QUuid> &selectedQuoteID() const { return m_selectedQuoteID; }
    QString selectedQuoteIDText() const;
    AudioStoryQuoteDiscoveryPhase phase() const { return m_phase; }
    int phaseValue() const { return int(m_phase); }
    const std::optional<AudioStoryQuoteDiscoveryFeedback> &feedback() const { return m_feedback; }
    QVariant feedbackValue() const;
    bool isSubmitting() const { return m_isSubmitting; }
    bool requiresConflictAcknowledgement() const { return m_requiresConflictAcknowledgement; }
    const std::optional<AudioStoryQuoteEditIntent> &intent() const { return m_intent; }

    // Plain
    const std::optional<QList<AudioQuote>> &quotesEvidence() const { return m_quotesEvidence; }
    const std::optional<AudioStoryDetail> &storyEvidence() const { return m_storyEvidence; }
    const QList<AudioStoryQuoteCandidate> &candidates() const { return m_candidates; }

    // Starts an edit against the open story; the caller then refreshes without preserving the
    // selection, which builds the candidates and records the quote evidence.
    void begin(const AudioStoryQuoteEditIntent &intent, const AudioStoryDetail &story);
    void reset();
    void refresh(const AudioQuotesState &quotesState, const AudioTranscriptState &transcriptState,
                 bool preservingSelection);
    void update(const AudioQuotesState &quotesState, const AudioTranscriptState &transcriptState,
                const AudioStoryDetail &story);
    void applyQuery();
    void selectQuote(const std::optional<QUuid> &quoteID);
    void selectDestination(const AudioStoryQuoteEditIntent &intent);
    std::optional<AudioStoryQuoteCandidate> selectedCandidate() const;
    bool canSubmit() const;

    // True only when the write succeeded. A running submission makes every other one return
    // false at once; nothing is ever retried.
    QCoro::Task<bool> submit(AudioQuotesState quotesState, AudioTranscriptState transcriptState,
                             AudioStoryDetail story, AudioStoryRevisionGuardState revisionGuardState,
                             Write mutate);
    // Rebases the edit on the refreshed story after a conflict the user has acknowledged.
    bool acknowledgeConflict(const AudioStoryDetail &story);
    std::optional<AudioStoryMutation> makeMutation(const AudioQuotesState &quotesState,
                                                   const AudioStoryDetail &story);

    // One candidate per quote, in quote order, with the texts of the neighbouring segments of
    // the quote's own segment (same times exactly, same text under search folding).
    static QList<AudioStoryQuoteCandidate> makeCandidates(const QList<AudioQuote> &quotes,
                                                          const std::optional<AudioTranscript> &transcript);
    // The 0-based place of the beat `before` (the end without one); none when the story lacks it.
    static std::optional<qint64> insertionIndex(const std::optional<QUuid> &before,
                                                const AudioStoryDetail &story);
    static bool isValidTarget(const AudioStoryQuoteEditIntent &intent, const AudioStoryDetail &story);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> query;
        PublishedValue<qsizetype> matchCount;
        PublishedValue<QString> selectedQuoteIDText;
        PublishedValue<int> phase;
        PublishedValue<QVariant> feedback;
        PublishedValue<bool> isSubmitting;
        PublishedValue<bool> requiresConflictAcknowledgement;
        PublishedValue<bool> canSubmit;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void queryChanged();
    void matchCountChanged();
    void selectedQuoteIDTextChanged();
    void phaseChanged();
    void feedbackChanged();
    void isSubmittingChanged();
    void requiresConflictAcknowledgementChanged();
    void canSubmitChanged();

private:
    class Publication;
    friend class Publication;

    struct SearchKeys
    {
        QString text;
        std::optional<QString> speaker;
    };

    bool feedbackAllowsSubmission() const;
    void setCandidates(QList<AudioStoryQuoteCandidate> candidates);

    QString m_query;
    QList<AudioStoryQuoteCandidate> m_matches;
    std::optional<QUuid> m_selectedQuoteID;
    AudioStoryQuoteDiscoveryPhase m_phase = AudioStoryQuoteDiscoveryPhase::idle;
    std::optional<AudioStoryQuoteDiscoveryFeedback> m_feedback;
    bool m_isSubmitting = false;
    bool m_requiresConflictAcknowledgement = false;
    std::optional<AudioStoryQuoteEditIntent> m_intent;

    std::optional<QList<AudioQuote>> m_quotesEvidence;
    std::optional<AudioStoryDetail> m_storyEvidence;
    QList<AudioStoryQuoteCandidate> m_candidates;

    // Derived from the candidates: their search keys and where each quote id sits.
    QList<SearchKeys> m_candidateKeys;
    QHash<QUuid, qsizetype> m_candidateIndex;
    QSet<QUuid> m_matchIDs;
    // Changes on every reset, so a write that outlives its edit leaves the next one alone.
    quint64 m_epoch = 0;
    int m_publicationDepth = 0;
};

} // namespace tavlin
