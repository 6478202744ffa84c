/*
 * Drives the owner that prepares and plays one audio file, with fakes in place of its waveform
 * loader, player factory and scheduler. Preparation loads a waveform, checks it and the file,
 * creates a player and compares the two durations before playback becomes available. The fakes
 * record each call and either answer at once or wait for the test, so work can be held at a chosen
 * stage. Time passes only when a test wakes the latest recorded sleep, which runs the owner's next
 * progress tick. The fakes must outlive the owner, whose callbacks point back into them.
 */
#include "engine/MaterialsAudioPlaybackOwner.h"

#include "core/OneShot.h"
#include "engine/PlaybackNumbers.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace materials_audio_playback_owner_test {

using namespace tavlin;

using LoadState = MaterialsAudioPlaybackOwner::LoadState;

namespace {

// Serves as an invalid time or length, and in one table as the mark for no seek.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The default count is the 256 peaks the owner asks for; one fewer makes the load fail, as a later
// test checks.
LocalAudioWaveform waveformOf(double duration, qint64 count = 256)
{
    return {std::vector<float>(std::size_t(count), 0.5f), duration};
}

// Waits for the test's answer or for a stop, which answers with onStop. Copies of a OneShot share
// one state: the callback sets its own copy and the wait on the other ends. If the stop came
// before the call, the callback runs as it is constructed. The arguments are taken by value so
// that they live in the coroutine until it ends.
template<class T> QCoro::Task<T> settleOrStop(OneShot<T> result, std::stop_token stop, T onStop)
{
    std::stop_callback onStopped(stop, [result, onStop] { result.set(onStop); });
    co_return co_await result.wait();
}

// Loads and player creations end when the test says, unless told to answer at once.
struct Fakes
{
    // One call of the loader: the arguments it received, and the result through which the test
    // ends it.
    struct Load
    {
        QUrl fileURL;
        qint64 peakCount = 0;
        OneShot<LocalAudioWaveformResult> result;
    };
    struct Creation
    {
        QUrl fileURL;
        OneShot<MaterialsAudioPlayerResult> result;
    };

    // These lists only grow during a test, so an index is the order of the call: loads[2] is the
    // third load since init().
    std::vector<std::shared_ptr<Load>> loads;
    std::vector<std::shared_ptr<Creation>> creations;
    std::vector<std::shared_ptr<test::FakeAudioPlayer>> players;
    std::vector<std::pair<double, OneShot<bool>>> sleeps;
    std::vector<MaterialsAudioPlaybackState> observed;
    // An empty optional holds the load open until the test sets its result. That differs from an
    // optional holding an error, which fails the load at once.
    std::optional<LocalAudioWaveformResult> immediateWaveform = waveformOf(60);
    // Equal to the waveform's 60 s, so that by default the two durations agree and preparation
    // succeeds.
    std::optional<double> immediatePlayerDuration = 60;

    LocalAudioWaveformLoader loader()
    {
        return [this](QUrl fileURL, qint64 peakCount, std::stop_token stop) {
            auto load = std::make_shared<Load>(Load{std::move(fileURL), peakCount, {}});
            // Recorded before it is answered, so that loads which finish at once are counted as
            // well.
            loads.push_back(load);
            if (immediateWaveform)
                load->result.set(*immediateWaveform);
            return settleOrStop(load->result, std::move(stop),
                                LocalAudioWaveformResult(std::unexpected(cancelled)));
        };
    }

    MaterialsAudioPlayerFactory factory()
    {
        return [this](QUrl fileURL, std::stop_token stop) {
            auto creation = std::make_shared<Creation>(Creation{std::move(fileURL), {}});
            creations.push_back(creation);
            // A player is made here only for an immediate answer; when a creation is held open,
            // the test supplies the player or the error itself.
            if (immediatePlayerDuration)
                creation->result.set(makePlayer(*immediatePlayerDuration));
            return settleOrStop(creation->result, std::move(stop),
                                MaterialsAudioPlayerResult(std::unexpected(cancelled)));
        };
    }

