#pragma once

#include "core/Cancellation.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "engine/AudioPlaybackScheduler.h"
#include "engine/AudioPlaybackTransitionPolicy.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioPlaybackPresentationIdentity.h"
#include "engine/LocalAudioPlaybackState.h"
#include "engine/LocalAudioWaveform.h"
#include "engine/MaterialsAudioPlaying.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <variant>

namespace tavlin {

// What sets one playback owner apart from the other.
struct LocalAudioPlaybackTraits
{
    qint64 peakCount = 0;
    const char *preparationTaskName = "";
    const char *progressTaskName = "";
    // Whether a preparation whose caller no longer wants it ends as interrupted; otherwise it ends
    // quietly and leaves the state as it was.
    bool interruptsWhenNoLongerCurrent = false;
};

// The state machine behind a local audio playback owner: loads a file's peaks and a player,
// checks the file, the peaks and the durations against each other, then plays, pauses, seeks
// and follows the player. Every piece of asynchronous work carries the configuration
// generation it was started for and is applied only while that generation, the presentation
// and the caller's predicates are all still current. Main thread only.
class LocalAudioPlaybackOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<float> waveformPeaks READ waveformPeaks NOTIFY waveformPeaksChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadStateChanged)

public:
    enum class LoadState { idle, loading, available, interrupted, failed };
    Q_ENUM(LoadState)

    using StateObserver = std::function<void(const LocalAudioPlaybackState &)>;
    using Predicate = std::function<bool()>;

    ~LocalAudioPlaybackOwner() override;

    QList<float> waveformPeaks() const { return m_waveformPeaks; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool isAvailable() const { return m_isAvailable; }
    bool isLoading() const { return m_isLoading; }
    LoadState loadState() const { return m_loadState; }

    Q_INVOKABLE void seek(double time);
    // Keeps the preparation or the player only when it serves exactly this presentation.
    void reconcilePresentation(const std::optional<LocalAudioPlaybackPresentationIdentity> &identity);

    // For tests and diagnostics.
    std::uint64_t configurationGeneration() const { return m_configurationGeneration; }
    const AudioPlaybackTransitionPolicy &playbackPolicy() const { return m_playbackPolicy; }
    const std::optional<LocalAudioPlaybackPresentationIdentity> &activePresentationIdentity() const
    {
        return m_activePresentationIdentity;
    }
    // The root view records the presentation it is about to serve before it asks for anything else.
    void setActivePresentationIdentity(std::optional<LocalAudioPlaybackPresentationIdentity> identity)
    {
        m_activePresentationIdentity = std::move(identity);
    }
    const std::optional<QUrl> &requestedURL() const { return m_requestedURL; }
    const std::optional<ExactLocalAudioWaveformIdentity> &requestedWaveformIdentity() const
    {
        return m_requestedWaveformIdentity;
    }
    bool hasPreparationTask() const { return m_preparationTask.has_value(); }
    bool hasProgressTask() const { return m_progressTask.has_value(); }

protected:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed(); a subclass publishes its own properties first.
    virtual void publishChanges();

private:
    struct PublishedValues
    {
        PublishedValue<QList<float>> waveformPeaks;
        PublishedValue<double> duration;
        PublishedValue<bool> isPlaying;
        PublishedValue<bool> isAvailable;
        PublishedValue<bool> isLoading;
        PublishedValue<LoadState> loadState;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void waveformPeaksChanged();
    void durationChanged();
    void isPlayingChanged();
    void isAvailableChanged();
    void isLoadingChanged();
    void loadStateChanged();
    // The play position changes many times a second while playing.
    void currentTimeChanged();

protected:
    // A prepared player, or the state its failure leaves: interrupted when it was cancelled.
    using PlayerResult = std::expected<std::shared_ptr<MaterialsAudioPlaying>, LoadState>;
    using PlayerMaker = std::function<QCoro::Task<PlayerResult>(QUrl fileURL, std::stop_token stop)>;

    // Adapts a factory whose failures name cancellation as `Cancelled`.
    template<class Factory> static PlayerMaker playerMaker(Factory factory)
    {
        return [factory = std::move(factory)](QUrl fileURL, std::stop_token stop) {
            return makePlayer(factory, std::move(fileURL), std::move(stop));
        };
    }

    LocalAudioPlaybackOwner(LocalAudioPlaybackTraits traits, LocalAudioWaveformLoader waveformLoader,
                            PlayerMaker playerMaker, StateObserver stateObserver,
                            AudioPlaybackScheduler scheduler, QObject *parent);

    // Starts serving the request unless the same request is loading or loaded; completes when
    // the preparation it started has ended, at once when it starts none. A waveform identity
    // of another file is ignored, and the waveform is then read without the cache. An expected
    // duration, when given, must agree with the audio's.
    QCoro::Task<void> prepare(std::optional<QUrl> fileURL, std::optional<double> expectedDuration,
                              std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
                              std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
                              std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity,
                              Predicate isCurrent, Predicate isArtifactCurrent = {});
    // Drops the request, the player and the peaks.
    void endPlayback();
    void endPlaybackIfPresenting(const LocalAudioPlaybackPresentationIdentity &identity);

    // Pauses while playing, else plays (from the start when at the end).
    void togglePlayback();
    void pausePlayback();

    MaterialsAudioPlaying *player() const { return m_player.get(); }

    // Hooks for an owner whose player has a rate.
    virtual void applyRate(MaterialsAudioPlaying &) {}
    virtual float playbackRate(const MaterialsAudioPlaying &) const { return 1.0f; }
    // Called while the state is reset, before the observer hears of it.
    virtual void didResetPlayback() {}

    // Stores a value published on `changed`; a change tells the bindings.
    template<class T> void publish(T &field, std::type_identity_t<T> value)
    {
        if (field == value)
            return;
        field = std::move(value);
        publishChanges();
    }

private:
    struct Request
    {
        QUrl location;
        std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity;
        std::optional<double> expectedDuration;
        std::shared_ptr<ExactLocalAudioWaveformCache> cache;
        std::uint64_t generation = 0;
        std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity;
        Predicate isCurrent;
        Predicate isArtifactCurrent;
    };

    template<class Factory>
    static QCoro::Task<PlayerResult> makePlayer(Factory factory, QUrl fileURL, std::stop_token stop)
    {
        auto made = co_await factory(std::move(fileURL), std::move(stop));
        if (!made)
            co_return std::unexpected(std::holds_alternative<Cancelled>(made.error()) ? LoadState::interrupted
                                                                                      : LoadState::failed);
        co_return std::shared_ptr<MaterialsAudioPlaying>(std::move(*made));
    }

    static QCoro::Task<void> performPreparation(QPointer<LocalAudioPlaybackOwner> self, Request request,
                                                std::stop_token stop);
    static QCoro::Task<void> followProgress(QPointer<LocalAudioPlaybackOwner> self, std::uint64_t generation,
                                            std::stop_token stop);

    bool isGenerationCurrent(const Request &request) const;
    bool isRequestCurrent(const Request &request) const;
    void endPreparation(const Request &request, LoadState loadState);
    // Whether a preparation still wanted goes on; one whose caller no longer wants it ends as the
    // traits say.
    bool continuesPreparation(const Request &request);
    void install(std::shared_ptr<MaterialsAudioPlaying> player, const LocalAudioWaveform &waveform,
                 const Request &request);

    void resetPlayback(LoadState loadState, bool preserveRequest);
    void publishPlaybackState();
    void notifyStateObserver();
    void startProgressLoop(std::uint64_t generation);
    void cancelProgressTask();
    void settleStoppedPlayback();
    void playerDidFinish(bool successfully, std::uint64_t generation);

    void setCurrentTime(double value);

    QList<float> m_waveformPeaks;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_isAvailable = false;
    bool m_isLoading = false;
    LoadState m_loadState = LoadState::idle;

    const LocalAudioPlaybackTraits m_traits;
    const LocalAudioWaveformLoader m_waveformLoader;
    const PlayerMaker m_playerMaker;
    const StateObserver m_stateObserver;
    const AudioPlaybackScheduler m_scheduler;

    std::shared_ptr<MaterialsAudioPlaying> m_player;
    std::optional<QUrl> m_requestedURL;
    std::optional<ExactLocalAudioWaveformIdentity> m_requestedWaveformIdentity;
    std::optional<double> m_requestedExpectedDuration;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_requestedPresentationIdentity;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_activePresentationIdentity;
    std::optional<TaskHandle> m_preparationTask;
    std::optional<TaskHandle> m_progressTask;
    std::uint64_t m_configurationGeneration = 0;
    AudioPlaybackTransitionPolicy m_playbackPolicy;
};

// An owner over one kind of player. `Owner` names its `traits` and the `systemPlayerFactory()` it
// plays with unless it is given another factory.
template<class Owner, class PlayerFactory> class LocalAudioPlaybackOwnerOver : public LocalAudioPlaybackOwner
{
public:
    explicit LocalAudioPlaybackOwnerOver(
        LocalAudioWaveformLoader waveformLoader = loadExactLocalAudioWaveform,
        PlayerFactory playerFactory = Owner::systemPlayerFactory(), StateObserver stateObserver = {},
        AudioPlaybackScheduler scheduler = AudioPlaybackScheduler::monotonic(), QObject *parent = nullptr)
        : LocalAudioPlaybackOwner(Owner::traits, std::move(waveformLoader),
                                  playerMaker(std::move(playerFactory)), std::move(stateObserver),
                                  std::move(scheduler), parent)
    {
    }
};

} // namespace tavlin
