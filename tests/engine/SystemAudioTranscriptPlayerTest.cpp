/*
 * Prepares players for local audio files and checks how failure, cancellation and success come
 * out. Preparation is asynchronous and ends in either a player or one of several kinds of error,
 * so the tests look at which kind it is as well as that it failed. The playback test makes its own
 * tone with FFmpeg and is skipped where the platform can't load it.
 */
#include "engine/SystemAudioTranscriptPlayer.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace system_audio_transcript_player_test {

using namespace tavlin;

namespace {

AudioTranscriptPlayerResult make(const QString &path, std::stop_token stop = {})
{
    return QCoro::waitFor(SystemAudioTranscriptPlayer::make(QUrl::fromLocalFile(path), std::move(stop)));
}

// The file is flushed and closed when the local QFile goes out of scope, so the content is
// complete before a player opens the path. Empty content still creates the file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

} // namespace

class SystemAudioTranscriptPlayerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("preparationFailed"); // else the platform's own error
        QTest::newRow("missing") << dir_.filePath(QStringLiteral("missing.wav")) << false;
        QTest::newRow("folder") << dir_.path() << false;
        // Only a file without any bytes counts as a failed preparation; the other rows carry the
        // platform's own error and its description.
        QTest::newRow("empty") << writeFile(dir_, QStringLiteral("empty.wav"), {}) << true;
        QTest::newRow("not audio") << writeFile(dir_, QStringLiteral("text.wav"), QByteArray(4096, 'x'))
                                   << false;
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QString, path);
        QFETCH(bool, preparationFailed);
        const AudioTranscriptPlayerResult player = make(path);
        QVERIFY(!player);
        if (preparationFailed) {
            QCOMPARE(player.error(),
                     AudioTranscriptPlayerFailure(SystemAudioTranscriptPlayerError::preparationFailed));
        } else {
            QVERIFY(std::holds_alternative<PlatformAudioPlayerError>(player.error()));
            QVERIFY(!std::get<PlatformAudioPlayerError>(player.error()).description.isEmpty());
        }
    }

    void aStoppedPreparationIsCancelled()
    {
        std::stop_source stop;
        // Stopped before the preparation begins, and on content that isn't audio: cancellation has
        // to win over the load error.
        stop.request_stop();
        const AudioTranscriptPlayerResult player =
            make(writeFile(dir_, QStringLiteral("stopped.wav"), QByteArray(16, 'x')), stop.get_token());
        QVERIFY(!player);
        QCOMPARE(player.error(), AudioTranscriptPlayerFailure(cancelled));
    }

    void playsAtTheChosenRate()
    {
        const QString path = dir_.filePath(QStringLiteral("tone.wav"));
        QVERIFY(test::runBuiltFFmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=3",
                                      "-c:a", "pcm_s16le", path}));

        const AudioTranscriptPlayerResult player = make(path);
        // Only the platform's own error leads to a skip. Any other failure goes on to the check
        // below and fails the test.
        if (!player && std::holds_alternative<PlatformAudioPlayerError>(player.error()))
            QSKIP(qPrintable(QStringLiteral("the media backend cannot load audio here: ") +
                             std::get<PlatformAudioPlayerError>(player.error()).description));
        QVERIFY(player);
        // The length may be off by up to 50 ms, so 2.96 s passes and 2.9 s doesn't.
        QVERIFY(std::abs((*player)->duration() - 3.0) < 0.05);
        QVERIFY(!(*player)->isPlaying());
        (*player)->setRate(1.5f);
        QCOMPARE((*player)->rate(), 1.5f);
        (*player)->setRate(0);
        // A rate of 0 is ignored and the previous 1.5 stays.
        QCOMPARE((*player)->rate(), 1.5f);
        (*player)->setCurrentTime(1.25);
        // Polled, because a seek may take effect only after the event loop has run.
        QTRY_COMPARE((*player)->currentTime(), 1.25);
    }
};

TAVLIN_TEST(SystemAudioTranscriptPlayerTest)

} // namespace system_audio_transcript_player_test

#include "SystemAudioTranscriptPlayerTest.moc"
