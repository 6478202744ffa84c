/*
 * Checks an audio file, loads it into a QMediaPlayer on a thread of its own, and wraps that player
 * for callers on another thread. makePlayer() runs the file check on the thread pool and then
 * loadSystemMaterialsAudioPlayer(), which awaits until the load settles, is stopped or times out.
 * After that the wrapper owns the player, and a playback call that reaches the player blocks its
 * caller until the player's thread has done the work. Player signals travel the other way, through
 * didFinishPlaying() to the completion handler.
 */
#include "engine/SystemMaterialsAudioPlayer.h"

#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <optional>
#include <type_traits>

namespace tavlin {

namespace {

bool isOnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool isSettled(QMediaPlayer::MediaStatus status)
{
    // Failure and end count as settled too, since waiting longer brings nothing new; loading,
    // buffering and stalled may still change.
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::InvalidMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        return false;
    }
    return false;
}

// How long a wrapper waits for its player's thread to end.
constexpr int playerEndingMilliseconds = 3000;

// Runs `work` on `thread`'s event loop and waits for its result.
template<class Work> auto runOn(QThread *thread, Work work)
{
    using Result = std::invoke_result_t<Work &>;
    // Made here, handed to the thread and destroyed there.
    auto *anchor = new QObject;
    // A queued call runs on the thread its receiver lives on, so the anchor is moved before it is
    // used.
    anchor->moveToThread(thread);
    // The caller waits for the call to finish, so capturing its locals by reference holds. Calling
    // this from `thread` itself would deadlock, and a busy `thread` keeps the caller waiting.
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            anchor,
            [&] {
                work();
                anchor->deleteLater();
            },
            Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            anchor,
            [&] {
                result.emplace(work());
                anchor->deleteLater();
            },
            Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

// A thread of its own for one player, running its event loop; it ends once its player is gone.
QThread *startPlayerThread()
{
    static const bool devicesKnown = [] {
        // The media backend's shared part is made on the main thread, before any player's.
        QMediaDevices::defaultAudioOutput();
        return true;
    }();
    Q_UNUSED(devicesKnown);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("Audio player"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

// Destroys a player on its own thread, which then ends; returns that thread. The player's own
// destructor cuts every connection of it, its destroyed() signal among them, so the thread is
// told to end by the same call that destroys the player.
QThread *destroyOnItsThread(QMediaPlayer *player)
{
    // Read now, because the player may already be gone once the call below is queued.
    QThread *thread = player->thread();
    QMetaObject::invokeMethod(
        player,
        [player, thread] {
            delete player;
            thread->quit();
        },
        Qt::QueuedConnection);
    return thread;
}

// Where a load ended, as the player's thread saw it when it settled.
struct LoadOutcome
{
    // For stopped and timedOut the remaining fields keep their defaults; they describe the player
    // only when kind is settled.
    enum Kind { settled, stopped, timedOut } kind = settled;
    QMediaPlayer::Error error = QMediaPlayer::NoError;
    QString errorString;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
    bool hasAudio = false;
};

LoadOutcome endedBy(LoadOutcome::Kind kind)
{
    LoadOutcome outcome;
    outcome.kind = kind;
    return outcome;
}

LoadOutcome outcomeOf(const QMediaPlayer &player)
{
    return {.kind = LoadOutcome::settled,
            .error = player.error(),
            .errorString = player.errorString(),
            .status = player.mediaStatus(),
            .hasAudio = player.hasAudio()};
}

// Runs one load attempt. `stuck` becomes true only on a timeout, and it must outlive the
// coroutine, which holds it by reference. The calling thread needs an event loop for the timer.
QCoro::Task<MaterialsAudioPlayerResult> loadSystemMaterialsAudioPlayer(QUrl fileURL, std::stop_token stop,
                                                                       std::chrono::milliseconds patience,
                                                                       bool &stuck)
{
    QThread *thread = startPlayerThread();
    QMediaPlayer *player = runOn(thread, [] {
        auto *made = new QMediaPlayer;
        // The player is the output's parent, so both are destroyed together on the player's
        // thread.
        made->setAudioOutput(new QAudioOutput(made));
        return made;
    });

    // The handlers below capture `settled` by value: a player left behind after a timeout can
    // still call them when this coroutine's locals are gone.
    OneShot<LoadOutcome> settled;
    StopSignal stopSignal(stop);
    // Read where the player stands as it settles, on its own thread.
    QObject::connect(
        player, &QMediaPlayer::mediaStatusChanged, player,
        [settled, player](QMediaPlayer::MediaStatus status) {
            if (isSettled(status))
                settled.set(outcomeOf(*player));
        },
        Qt::DirectConnection);
    QObject::connect(
        player, &QMediaPlayer::errorOccurred, player,
        [settled, player](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                settled.set(outcomeOf(*player));
        },
        Qt::DirectConnection);
    QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal,
                     [settled] { settled.set(endedBy(LoadOutcome::stopped)); });
    QTimer patienceTimer;
    patienceTimer.setSingleShot(true);
    QObject::connect(&patienceTimer, &QTimer::timeout, &patienceTimer,
                     [settled] { settled.set(endedBy(LoadOutcome::timedOut)); });
    patienceTimer.start(patience);

    // Queued instead of run through runOn(), so a setSource() that does not return cannot block
    // this thread, and the timer and the stop can still end the wait.
    QMetaObject::invokeMethod(
        player,
        [player, fileURL, settled] {
            player->setSource(fileURL);
            if (player->error() != QMediaPlayer::NoError || isSettled(player->mediaStatus()))
                settled.set(outcomeOf(*player));
        },
        Qt::QueuedConnection);
    const LoadOutcome outcome = co_await settled.wait();

    if (outcome.kind == LoadOutcome::timedOut) {
        // Its thread may never come back: the player and the thread are left behind.
        stuck = true;
        co_return std::unexpected(
            MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
    }
    const auto failed = [player](MaterialsAudioPlayerFailure failure) {
        destroyOnItsThread(player);
        return std::unexpected(std::move(failure));
    };
    // The stop token is asked again because a stop may come in just as the load settles;
    // cancellation then wins over a load error or a finished player.
    if (outcome.kind == LoadOutcome::stopped || stop.stop_requested())
        co_return failed(cancelled);
    if (outcome.error != QMediaPlayer::NoError || outcome.status == QMediaPlayer::InvalidMedia)
        co_return failed(PlatformAudioPlayerError{static_cast<int>(outcome.error), outcome.errorString});
    // A file can load well and still have no sound, such as a video without an audio track.
    if (!outcome.hasAudio)
        co_return failed(SystemMaterialsAudioPlayerError::preparationFailed);
    co_return std::make_shared<SystemMaterialsAudioPlayer>(player);
}

// The file is checked once, while loading may be repeated; each attempt starts with a new player
// and a new thread.
QCoro::Task<MaterialsAudioPlayerResult>
makePlayer(QUrl fileURL, std::stop_token stop, PreparationObserver observer, SystemAudioPlayerLoading loading)
{
    if (stop.stop_requested())
        co_return std::unexpected(MaterialsAudioPlayerFailure(cancelled));
    auto preparation = QtConcurrent::run([fileURL, observer = std::move(observer)] {
        return prepareSystemMaterialsAudioPlayer(fileURL, observer);
    });
    std::expected<PreparedSystemMaterialsAudioPlayer, MaterialsAudioPlayerFailure> prepared =
        co_await preparation;
    if (!prepared)
        co_return std::unexpected(prepared.error());
    for (int attempt = 1;; ++attempt) {
        if (stop.stop_requested())
            co_return std::unexpected(MaterialsAudioPlayerFailure(cancelled));
        bool stuck = false;
        MaterialsAudioPlayerResult loaded =
            co_await loadSystemMaterialsAudioPlayer(prepared->fileURL, stop, loading.patience, stuck);
        // Only a timeout leads to another attempt. With loading.attempts at 2, a first timeout
        // starts a second load, whose result is returned whatever it is; a value of 0 or less
        // still allows one load.
        if (!stuck || attempt >= loading.attempts)
            co_return loaded;
    }
}

} // namespace

// Connected only after loading, so the completion handler hears of playback ending or failing, not
// of the load. With `this` as the context the lambdas run on the wrapper's thread.
SystemMaterialsAudioPlayer::SystemMaterialsAudioPlayer(QMediaPlayer *player) : m_player(player)
{
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            didFinishPlaying(true);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            didFinishPlaying(false);
    });
}

SystemMaterialsAudioPlayer::~SystemMaterialsAudioPlayer()
{
    // The player's signals must not reach a half-destroyed wrapper.
    m_player->disconnect(this);
    // Gone before the wrapper is, as a player on the main thread was: the application may be
    // ending, and the media library with it.
    destroyOnItsThread(m_player)->wait(QDeadlineTimer(playerEndingMilliseconds));
}

// `work` is captured by reference, which holds because runOn() returns only after it has run. Must
// not be called on the player's own thread.
template<class Work> auto SystemMaterialsAudioPlayer::onPlayerThread(Work work) const
{
    return runOn(m_player->thread(), [player = m_player, &work] { return work(*player); });
}

// The handler is looked up when the queued call runs, so the one set at that moment is called, and
// none at all if the wrapper is gone by then.
void SystemMaterialsAudioPlayer::didFinishPlaying(bool successfully)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<SystemMaterialsAudioPlayer>(this), successfully] {
            if (self && self->m_completionHandler)
                self->m_completionHandler(successfully);
        },
        Qt::QueuedConnection);
}

