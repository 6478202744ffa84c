#pragma once

#include "content/AudioShortGeneration.h"
#include "content/ScenarioGenerationFailure.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioShortGenerationAPI;
class TokenStore;

// The Short generation of one chosen moment at a time: the moment, the sheet's settings, the
// phase of the run and one attempt record per request sent. A moment whose request was sent and
// whose outcome is unknown is never sent again in the same session; nothing is retried.
// Main thread only; changed() follows every published change. `epoch` is replaced whenever
// running work must be disowned, so a late result of it changes nothing.
class AudioShortGenerationStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(
        qint64 durationSeconds READ durationSeconds WRITE setDurationSeconds NOTIFY durationSecondsChanged)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(qint64 receivedBeats READ receivedBeats NOTIFY receivedBeatsChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY isGeneratingChanged)
    Q_PROPERTY(bool hasUnknownOutcome READ hasUnknownOutcome NOTIFY hasUnknownOutcomeChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY canGenerateChanged)

public:
    // The phase of the current run.
    struct State
    {
        enum class Kind { failed, created, idle, generating, verifying, invalidated };
        Kind kind = Kind::idle;
        std::optional<ScenarioGenerationFailure> failure; // failed
        std::optional<QUuid> storyID;                     // created

        static State idle() { return {}; }
        static State generating() { return {Kind::generating, {}, {}}; }
        static State verifying() { return {Kind::verifying, {}, {}}; }
        static State invalidated() { return {Kind::invalidated, {}, {}}; }
        static State failed(ScenarioGenerationFailure failure)
        {
            return {Kind::failed, std::move(failure), {}};
        }
        static State failed(ScenarioGenerationFailure::Kind kind)
        {
            return failed(ScenarioGenerationFailure::of(kind));
        }
        static State created(QUuid storyID) { return {Kind::created, {}, storyID}; }

        friend bool operator==(const State &, const State &) = default;
    };

    // One request sent; the story id once a done event named the created story.
    struct Attempt
    {
        AudioShortGenerationSelection selection;
        std::optional<QUuid> storyID;

        friend bool operator==(const Attempt &, const Attempt &) = default;
    };

    // Without an api or a token store every run fails before anything is sent.
    AudioShortGenerationStore(std::shared_ptr<AudioShortGenerationAPI> api,
                              std::shared_ptr<TokenStore> tokenStore, QObject *parent = nullptr);
    ~AudioShortGenerationStore() override;

    const std::optional<AudioShortGenerationSelection> &selection() const { return m_selection; }
    bool hasSelection() const { return m_selection.has_value(); }
    const State &state() const { return m_state; }
    const std::optional<QUuid> &completedStoryID() const { return m_completedStoryID; }
    qint64 receivedBeats() const { return m_receivedBeats; }
    qint64 durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(qint64 seconds);
    const QSet<QString> &excludedSpeakers() const { return m_excludedSpeakers; }
    void setExcludedSpeakers(QSet<QString> speakers);
    const QString &direction() const { return m_direction; }
    void setDirection(const QString &direction);
    QUuid epoch() const { return m_epoch; }
    const QList<Attempt> &attempts() const { return m_attempts; }

    // Generating or verifying: a run is under way.
    bool isGenerating() const;
    // The selected moment was sent and the service never named a story for it.
    bool hasUnknownOutcome() const;
    // Whether the primary action may start a run now: a selection not yet created, nothing
    // running, not invalidated, no unknown outcome, and settings a request may carry.
    bool canGenerate() const;

    // Disowns the running work and forgets the moment; the duration and the attempts stay.
    void reset();
    // Starts over on a moment. The selection is kept only when its candidate is one of the
    // candidates its own owner offers; the duration then follows the candidate's suggestion.
    // Attempts of other sessions are dropped here; a moment sent before comes back failed.
    void select(const AudioShortGenerationSelection &selection);
    // Invalidates a selection whose owner is not this one (none never matches).
    void reconcile(const std::optional<AudioShortGenerationOwner> &owner);
    // Starts a run when canGenerate(): sends the request, or, when the service already named the
    // moment's story, only asks the model to confirm it.
    void generate(AudioShortGenerationCallbacks callbacks);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> hasSelection;
        PublishedValue<qint64> durationSeconds;
        PublishedValue<QString> direction;
        PublishedValue<qint64> receivedBeats;
        PublishedValue<bool> isGenerating;
        PublishedValue<bool> hasUnknownOutcome;
        PublishedValue<bool> canGenerate;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hasSelectionChanged();
    void durationSecondsChanged();
    void directionChanged();
    void receivedBeatsChanged();
    void isGeneratingChanged();
    void hasUnknownOutcomeChanged();
    void canGenerateChanged();

private:
    struct Run;

    std::optional<qsizetype> attemptIndex(const AudioShortGenerationSelection &selection) const;
    void invalidate();
    void setState(State state);
    // The run holds the store weakly: a store destroyed while it waits ends it at its next check.
    static QCoro::Task<void> runGeneration(QPointer<AudioShortGenerationStore> self, std::shared_ptr<Run> run,
                                           std::stop_token stop);

    std::optional<AudioShortGenerationSelection> m_selection;
    State m_state;
    std::optional<QUuid> m_completedStoryID;
    qint64 m_receivedBeats = 0;
    qint64 m_durationSeconds = AudioShortCandidate::defaultDuration;
    QSet<QString> m_excludedSpeakers;
    QString m_direction;
    std::shared_ptr<AudioShortGenerationAPI> m_api;
    std::shared_ptr<TokenStore> m_tokenStore;
    QList<Attempt> m_attempts;
    QUuid m_epoch = QUuid::createUuid();
    TaskHandle m_task;
};

} // namespace tavlin
