#include "engine/SystemMaterialsAudioPlayer.h"

#include "engine/LocalAudioWaveform.h"
#include "engine/PlaybackNumbers.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace system_materials_audio_player_test {

using namespace tavlin;

namespace {

MaterialsAudioPlayerResult make(const QUrl &fileURL, std::optional<bool> *observedMainThread = nullptr)
{
    MaterialsAudioPlayerFactory factory =
        makeSystemMaterialsAudioPlayerFactory([observedMainThread](bool isMain) {
            if (observedMainThread)
                *observedMainThread = isMain;
        });
    return QCoro::waitFor(factory(fileURL, std::stop_token()));
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// This process's threads named as players' own: theirs, and any the media backend started from
// one of them (a new thread takes its maker's name).
QSet<QString> playerThreads()
{
    QSet<QString> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Audio player")
            found.insert(task);
    }
    return found;
}

} // namespace

class SystemMaterialsAudioPlayerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void preparesOffTheMainThread()
    {
        std::optional<bool> observed;
        const MaterialsAudioPlayerResult player =
            make(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("missing.m4a"))), &observed);
        QVERIFY(!player);
        QCOMPARE(observed, std::optional<bool>(false));
    }

    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("preparationFailed"); // else the platform's own error
        QTest::newRow("missing") << dir_.filePath(QStringLiteral("missing.m4a")) << false;
        QTest::newRow("folder") << dir_.path() << false;
        QTest::newRow("empty") << writeFile(dir_, QStringLiteral("empty.m4a"), {}) << true;
        QTest::newRow("not audio") << writeFile(dir_, QStringLiteral("text.m4a"), QByteArray(4096, 'x'))
                                   << false;
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QString, path);
        QFETCH(bool, preparationFailed);
        const MaterialsAudioPlayerResult player = make(QUrl::fromLocalFile(path));
        QVERIFY(!player);
        if (preparationFailed) {
            QCOMPARE(player.error(),
                     MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
        } else {
            QVERIFY(std::holds_alternative<PlatformAudioPlayerError>(player.error()));
            QVERIFY(!std::get<PlatformAudioPlayerError>(player.error()).description.isEmpty());
        }
    }

    // Once a player is let go, whether its load was refused or it played, its thread ends.
    void aPlayerLetGoEndsItsThread_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::newRow("refused") << false;
        QTest::newRow("loaded") << true;
    }

    void aPlayerLetGoEndsItsThread()
    {
        QFETCH(bool, loads);
        QString path = writeFile(dir_, QStringLiteral("refused.m4a"), QByteArray(4096, 'x'));
        if (loads) {
            path = dir_.filePath(QStringLiteral("loaded.wav"));
            QVERIFY(test::runBuiltFFmpeg({"-y", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=16000:duration=1", "-ac", "1",
                                          "-c:a", "pcm_s16le", path}));
        }
        const auto makeAndLetGo = [&] {
            MaterialsAudioPlayerResult player = make(QUrl::fromLocalFile(path));
            QCOMPARE(bool(player), loads);
            if (loads)
                QVERIFY((*player)->duration() > 0.5);
        };
        // The first player also starts what the media backend keeps for the process.
        makeAndLetGo();
        if (QTest::currentTestFailed())
            return;
        const QSet<QString> before = playerThreads();
        makeAndLetGo();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(before.contains(playerThreads()),
                     qPrintable(QStringLiteral("still running: %1 of %2")
                                    .arg(QStringList((playerThreads() - before).values()).join(u' '))
                                    .arg(playerThreads().size())));
    }

    void aStoppedPreparationIsCancelled()
    {
        std::stop_source stop;
        stop.request_stop();
        const QString path = writeFile(dir_, QStringLiteral("stopped.m4a"), QByteArray(16, 'x'));
        const MaterialsAudioPlayerResult player =
            QCoro::waitFor(makeSystemMaterialsAudioPlayer(QUrl::fromLocalFile(path), stop.get_token()));
        QVERIFY(!player);
        QCOMPARE(player.error(), MaterialsAudioPlayerFailure(cancelled));
    }

    // A load that never comes back (the media backend locked up inside it; here its source is a
    // pipe nobody writes to once the preparation has read from it) leaves the window free: each
    // player is given up after its patience, a new one is tried, and the preparation then fails.
    void aLoadThatNeverEndsIsLeftBehind()
    {
        const QString path = dir_.filePath(QStringLiteral("never.m4a"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Feeds the preparation's one read, then leaves the pipe without a writer.
        std::thread feeder([&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd >= 0) {
                [[maybe_unused]] const auto written = ::write(fd, "x", 1);
                ::close(fd);
            }
        });
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, this, [&] { ++ticks; });
        ticking.start(20);
        QElapsedTimer elapsed;
        elapsed.start();
        const MaterialsAudioPlayerResult player = QCoro::waitFor(makeSystemMaterialsAudioPlayer(
            QUrl::fromLocalFile(path), std::stop_token(), {std::chrono::milliseconds(400), 2}));
        const qint64 took = elapsed.elapsed();
        feeder.join();
        QVERIFY(!player);
        QCOMPARE(player.error(),
                 MaterialsAudioPlayerFailure(SystemMaterialsAudioPlayerError::preparationFailed));
        QVERIFY2(took >= 700 && took < test::scaledMs(10'000), qPrintable(QString::number(took)));
        // The main thread's event loop ran all along.
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        // Lets the players left behind go on, to their end of the pipe.
        for (int left = 0; left < 8; ++left) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                break;
            ::close(fd);
            QThread::msleep(50);
        }
    }

    // The engine writes AAC-LC mono 16 kHz; its priming and padding must not push the two
    // durations apart.
    void agreesWithTheWaveformOnAnEngineFile()
    {
        const QString path = dir_.filePath(QStringLiteral("engine.m4a"));
        QVERIFY(test::runBuiltFFmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=10",
                                      "-ac", "1", "-ar", "16000", "-c:a", "aac", path}));

        const LocalAudioWaveformResult waveform =
            decodeExactLocalAudioWaveform(QUrl::fromLocalFile(path), 256);
        QVERIFY(waveform);
        const double tolerance = std::max(0.002 * waveform->duration, 0.05);
        QVERIFY2(isApproximatelyEqual(waveform->duration, 10.0, tolerance),
                 qPrintable(QString::number(waveform->duration)));

        const MaterialsAudioPlayerResult player = make(QUrl::fromLocalFile(path));
        if (!player && std::holds_alternative<PlatformAudioPlayerError>(player.error()))
            QSKIP(qPrintable(QStringLiteral("the media backend cannot load AAC here: ") +
                             std::get<PlatformAudioPlayerError>(player.error()).description));
        QVERIFY(player);
        QVERIFY2(isApproximatelyEqual((*player)->duration(), waveform->duration, tolerance),
                 qPrintable(QString::number((*player)->duration())));
        QVERIFY(!(*player)->isPlaying());
        (*player)->setCurrentTime(2.5);
        QTRY_COMPARE((*player)->currentTime(), 2.5);
    }
};

TAVLIN_TEST(SystemMaterialsAudioPlayerTest)

} // namespace system_materials_audio_player_test

#include "SystemMaterialsAudioPlayerTest.moc"
#include "support/TestTime.h"