bool SystemMaterialsAudioPlayer::isPlaying() const
{
    return onPlayerThread(
        [](QMediaPlayer &player) { return player.playbackState() == QMediaPlayer::PlayingState; });
}

// Qt counts in milliseconds: 2500 becomes 2.5 seconds.
double SystemMaterialsAudioPlayer::duration() const
{
    return static_cast<double>(onPlayerThread([](QMediaPlayer &player) { return player.duration(); })) /
           1000.0;
}

double SystemMaterialsAudioPlayer::currentTime() const
{
    return static_cast<double>(onPlayerThread([](QMediaPlayer &player) { return player.position(); })) /
           1000.0;
}

void SystemMaterialsAudioPlayer::setCurrentTime(double seconds)
{
    // NaN and infinity are ignored, since they have no usable rounding; a negative time goes to
    // the start. So 2.5 seeks to 2500 milliseconds and -3 to 0.
    if (std::isfinite(seconds))
        onPlayerThread([at = std::llround(std::max(seconds, 0.0) * 1000.0)](QMediaPlayer &player) {
            player.setPosition(at);
        });
}

bool SystemMaterialsAudioPlayer::play()
{
    return onPlayerThread([](QMediaPlayer &player) {
        player.play();
        // Reports the state right after the request, so false means the player was not playing at
        // that point; a later error arrives through the completion handler.
        return player.playbackState() == QMediaPlayer::PlayingState;
    });
}

