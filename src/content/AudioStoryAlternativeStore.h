#pragma once

#include "core/Expected.h"

#include "content/AudioStoryAlternativeCandidate.h"
#include "content/AudioStoryDetail.h"
#include "content/AudioStoryMutation.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioStoryMutationSuccess.h"
#include "core/PublishedValue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// The state of finding an alternative quote for one beat of a story version and replacing the
// beat with it. Main thread only. The host supplies the search and the write; the store only
// decides when they may run and whether their results still apply. `epoch` changes on reset()
// and whenever the story the store was opened on changes; a result that returns under another
// epoch is dropped.
class AudioStoryAlternativeStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(bool hasCandidate READ hasCandidate NOTIFY hasCandidateChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY isApplyingChanged)
    Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)
    // Null when absent, else the failure's integer value.
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY failureChanged)

public:
    using SearchResult = std::expected<AudioStoryAlternativeCandidate, AudioStoryMutationFailure>;
    // File id, story id, beat id and the hint as typed.
    using Search = std::function<QCoro::Task<SearchResult>(QUuid, QUuid, QUuid, QString)>;
    using WriteResult = std::expected<AudioStoryMutationSuccess, AudioStoryMutationFailure>;
    using Write = std::function<QCoro::Task<WriteResult>(AudioStoryMutation)>;

    explicit AudioStoryAlternativeStore(QObject *parent = nullptr);

    const QString &hint() const { return m_hint; }
    void setHint(const QString &hint);
    const std::optional<AudioStoryAlternativeCandidate> &candidate() const { return m_candidate; }
    bool hasCandidate() const { return m_candidate.has_value(); }
    bool isSearching() const { return m_isSearching; }
    bool isApplying() const { return m_isApplying; }
    bool isStale() const { return m_isStale; }
    std::optional<AudioStoryMutationFailure> failure() const { return m_failure; }
    QVariant failureValue() const;

    const std::optional<QUuid> &beatID() const { return m_beatID; }
    const std::optional<AudioStoryDetail> &storyEvidence() const { return m_storyEvidence; }
    const std::optional<AudioStoryDetail> &storyObservedDuringApply() const { return m_observedDuringApply; }
    QUuid epoch() const { return m_epoch; }

    // Opens the store on a beat of the version on screen. A beat the story lacks leaves the store
    // empty, and every later search or replacement refuses.
    void begin(const AudioStoryDetail &story, const QUuid &beatID);
    void reset();
    // The version on screen changed. While a replacement runs, versions of the same story are
    // kept for its result to judge; any other change makes the store stale.
    void observe(const AudioStoryDetail &story);

    QCoro::Task<void> search(AudioStoryDetail story, Search search);
    // True when the replacement was committed for the beat the store was opened on.
    QCoro::Task<bool> apply(AudioStoryDetail story, Write write);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> hint;
        PublishedValue<bool> hasCandidate;
        PublishedValue<bool> isSearching;
        PublishedValue<bool> isApplying;
        PublishedValue<bool> isStale;
        PublishedValue<QVariant> failure;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hintChanged();
    void hasCandidateChanged();
    void isSearchingChanged();
    void isApplyingChanged();
    void isStaleChanged();
    void failureChanged();

private:
    void markStale();

    QString m_hint;
    std::optional<AudioStoryAlternativeCandidate> m_candidate;
    bool m_isSearching = false;
    bool m_isApplying = false;
    bool m_isStale = false;
    std::optional<AudioStoryMutationFailure> m_failure;
    std::optional<QUuid> m_beatID;
    std::optional<AudioStoryDetail> m_storyEvidence;
    std::optional<AudioStoryDetail> m_observedDuringApply;
    QUuid m_epoch;
};

} // namespace tavlin