    // The list keeps the fake's concrete type, so a test can set its time and count its calls
    // while the owner sees only the interface.
    std::shared_ptr<MaterialsAudioPlaying> makePlayer(double length)
    {
        players.push_back(std::make_shared<test::FakeAudioPlayer>(length));
        return players.back();
    }

    AudioPlaybackScheduler scheduler()
    {
        return {[this](AudioPlaybackScheduler::Seconds duration,
                       std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            OneShot<bool> woken;
            // Each sleep is noted with its length in seconds, which lets a test tell a progress
            // tick of 0.1 from a grace period of 0.25.
            sleeps.emplace_back(duration.count(), woken);
            // This lambda captures nothing and takes its values as parameters, because a coroutine
            // copies its parameters but reaches captures through the lambda object, which is gone
            // once this statement ends.
            return [](OneShot<bool> woken, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
                // A stop wakes the sleeper with false, which is reported as a cancellation and not
                // as elapsed time.
                std::stop_callback onStop(stop, [woken] { woken.set(false); });
                if (co_await woken.wait())
                    co_return Cancellable<void>();
                co_return std::unexpected(cancelled);
            }(woken, std::move(stop));
        }};
    }

    // Ends the latest sleep; returns its duration.
    double wake()
    {
        // The entry is copied, not referenced: the events processed below may start another sleep,
        // and the growing vector could move its elements. At least one sleep must have been
        // recorded.
        const auto [duration, woken] = sleeps.back();
        woken.set(true);
        // Lets the resumed tick run to its next sleep, so the caller can check the owner's state
        // straight away.
        QCoreApplication::processEvents();
        return duration;
    }

    // Every callback captures this Fakes object by pointer, so it must stay at its address for as
    // long as the owner lives.
    std::unique_ptr<MaterialsAudioPlaybackOwner> owner()
    {
        return std::make_unique<MaterialsAudioPlaybackOwner>(
            loader(), factory(),
            [this](const MaterialsAudioPlaybackState &state) { observed.push_back(state); }, scheduler());
    }
};

// The identifiers are fixed, so two calls with the same arguments yield equal identities, and a
// test can vary exactly one field.
LocalAudioPlaybackPresentationIdentity presentation(const QUrl &fileURL, bool authoritative = true)
{
    return {LocalAudioPlaybackPresentationIdentity::Surface::materials,
            QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}")),
            QUuid::fromString(QStringLiteral("{33333333-3333-3333-3333-333333333333}")),
            fileURL,
            true,
            authoritative};
}

} // namespace

// Members are destroyed in reverse order of declaration, so owner_ comes after fakes_ and goes
// before it.
class MaterialsAudioPlaybackOwnerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QUrl audio_;
    Fakes fakes_;
    std::unique_ptr<MaterialsAudioPlaybackOwner> owner_;

    // The player made last; after a second preparation this is the new one. At least one must
    // exist.
    test::FakeAudioPlayer &player() { return *fakes_.players.back(); }

    // Asks for a preparation and runs one round of events. With immediate answers that is enough
    // to reach the final state; with held ones the owner is left loading.
    void configure(
        std::optional<QUrl> url, std::function<bool()> isCurrent = [] { return true; },
        std::shared_ptr<ExactLocalAudioWaveformCache> cache = {},
        std::optional<ExactLocalAudioWaveformIdentity> identity = {})
    {
        // Without a file there is nothing to present, so the identity stays empty too.
        std::optional<LocalAudioPlaybackPresentationIdentity> shown;
        if (url)
            shown = presentation(*url);
        // Started, not awaited: the preparation runs on its own.
        launchTask("configure",
                   [owner = owner_.get(), url, identity, cache, shown, isCurrent](std::stop_token) {
                       return owner->configure(url, identity, cache, shown, isCurrent);
                   });
        QCoreApplication::processEvents();
    }

    void loadAvailable()
    {
        configure(audio_);
        QCOMPARE(owner_->loadState(), LoadState::available);
    }