void SystemMaterialsAudioPlayer::pause()
{
    onPlayerThread([](QMediaPlayer &player) { player.pause(); });
}

void SystemMaterialsAudioPlayer::stop()
{
    onPlayerThread([](QMediaPlayer &player) { player.stop(); });
}

float SystemMaterialsAudioPlayer::rate() const
{
    return static_cast<float>(onPlayerThread([](QMediaPlayer &player) { return player.playbackRate(); }));
}

void SystemMaterialsAudioPlayer::setRate(float rate)
{
    // A zero, negative or non-finite rate leaves the current one in place.
    if (std::isfinite(rate) && rate > 0)
        onPlayerThread([rate](QMediaPlayer &player) { player.setPlaybackRate(rate); });
}

std::expected<PreparedSystemMaterialsAudioPlayer, MaterialsAudioPlayerFailure>
prepareSystemMaterialsAudioPlayer(const QUrl &fileURL, const PreparationObserver &observer)
{
    if (observer)
        observer(isOnMainThread());
    if (!fileURL.isLocalFile())
        return std::unexpected(PlatformAudioPlayerError{static_cast<int>(QFileDevice::OpenError),
                                                        QStringLiteral("not a local file")});
    QFile file(fileURL.toLocalFile());
    char first = 0;
    // Reading one byte shows that the file can be opened and has content: -1 stands for a failed
    // open or read, 0 for an empty file, which has no platform error and so gets
    // preparationFailed.
    const qint64 read = file.open(QIODevice::ReadOnly) ? file.read(&first, 1) : -1;
    if (read < 0)
        return std::unexpected(PlatformAudioPlayerError{static_cast<int>(file.error()), file.errorString()});
    if (read == 0)
        return std::unexpected(
            MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
    return PreparedSystemMaterialsAudioPlayer{fileURL};
}

QCoro::Task<MaterialsAudioPlayerResult> makeSystemMaterialsAudioPlayer(QUrl fileURL, std::stop_token stop,
                                                                       SystemAudioPlayerLoading loading)
{
    return makePlayer(std::move(fileURL), std::move(stop), {}, loading);
}

MaterialsAudioPlayerFactory makeSystemMaterialsAudioPlayerFactory(PreparationObserver observer)
{
    return [observer = std::move(observer)](QUrl fileURL, std::stop_token stop) {
        return makePlayer(std::move(fileURL), std::move(stop), observer, {});
    };
}

} // namespace tavlin
