#include "engine/SystemMaterialsAudioPlayer.h"

#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cmath>

namespace tavlin {

namespace {

bool isOnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

PlatformAudioPlayerError platformError(const QMediaPlayer &player)
{
    return {static_cast<int>(player.error()), player.errorString()};
}

bool isSettled(QMediaPlayer::MediaStatus status)
{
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

QCoro::Task<MaterialsAudioPlayerResult>
loadSystemMaterialsAudioPlayer(PreparedSystemMaterialsAudioPlayer prepared, std::stop_token stop)
{
    auto player = std::make_unique<QMediaPlayer>();
    player->setAudioOutput(new QAudioOutput(player.get()));

    OneShot<bool> settled;
    StopSignal stopSignal(stop);
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, &stopSignal,
                     [settled](QMediaPlayer::MediaStatus status) {
                         if (isSettled(status))
                             settled.set(true);
                     });
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, &stopSignal,
                     [settled](QMediaPlayer::Error error) {
                         if (error != QMediaPlayer::NoError)
                             settled.set(true);
                     });
    QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal, [settled] { settled.set(false); });

    player->setSource(prepared.fileURL);
    if (player->error() != QMediaPlayer::NoError || isSettled(player->mediaStatus()))
        settled.set(true);
    const bool completed = co_await settled.wait();
    QObject::disconnect(player.get(), nullptr, &stopSignal, nullptr);

    if (!completed || stop.stop_requested())
        co_return std::unexpected(MaterialsAudioPlayerFailure(cancelled));
    if (player->error() != QMediaPlayer::NoError || player->mediaStatus() == QMediaPlayer::InvalidMedia)
        co_return std::unexpected(MaterialsAudioPlayerFailure(platformError(*player)));
    if (!player->hasAudio())
        co_return std::unexpected(
            MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
    co_return std::make_shared<SystemMaterialsAudioPlayer>(std::move(player));
}

QCoro::Task<MaterialsAudioPlayerResult> makePlayer(QUrl fileURL, std::stop_token stop,
                                                   PreparationObserver observer)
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
    if (stop.stop_requested())
        co_return std::unexpected(MaterialsAudioPlayerFailure(cancelled));
    co_return co_await loadSystemMaterialsAudioPlayer(std::move(*prepared), std::move(stop));
}

} // namespace

SystemMaterialsAudioPlayer::SystemMaterialsAudioPlayer(std::unique_ptr<QMediaPlayer> player)
    : m_player(std::move(player))
{
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    didFinishPlaying(true);
            });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            didFinishPlaying(false);
    });
}

SystemMaterialsAudioPlayer::~SystemMaterialsAudioPlayer()
{
    // The player's signals must not reach a half-destroyed wrapper.
    if (m_player)
        m_player->disconnect(this);
}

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
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

double SystemMaterialsAudioPlayer::duration() const
{
    return static_cast<double>(m_player->duration()) / 1000.0;
}

double SystemMaterialsAudioPlayer::currentTime() const
{
    return static_cast<double>(m_player->position()) / 1000.0;
}

void SystemMaterialsAudioPlayer::setCurrentTime(double seconds)
{
    if (std::isfinite(seconds))
        m_player->setPosition(std::llround(std::max(seconds, 0.0) * 1000.0));
}

bool SystemMaterialsAudioPlayer::play()
{
    m_player->play();
    return isPlaying();
}

void SystemMaterialsAudioPlayer::pause()
{
    m_player->pause();
}

void SystemMaterialsAudioPlayer::stop()
{
    m_player->stop();
}

float SystemMaterialsAudioPlayer::rate() const
{
    return static_cast<float>(m_player->playbackRate());
}

void SystemMaterialsAudioPlayer::setRate(float rate)
{
    if (std::isfinite(rate) && rate > 0)
        m_player->setPlaybackRate(rate);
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
    const qint64 read = file.open(QIODevice::ReadOnly) ? file.read(&first, 1) : -1;
    if (read < 0)
        return std::unexpected(PlatformAudioPlayerError{static_cast<int>(file.error()), file.errorString()});
    if (read == 0)
        return std::unexpected(
            MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
    return PreparedSystemMaterialsAudioPlayer{fileURL};
}

QCoro::Task<MaterialsAudioPlayerResult> makeSystemMaterialsAudioPlayer(QUrl fileURL, std::stop_token stop)
{
    return makePlayer(std::move(fileURL), std::move(stop), {});
}

MaterialsAudioPlayerFactory makeSystemMaterialsAudioPlayerFactory(PreparationObserver observer)
{
    return [observer = std::move(observer)](QUrl fileURL, std::stop_token stop) {
        return makePlayer(std::move(fileURL), std::move(stop), observer);
    };
}

} // namespace tavlin
