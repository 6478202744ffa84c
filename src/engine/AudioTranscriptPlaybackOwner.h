#pragma once

#include "core/Expected.h"
#include "core/TaskLauncher.h"
#include "engine/AudioPlaybackScheduler.h"
#include "engine/AudioPlaybackTransitionPolicy.h"
#include "engine/AudioTranscriptPlaybackState.h"
#include "engine/AudioTranscriptPlaying.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioPlaybackPresentationIdentity.h"
#include "engine/LocalAudioWaveform.h"
#include "engine/SystemAudioTranscriptPlayer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// Plays the local audio file of the transcript on screen: one per main window, shared by the
// transcript stage, the scripts stage and the story audio preview. Loads the file's peaks,
// checks the file, the peaks and the durations against each other and the transcript, and
// follows the player. Every piece of asynchronous work carries the configuration generation it
// was started for and is applied only while that generation, the presentation and the
// caller's predicates are all still current. Main thread only.
class AudioTranscriptPlaybackOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<float> waveformPeaks READ waveformPeaks NOTIFY changed)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY changed)
    Q_PROPERTY(float speed READ speed NOTIFY changed)

public:
    enum class LoadState { idle, loading, available, interrupted, failed };
    Q_ENUM(LoadState)

    using StateObserver = std::function<void(const AudioTranscriptPlaybackState &)>;
    using Predicate = std::function<bool()>;

    static constexpr qint64 peakCount = 240;
    static constexpr std::array<float, 4> speedSteps{1.0f, 1.25f, 1.5f, 2.0f};

    // The step after `speed`: 2.0 wraps to 1.0, a speed that is no step goes to 1.25.
    static float nextSpeed(float speed);

    explicit AudioTranscriptPlaybackOwner(
        LocalAudioWaveformLoader waveformLoader = loadExactLocalAudioWaveform,
        AudioTranscriptPlayerFactory playerFactory = SystemAudioTranscriptPlayer::make,
        StateObserver stateObserver = {},
        AudioPlaybackScheduler scheduler = AudioPlaybackScheduler::monotonic(), QObject *parent = nullptr);
    ~AudioTranscriptPlaybackOwner() override;

    QList<float> waveformPeaks() const { return m_waveformPeaks; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool isAvailable() const { return m_isAvailable; }
    bool isLoading() const { return m_isLoading; }
    LoadState loadState() const { return m_loadState; }
    float speed() const { return m_speed; }

    // Starts serving the request unless the same request is loading or loaded; completes
    // when the preparation it started has ended, at once when it starts none. A waveform
    // identity of another file is ignored, and the waveform is then read without the cache.
    // A transcript duration, when given, must agree with the audio's.
    QCoro::Task<void> prepare(std::optional<QUrl> fileURL, std::optional<double> transcriptDuration,
                              std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
                              std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
                              std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity,
                              Predicate isCurrent, Predicate isArtifactCurrent = {});
    // Keeps the preparation or the player only when it serves exactly this presentation.
    void reconcilePresentation(const std::optional<LocalAudioPlaybackPresentationIdentity> &identity);
    // Cancels when the given presentation is the active one.
    void endPresentation(const LocalAudioPlaybackPresentationIdentity &identity);
    // Drops the request, the player and the peaks.
    Q_INVOKABLE void cancelPreparation();

    // Pauses while playing, else plays (from the start when at the end).
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seek(double time);
    Q_INVOKABLE void cycleSpeed();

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

Q_SIGNALS:
    void changed();
    // The play position changes many times a second while playing.
    void currentTimeChanged();

private:
    struct Request
    {
        QUrl location;
        std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity;
        std::optional<double> transcriptDuration;
        std::shared_ptr<ExactLocalAudioWaveformCache> cache;
        std::uint64_t generation = 0;
        std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity;
        Predicate isCurrent;
        Predicate isArtifactCurrent;
    };

    static QCoro::Task<void> performPreparation(QPointer<AudioTranscriptPlaybackOwner> self, Request request,
                                                std::stop_token stop);
    static QCoro::Task<void> followProgress(QPointer<AudioTranscriptPlaybackOwner> self,
                                            std::uint64_t generation, std::stop_token stop);

    bool isGenerationCurrent(const Request &request) const;
    bool isRequestCurrent(const Request &request) const;
    void endPreparation(const Request &request, LoadState loadState);
    void install(std::shared_ptr<AudioTranscriptPlaying> player, const LocalAudioWaveform &waveform,
                 const Request &request);

    void resetPlayback(LoadState loadState, bool preserveRequest);
    void publishPlaybackState();
    void notifyStateObserver();
    void startProgressLoop(std::uint64_t generation);
    void cancelProgressTask();
    void settleStoppedPlayback();
    void playerDidFinish(bool successfully, std::uint64_t generation);

    void setWaveformPeaks(QList<float> peaks);
    void setCurrentTime(double value);
    void setDuration(double value);
    void setIsPlaying(bool value);
    void setIsAvailable(bool value);
    void setIsLoading(bool value);
    void setLoadState(LoadState value);
    void setSpeed(float value);

    QList<float> m_waveformPeaks;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_isAvailable = false;
    bool m_isLoading = false;
    LoadState m_loadState = LoadState::idle;
    float m_speed = 1.0f;

    const LocalAudioWaveformLoader m_waveformLoader;
    const AudioTranscriptPlayerFactory m_playerFactory;
    const StateObserver m_stateObserver;
    const AudioPlaybackScheduler m_scheduler;

    std::shared_ptr<AudioTranscriptPlaying> m_player;
    std::optional<QUrl> m_requestedURL;
    std::optional<ExactLocalAudioWaveformIdentity> m_requestedWaveformIdentity;
    std::optional<double> m_requestedTranscriptDuration;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_requestedPresentationIdentity;
    std::optional<LocalAudioPlaybackPresentationIdentity> m_activePresentationIdentity;
    std::optional<TaskHandle> m_preparationTask;
    std::optional<TaskHandle> m_progressTask;
    std::uint64_t m_configurationGeneration = 0;
    AudioPlaybackTransitionPolicy m_playbackPolicy;
};

using AudioTranscriptPlaybackLoadState = AudioTranscriptPlaybackOwner::LoadState;

} // namespace tavlin