private Q_SLOTS:
    // Runs before every test and every data row, so each starts with a fresh file, fresh fakes and
    // a new owner.
    void init()
    {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("mix.m4a"));
        // An earlier row may have left a folder or a symbolic link under this name. The folder
        // would block the open below, and writing through the link would change its target
        // instead.
        QDir(path).removeRecursively();
        QFile::remove(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fakes never decode this; the content only has to make a regular file that the
        // owner's checks accept.
        file.write("audio");
        file.close();
        audio_ = QUrl::fromLocalFile(path);
        fakes_ = Fakes();
        owner_ = fakes_.owner();
    }

    // The owner goes before init() replaces the fakes that its callbacks use.
    void cleanup() { owner_.reset(); }

    void loadsThenPlaysPausesAndSeeks()
    {
        QSignalSpy positions(owner_.get(), &MaterialsAudioPlaybackOwner::currentTimeChanged);
        // The path has detours on purpose: the loader must receive the plain form, equal to
        // audio_, although the folder sub does not exist.
        configure(QUrl::fromLocalFile(dir_.path() + QStringLiteral("/./sub/../mix.m4a")));
        QCOMPARE(owner_->loadState(), LoadState::available);
        QVERIFY(owner_->isAvailable());
        QVERIFY(!owner_->isLoading());
        QCOMPARE(owner_->waveformPeaks().size(), 256);
        QCOMPARE(owner_->duration(), 60.0);
        QCOMPARE(fakes_.loads.size(), 1u);
        QCOMPARE(fakes_.loads[0]->fileURL, audio_);
        QCOMPARE(fakes_.loads[0]->peakCount, 256);
        QCOMPARE(fakes_.observed.back(), (MaterialsAudioPlaybackState{0, 60, false, true}));

        owner_->togglePlayback();
        QVERIFY(owner_->isPlaying());
        QCOMPARE(player().playCalls, 1);
        player().time = 5;
        QCOMPARE(fakes_.wake(), 0.1);
        QCOMPARE(owner_->currentTime(), 5.0);
        QVERIFY(positions.count() > 0);

        player().time = 7;
        // Pausing reads the player's own time, so the position becomes 7 and not the 5 of the last
        // tick.
        owner_->togglePlayback();
        QVERIFY(!owner_->isPlaying());
        QVERIFY(!player().playing);
        QCOMPARE(owner_->currentTime(), 7.0);
        QVERIFY(!owner_->hasProgressTask());

        // Targets outside the media are clamped, -5 to 0 and 500 to the length of 60.
        owner_->seek(-5);
        QCOMPARE(owner_->currentTime(), 0.0);
        QCOMPARE(player().time, 0.0);
        owner_->seek(500);
        QCOMPARE(owner_->currentTime(), 60.0);
        const std::uint64_t revision = owner_->playbackPolicy().timelineEditRevision;
        // A target that is not a number has no nearest valid position, so it is ignored: neither
        // the position nor the edit revision may change.
        owner_->seek(notANumber);
        QCOMPARE(owner_->currentTime(), 60.0);
        QCOMPARE(owner_->playbackPolicy().timelineEditRevision, revision);
        QVERIFY(!owner_->isPlaying());
    }

    // 59.9995 is within a millisecond of the end, so playing from there would finish at once; both
    // the owner and the player must go back to 0.
    void playNearTheEndRestartsFromZero()
    {
        loadAvailable();
        owner_->seek(59.9995);
        owner_->togglePlayback();
        QVERIFY(owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 0.0);
        QCOMPARE(player().time, 0.0);
    }

    // The fake declines to start, so the owner must not claim to play nor begin polling for
    // progress.
    void refusedPlayStaysPaused()
    {
        loadAvailable();
        player().startsPlaying = false;
        owner_->togglePlayback();
        QVERIFY(!owner_->isPlaying());
        QVERIFY(fakes_.sleeps.empty());
    }

    // A stop within a tenth of a second of the end counts as finished, even if the player has
    // jumped back to 0: last seen at 59.95, it ends at 60. A midway stop keeps the last position
    // seen while playing, 30 and not 30.2. A seek or a resumption during the grace period
    // overrides both.
    void resolvesAStopAfterItsGracePeriod_data()
    {
        QTest::addColumn<double>("lastPlaying");
        QTest::addColumn<double>("stoppedAt");
        QTest::addColumn<bool>("resumes");
        QTest::addColumn<double>("soughtDuringGrace"); // NaN: no seek
        QTest::addColumn<double>("expectedPosition");
        QTest::addColumn<bool>("expectedPlaying");
        QTest::newRow("reached the end") << 59.95 << 60.0 << false << notANumber << 60.0 << false;
        QTest::newRow("stopped near the end") << 59.95 << 0.0 << false << notANumber << 60.0 << false;
        QTest::newRow("stopped midway") << 30.0 << 30.2 << false << notANumber << 30.0 << false;
        QTest::newRow("sought during the grace") << 30.0 << 30.0 << false << 12.0 << 12.0 << false;
        QTest::newRow("resumed during the grace") << 30.0 << 30.5 << true << notANumber << 30.5 << true;
    }

    void resolvesAStopAfterItsGracePeriod()
    {
        QFETCH(double, lastPlaying);
        QFETCH(double, stoppedAt);
        QFETCH(bool, resumes);
        QFETCH(double, soughtDuringGrace);
        QFETCH(double, expectedPosition);
        QFETCH(bool, expectedPlaying);

        loadAvailable();
        owner_->togglePlayback();
        player().time = lastPlaying;
        // The first tick makes the owner note lastPlaying while the player still runs; without it
        // there would be no earlier position to fall back on.
        QCOMPARE(fakes_.wake(), 0.1);
        player().playing = false;
        player().time = stoppedAt;
        QCOMPARE(fakes_.wake(), 0.1); // the stop is seen
        if (!std::isnan(soughtDuringGrace))
            owner_->seek(soughtDuringGrace);
        // Set directly on the fake, as if the player had recovered without a new call from the
        // owner.
        player().playing = resumes;
        QCOMPARE(fakes_.wake(), 0.25);
        QCOMPARE(owner_->isPlaying(), expectedPlaying);
        QCOMPARE(owner_->currentTime(), expectedPosition);
        QCOMPARE(owner_->hasProgressTask(), expectedPlaying);
        if (!expectedPlaying) {
            // A settled stop is also applied to the player, so that its position and the owner's
            // do not drift apart.
            QCOMPARE(player().time, expectedPosition);
            QVERIFY(player().pauseCalls > 0);
        }
    }

    // The player's report ends playback at once, with no tick or grace period in between.
    void endOfPlaybackFromThePlayer()
    {
        loadAvailable();
        owner_->togglePlayback();
        player().playing = false;
        player().time = 60;
        player().handler(true);
        QVERIFY(!owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 60.0);
        QVERIFY(!owner_->hasProgressTask());

        // A callback of a replaced player is ignored.
        const MaterialsAudioPlayerResult old = fakes_.players.front();
        // Deactivation clears the player's handler, so a copy is kept to imitate a callback that
        // was already on its way.
        const auto oldHandler = player().handler;
        owner_->deactivate();
        QVERIFY(!player().handler);
        QCOMPARE(player().stopCalls, 1);
        loadAvailable();
        owner_->togglePlayback();
        // The old player reports its end while the new one plays; the new playback must not stop.
        oldHandler(true);
        QVERIFY(owner_->isPlaying());
    }

    // At 59.95 a stop would count as the end if the length were 60. With an infinite length and no
    // valid time there is no end to move to, so the last known position stands.
    void stopWithoutAKnownLengthKeepsItsPosition()
    {
        loadAvailable();
        owner_->togglePlayback();
        player().time = 59.95;
        QCOMPARE(fakes_.wake(), 0.1);
        player().playing = false;
        player().time = std::numeric_limits<double>::quiet_NaN();
        player().length = std::numeric_limits<double>::infinity();
        QCOMPARE(fakes_.wake(), 0.1); // the stop is seen
        QCOMPARE(fakes_.wake(), 0.25);
        QVERIFY(!owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 59.95);
    }

    // A stopped player is believed: success moves to the end at 60, failure keeps its time of 30.
    // A player that still plays is believed only when its time is at a finite, positive length, so
    // 59.9995 of 60 counts, while a missing time, an infinite length or empty media do not.
    void honoursAFinishedReportOnlyAtTheEnd_data()
    {
        QTest::addColumn<bool>("successfully");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("honoured");
        QTest::addColumn<double>("expectedPosition");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinite = std::numeric_limits<double>::infinity();
        QTest::newRow("stopped") << true << false << 30.0 << 60.0 << true << 60.0;
        QTest::newRow("stopped, unsuccessful") << false << false << 30.0 << 60.0 << true << 30.0;
        QTest::newRow("playing midway") << true << true << 30.0 << 60.0 << false << 0.0;
        QTest::newRow("playing at the end") << true << true << 59.9995 << 60.0 << true << 60.0;
        QTest::newRow("playing without a time") << true << true << nan << 60.0 << false << 0.0;
        QTest::newRow("playing, unknown length") << true << true << 60.0 << infinite << false << 0.0;
        QTest::newRow("playing, empty media") << true << true << 0.0 << 0.0 << false << 0.0;
    }

    // No tick runs before the report, so the owner's position is still 0 in the rows where the
    // report is ignored.
    void honoursAFinishedReportOnlyAtTheEnd()
    {
        QFETCH(bool, successfully);
        QFETCH(bool, playing);
        QFETCH(double, time);
        QFETCH(double, length);
        QFETCH(bool, honoured);
        QFETCH(double, expectedPosition);
        loadAvailable();
        owner_->togglePlayback();
        player().playing = playing;
        player().time = time;
        player().length = length;
        player().handler(successfully);
        QCOMPARE(owner_->isPlaying(), !honoured);
        QCOMPARE(owner_->hasProgressTask(), !honoured);
        QCOMPARE(owner_->currentTime(), expectedPosition);
    }

    // Repeating a request neither restarts a running load nor replaces a finished one; the
    // generation and the number of creations show it.
    void sameRequestStartsOnePreparation()
    {
        fakes_.immediateWaveform.reset();
        configure(audio_);
        configure(audio_);
        QCOMPARE(fakes_.loads.size(), 1u);
        QCOMPARE(owner_->loadState(), LoadState::loading);
        const std::uint64_t generation = owner_->configurationGeneration();
        fakes_.loads[0]->result.set(waveformOf(60));
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        configure(audio_);
        QCOMPARE(owner_->configurationGeneration(), generation);
        QCOMPARE(fakes_.creations.size(), 1u);
    }

    // The first identity names another file, so its waveform must not enter the cache, where it
    // would later be served for the wrong audio. Playback itself becomes available all the same.
    void usesTheCacheOnlyForAnIdentityOfTheFile()
    {
        const auto cache = std::make_shared<ExactLocalAudioWaveformCache>();
        ExactLocalAudioWaveformIdentity identity{
            QUuid::createUuid(), QUuid::createUuid(),
            QUrl::fromLocalFile(dir_.filePath(QStringLiteral("other.m4a"))), 5, QStringLiteral("ab")};
        configure(
            audio_, [] { return true; }, cache, identity);
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        QVERIFY(!cache->cached());

        // Back to idle, so that the next request prepares again instead of finding its work
        // already done.
        owner_->deactivate();
        identity.fileURL = audio_;
        configure(
            audio_, [] { return true; }, cache, identity);
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        QVERIFY(cache->cached());
        QCOMPARE(cache->cached()->identity, identity);
    }

    // The limit lies between 0.05 and 0.06 s, in either direction. One AAC frame of 1024 samples
    // at 16 kHz lasts 0.064 s, so a player that counts the priming is refused. In doubles 10.05 -
    // 10 comes out slightly above 0.05, so a bare comparison with 0.05 would refuse that row.
    void acceptsPlayerDurationsWithinTolerance_data()
    {
        QTest::addColumn<double>("waveformDuration");
        QTest::addColumn<double>("playerDuration");
        QTest::addColumn<LoadState>("expected");
        QTest::newRow("60.04 against 60.00") << 60.04 << 60.0 << LoadState::available;
        QTest::newRow("60.04 against 59.8") << 60.04 << 59.8 << LoadState::failed;
        QTest::newRow("10 against 10.05") << 10.0 << 10.05 << LoadState::available;
        QTest::newRow("10 against 10.06") << 10.0 << 10.06 << LoadState::failed;
        QTest::newRow("AAC priming of 1024 frames at 16 kHz") << 10.0 << 10.064 << LoadState::failed;
        QTest::newRow("player without length") << 10.0 << 0.0 << LoadState::failed;
        QTest::newRow("player length unknown") << 10.0 << notANumber << LoadState::failed;
        QTest::newRow("player length infinite")
            << 10.0 << std::numeric_limits<double>::infinity() << LoadState::failed;
    }

    void acceptsPlayerDurationsWithinTolerance()
    {
        QFETCH(double, waveformDuration);
        QFETCH(double, playerDuration);
        QFETCH(LoadState, expected);
        // Both values must be set before configure(), because the fakes read them at the moment
        // they are called.
        fakes_.immediateWaveform = waveformOf(waveformDuration);
        fakes_.immediatePlayerDuration = playerDuration;
        configure(audio_);
        QCOMPARE(owner_->loadState(), expected);
        QCOMPARE(owner_->isAvailable(), expected == LoadState::available);
    }

    // Cancellation at either stage gives interrupted, which stays distinct from the real errors
    // that give failed.
    void typesEachFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<LoadState>("expected");
        QTest::newRow("unreadable audio") << QStringLiteral("unreadable") << LoadState::failed;
        QTest::newRow("waveform cancelled") << QStringLiteral("waveform cancelled") << LoadState::interrupted;
        QTest::newRow("too few peaks") << QStringLiteral("255 peaks") << LoadState::failed;
        QTest::newRow("platform refusal") << QStringLiteral("platform") << LoadState::failed;
        QTest::newRow("preparation failed") << QStringLiteral("preparation") << LoadState::failed;
        QTest::newRow("player cancelled") << QStringLiteral("player cancelled") << LoadState::interrupted;
    }

    void typesEachFailure()
    {
        QFETCH(QString, failure);
        QFETCH(LoadState, expected);
        // Stays empty when the waveform stage is to fail; no player is then requested, and there
        // is no creation to answer.
        std::optional<MaterialsAudioPlayerFailure> playerFailure;
        if (failure == u"unreadable")
            fakes_.immediateWaveform = std::unexpected(LocalAudioWaveformError::unreadable);
        else if (failure == u"waveform cancelled")
            fakes_.immediateWaveform = std::unexpected(cancelled);
        else if (failure == u"255 peaks")
            fakes_.immediateWaveform = waveformOf(60, 255);
        else if (failure == u"platform")
            playerFailure = PlatformAudioPlayerError{1, QStringLiteral("no decoder")};
        else if (failure == u"preparation")
            playerFailure = SystemMaterialsAudioPlayerError::preparationFailed;
        else
            playerFailure = cancelled;
        // Holds the creation open so that the chosen error can be its answer.
        fakes_.immediatePlayerDuration.reset();
        configure(audio_);
        if (playerFailure) {
            QCOMPARE(fakes_.creations.size(), 1u);
            fakes_.creations[0]->result.set(std::unexpected(*playerFailure));
        }
        QTRY_COMPARE(owner_->loadState(), expected);
        QVERIFY(!owner_->isLoading());
        QVERIFY(!owner_->isAvailable());
        // Even when only the player failed, the waveform that had already loaded must not stay
        // visible.
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QVERIFY(!owner_->hasPreparationTask());

        // The request is kept, but the same request starts over.
        fakes_.immediateWaveform = waveformOf(60);
        fakes_.immediatePlayerDuration = 60;
        configure(audio_);
        QCOMPARE(owner_->loadState(), LoadState::available);
        // The second load proves that the retry began from the start and did not reuse an earlier
        // result.
        QCOMPARE(fakes_.loads.size(), 2u);
    }

    void failsWhenTheFileChangesDuringLoad_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << QStringLiteral("removed");
        QTest::newRow("replaced by a symbolic link") << QStringLiteral("symlink");
        QTest::newRow("replaced by a folder") << QStringLiteral("folder");
    }

    // The file is swapped while the waveform is still loading. The owner must look at the path
    // again after the load, since no player may be created for what now lies there.
    void failsWhenTheFileChangesDuringLoad()
    {
        QFETCH(QString, change);
        fakes_.immediateWaveform.reset();
        configure(audio_);
        const QString path = audio_.toLocalFile();
        // The name has to be free first, because neither a link nor a folder can be created over
        // an existing file.
        QVERIFY(QFile::remove(path));
        if (change == QStringLiteral("symlink")) {
            // The target is an ordinary file with the same content, so the refusal can only be due
            // to the link.
            const QString target = dir_.filePath(QStringLiteral("real.m4a"));
            QFile real(target);
            QVERIFY(real.open(QIODevice::WriteOnly));
            real.write("audio");
            real.close();
            QVERIFY(QFile::link(target, path));
        } else if (change == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
        }
        fakes_.loads[0]->result.set(waveformOf(60));
        QTRY_COMPARE(owner_->loadState(), LoadState::failed);
        QVERIFY(fakes_.creations.empty());
    }

    // Results may arrive after the request they belong to has ended. The three parts cover a late
    // waveform, a cancelled load that was replaced and a late player; none may alter the state of
    // what came after.
    void dropsResultsOfStaleGenerations()
    {
        fakes_.immediateWaveform.reset();
        configure(audio_);
        owner_->deactivate();
        fakes_.loads[0]->result.set(waveformOf(60));
        QCoreApplication::processEvents();
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QVERIFY(fakes_.creations.empty());

        // A new request cancels the loading one; its cancellation is not published.
        configure(audio_);
        // A copy under another name makes a different request, while still passing the owner's
        // file checks.
        const QUrl second = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("second.m4a")));
        QVERIFY(QFile::copy(audio_.toLocalFile(), second.toLocalFile()));
        configure(second);
        // The test never answers loads[1], so it can be set only by the stop of the replaced
        // request. The state must stay loading, for the new request is still at work.
        QTRY_VERIFY(fakes_.loads[1]->result.isSet());
        QCOMPARE(owner_->loadState(), LoadState::loading);
        QVERIFY(owner_->isLoading());

        // A player that arrives after its presentation went away is dropped.
        fakes_.immediatePlayerDuration.reset();
        // The third load belongs to second: the deactivated request took index 0 and the replaced
        // one index 1.
        fakes_.loads[2]->result.set(waveformOf(60));
        QTRY_COMPARE(fakes_.creations.size(), 1u);
        owner_->deactivate();
        fakes_.creations[0]->result.set(fakes_.makePlayer(60));
        QCoreApplication::processEvents();
        QCOMPARE(owner_->loadState(), LoadState::idle);
        // An empty handler shows that the owner never attached itself to the late player.
        QVERIFY(!player().handler);
    }

    // When the caller's check answers false, the preparation ends without publishing anything. The
    // state therefore stays loading until the next request or deactivation.
    void endsQuietlyWhenTheCallerMovedOn()
    {
        fakes_.immediateWaveform.reset();
        bool current = true;
        // The check refers to a local variable, so the load has to be settled before this function
        // returns.
        configure(audio_, [&current] { return current; });
        current = false;
        fakes_.loads[0]->result.set(waveformOf(60));
        QCoreApplication::processEvents();
        QCOMPARE(owner_->loadState(), LoadState::loading);
        QVERIFY(owner_->isLoading());
        QVERIFY(fakes_.creations.empty());
    }

    // The caller's check may itself end the playback it is asked about; that check's own answer
    // then no longer counts, whichever of the checks after the player arrives it was.
    void aCheckThatEndsThePlaybackKeepsThePlayerOut_data()
    {
        // The row gives the number of the check, counted from the creation of the player, that
        // deactivates the owner.
        QTest::addColumn<int>("endingCheck");
        QTest::newRow("first check after the player") << 1;
        QTest::newRow("second check after the player") << 2;
    }

    void aCheckThatEndsThePlaybackKeepsThePlayerOut()
    {
        QFETCH(int, endingCheck);
        // Checks made before the player exists are not counted. The check answers true even after
        // it has ended the playback, so the owner must look at its own state again and not rely on
        // the answer.
        int checksAfterPlayer = 0;
        MaterialsAudioPlaybackOwner *owner = owner_.get();
        configure(audio_, [&] {
            if (!fakes_.creations.empty() && ++checksAfterPlayer == endingCheck)
                owner->deactivate();
            return true;
        });
        QCOMPARE(fakes_.creations.size(), 1u);
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(!owner_->isAvailable());
        // The waveform was complete by then, yet it must not be published once playback has ended.
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QVERIFY(!player().handler);
        QVERIFY(!owner_->hasPreparationTask());
    }

    // The load is answered after the owner is destroyed. The remaining work must notice this and
    // stop before it asks for a player.
    void outlivedWorkFindsNoOwner()
    {
        fakes_.immediateWaveform.reset();
        configure(audio_);
        owner_.reset();
        fakes_.loads[0]->result.set(waveformOf(60));
        QCoreApplication::processEvents();
        QVERIFY(fakes_.creations.empty());
    }

    void reconcilesItsPresentation()
    {
        fakes_.immediateWaveform = std::unexpected(LocalAudioWaveformError::unreadable);
        configure(audio_);
        QCOMPARE(owner_->loadState(), LoadState::failed);
        // An equal identity changes nothing; in particular it neither clears a failure nor
        // retries.
        owner_->reconcilePresentation(presentation(audio_));
        QCOMPARE(owner_->loadState(), LoadState::failed);

        // The same presentation, no longer authoritative, ends the playback and drops the stored
        // identity.
        owner_->reconcilePresentation(presentation(audio_, false));
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(!owner_->activePresentationIdentity());

        fakes_.immediateWaveform = waveformOf(60);
        loadAvailable();
        LocalAudioPlaybackPresentationIdentity other = presentation(audio_);
        other.isPresented = false;
        // Deactivating a given identity applies only if it is the active one. This one differs in
        // isPresented, so playback stays available; reconciling with it states what is shown now,
        // and therefore ends the playback.
        owner_->deactivate(other);
        QCOMPARE(owner_->loadState(), LoadState::available);
        owner_->reconcilePresentation(other);
        QCOMPARE(owner_->loadState(), LoadState::idle);
    }
};

TAVLIN_TEST(MaterialsAudioPlaybackOwnerTest)

} // namespace materials_audio_playback_owner_test

#include "MaterialsAudioPlaybackOwnerTest.moc"
