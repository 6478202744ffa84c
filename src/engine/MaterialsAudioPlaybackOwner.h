#pragma once

#include "core/Expected.h"
#include "core/TaskLauncher.h"
#include "engine/AudioPlaybackScheduler.h"
#include "engine/AudioPlaybackTransitionPolicy.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioPlaybackPresentationIdentity.h"
#include "engine/LocalAudioWaveform.h"
#include "engine/MaterialsAudioPlaybackState.h"
#include "engine/MaterialsAudioPlaying.h"
#include "engine/SystemMaterialsAudioPlayer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// Loads, plays, pauses and seeks the project's local audio on the materials stage. Every
// piece of asynchronous work carries the configuration generation it was started for and is
// applied only while that generation, the presentation and the caller's predicates are all
// still current. Main thread only.
class MaterialsAudioPlaybackOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<float> waveformPeaks READ waveformPeaks NOTIFY changed)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY changed)

public:
    enum class LoadState { idle, loading, available, interrupted, failed };
    Q_ENUM(LoadState)

    using StateObserver = std::function<void(const MaterialsAudioPlaybackState &)>;
    using Predicate = std::function<bool()>;

    static constexpr qint64 peakCount = 256;

    explicit MaterialsAudioPlaybackOwner(
        LocalAudioWaveformLoader waveformLoader = loadExactLocalAudioWaveform,
        MaterialsAudioPlayerFactory playerFactory = makeSystemMaterialsAudioPlayerFactory(),
        StateObserver stateObserver = {},
        AudioPlaybackScheduler scheduler = AudioPlaybackScheduler::monotonic(), QObject *parent = nullptr);
    ~MaterialsAudioPlaybackOwner() override;

    QList<float> waveformPeaks() const { return m_waveformPeaks; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool isAvailable() const { return m_isAvailable; }
    bool isLoading() const { return m_isLoading; }
    LoadState loadState() const { return m_loadState; }

    // Starts loading the file unless the same request is loading or loaded; completes when
    // the preparation it started has ended, at once when it starts none. A waveform identity
    // of another file is ignored, and the waveform is then read without the cache.
    QCoro::Task<void> configure(std::optional<QUrl> url,
                                std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
                                std::shared_ptr<ExactLocalAudioWaveformCache> cache,
                                std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity,
                                Predicate isCurrent, Predicate isEligible = {});
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void seek(double time);
    void deactivate();
    void deactivate(const LocalAudioPlaybackPresentationIdentity &ifPresenting);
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
    bool hasPreparationTask() const { return m_preparationTask.has_value(); }
    bool hasProgressTask() const { return m_progressTask.has_value(); }

Q_SIGNALS:
    void changed();
    // The play position changes many times a second while playing.
    void currentTimeChanged();

private:
    struct Request
    {
        QUrl location;
        std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity;
        std::shared_ptr<ExactLocalAudioWaveformCache> cache;
        std::uint64_t generation = 0;
        std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity;
        Predicate isCurrent;
        Predicate isEligible;
    };

    static QCoro::Task<void> prepare(QPointer<MaterialsAudioPlaybackOwner> self, Request request,
                                     std::stop_token stop);
    static QCoro::Task<void> followProgress(QPointer<MaterialsAudioPlaybackOwner> self,
                                            std::uint64_t generation, std::stop_token stop);

    bool isStillCurrent(const Request &request) const;
    void failPreparation(const Request &request, bool wasCancelled);
    void install(std::shared_ptr<MaterialsAudioPlaying> player, const LocalAudioWaveform &waveform,
                 const Request &request);

    void reset(LoadState loadState, bool preservingRequest);
    void publishPolicyState();
    void notifyStateObserver();
    void startProgressUpdates(std::uint64_t generation);
    void cancelProgressTask();
    void pausePlayerAndSync();
    void playerDidFinish(bool successfully, std::uint64_t generation);

    void setWaveformPeaks(QList<float> peaks);
    void setCurrentTime(double value);
    void setDuration(double value);
    void setIsPlaying(bool value);
    void setIsAvailable(bool value);
    void setIsLoading(bool value);
    void setLoadState(LoadState value);

    QList<float> m_waveformPeaks;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_isAvailable = false;
    bool m_isLoading = false;
    LoadState m_loadState = LoadState::idle;

    const LocalAudioWaveformLoader m_waveformLoader;
    const MaterialsAudioPlayerFactory m_playerFactory;
    const StateObserver m_stateObserver;
    const AudioPlaybackScheduler m_scheduler;

    std::shared_ptr<MaterialsAudioPlaying> m_player;
    std::optional<QUrl> m_configuredURL;
    std::optional<QUrl> m_requestedURL;
    std::optional<ExactLocalAudioWaveformIdentity> m_requestedWaveformIdentity;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_requestedPresentationIdentity;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_activePresentationIdentity;
    std::optional<TaskHandle> m_preparationTask;
    std::optional<TaskHandle> m_progressTask;
    std::uint64_t m_configurationGeneration = 0;
    AudioPlaybackTransitionPolicy m_playbackPolicy;
};

using MaterialsAudioPlaybackLoadState = MaterialsAudioPlaybackOwner::LoadState;

} // namespace tavlin
