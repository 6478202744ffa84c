#pragma once

#include "core/Expected.h"
#include "engine/AudioTranscriptPlaying.h"
#include "engine/MaterialsAudioPlaying.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

class QMediaPlayer;

namespace tavlin {

// A local audio file that was opened and checked on a worker thread, to be loaded into a
// player on the main thread.
struct PreparedSystemMaterialsAudioPlayer
{
    QUrl fileURL;

    bool operator==(const PreparedSystemMaterialsAudioPlayer &) const = default;
};

// The system audio player behind MaterialsAudioPlaying, and with its rate behind
// AudioTranscriptPlaying. Created, used and destroyed on the main thread; the platform player
// it drives lives on a thread of its own, which every call waits on. The end of playback
// reaches the completion handler through the main thread's event loop, and not at all once the
// wrapper is gone.
class SystemMaterialsAudioPlayer final : public QObject, public AudioTranscriptPlaying
{
    Q_OBJECT

public:
    // Takes a player whose media has loaded, made on a thread of its own that runs its event
    // loop; the player is destroyed there, and the thread then ends.
    explicit SystemMaterialsAudioPlayer(QMediaPlayer *player);
    ~SystemMaterialsAudioPlayer() override;

    CompletionHandler completionHandler() const override { return m_completionHandler; }
    void setCompletionHandler(CompletionHandler handler) override
    {
        m_completionHandler = std::move(handler);
    }

    bool isPlaying() const override;
    double duration() const override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    bool play() override;
    void pause() override;
    void stop() override;
    float rate() const override;
    void setRate(float rate) override;

private:
    void didFinishPlaying(bool successfully);
    // Runs `work` on the player's thread and waits for its result.
    template<class Work> auto onPlayerThread(Work work) const;

    CompletionHandler m_completionHandler;
    QMediaPlayer *m_player;
};

using PreparationObserver = std::function<void(bool isMainThread)>;

// The blocking half of a preparation, for a worker thread: tells the observer whether it
// runs on the main thread, then opens the file and reads from it.
std::expected<PreparedSystemMaterialsAudioPlayer, MaterialsAudioPlayerFailure>
prepareSystemMaterialsAudioPlayer(const QUrl &fileURL, const PreparationObserver &observer = {});

// How long a player's load may take before the player is left behind as stuck, and how many
// players are tried before the preparation fails. The media backend can lock up inside a load on
// a starved machine; the player's own thread then never comes back, and a new player on a new
// thread almost always loads.
struct SystemAudioPlayerLoading
{
    std::chrono::milliseconds patience{20'000};
    int attempts = 3;
};

// The default player factory: prepares the file on the thread pool, then loads it into a
// system player on a thread of its own (the media backend reads it on its own threads) and
// waits for the load to settle.
QCoro::Task<MaterialsAudioPlayerResult> makeSystemMaterialsAudioPlayer(QUrl fileURL, std::stop_token stop,
                                                                       SystemAudioPlayerLoading loading = {});

// The same factory, reporting each preparation to observer.
MaterialsAudioPlayerFactory makeSystemMaterialsAudioPlayerFactory(PreparationObserver observer = {});

} // namespace tavlin
