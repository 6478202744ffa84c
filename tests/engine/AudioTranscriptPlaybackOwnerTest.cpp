/*
 * Drives the playback owner with a fake loader, player factory and sleep, so that each step of its
 * asynchronous work ends when the test decides. A request runs from the waveform load through the
 * creation of a player to the available state; from then on the owner polls the player between
 * sleeps, and a test moves time on by setting the fake player and ending the latest sleep. Some
 * tests put the real decoder behind a gate to get results from a worker thread. The owner's
 * callbacks point into the fakes, so the fakes must outlive it, and cleanup destroys the owner
 * first, then releases and drains the workers.
 */
#include "engine/AudioTranscriptPlaybackOwner.h"

#include "core/OneShot.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace audio_transcript_playback_owner_test {

using namespace tavlin;

using LoadState = AudioTranscriptPlaybackOwner::LoadState;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A valid waveform by default: 240 is the number of peaks the owner asks for and the only one it
// accepts in the tests, and 0.5 lies inside the permitted range of 0 to 1.
LocalAudioWaveform waveformOf(double duration, qint64 count = 240)
{
    return {std::vector<float>(std::size_t(count), 0.5f), duration};
}

// Copies of a OneShot share one result, so the test can set its own copy and wake this one. The
// parameter is taken by value because the coroutine goes on after the caller's arguments are gone.
template<class T> QCoro::Task<T> settle(OneShot<T> result)
{
    co_return co_await result.wait();
}

template<class T> QCoro::Task<T> settleOrStop(OneShot<T> result, std::stop_token stop, T onStop)
{
    // The callback lives in the coroutine's frame for as long as the wait lasts. If a stop was
    // requested before this line, it runs at once in the constructor and the wait ends straight
    // away.
    std::stop_callback onStopped(stop, [result, onStop] { result.set(onStop); });
    co_return co_await result.wait();
}

// Holds every decode on its worker thread until opened; counts the results that came back to
// the main thread.
struct DecodeGate
{
    // Shared pointers let every copy of the gate act on the same semaphore and counter, so opening
    // the copy in the fakes frees decodes that hold another copy.
    std::shared_ptr<QSemaphore> semaphore = std::make_shared<QSemaphore>(0);
    std::shared_ptr<int> delivered = std::make_shared<int>(0);

    void open() const { semaphore->release(); }
};

// Takes everything by value, because both the coroutine and the worker outlive the call that
// started them.
QCoro::Task<LocalAudioWaveformResult> gatedDecode(DecodeGate gate, QUrl fileURL, qint64 peakCount,
                                                  std::stop_token stop)
{
    auto decoding = QtConcurrent::run([gate, fileURL, peakCount, stop] {
        // Taking the permit and giving it back passes it on. One call of open therefore lets every
        // waiting decode through, and also those that start later.
        gate.semaphore->acquire();
        gate.semaphore->release();
        return decodeExactLocalAudioWaveform(fileURL, peakCount, stop);
    });
    LocalAudioWaveformResult result = co_await decoding;
    // Counts the return of a decode even when its request was cancelled meanwhile. A test can wait
    // for this number and only then check that a late result changed nothing.
    ++*gate.delivered;
    co_return result;
}

// Loads and player creations end when the test says, unless told to answer at once; a gate
// puts the real decoder behind the loader instead.
struct Fakes
{
    struct Load
    {
        QUrl fileURL;
        qint64 peakCount = 0;
        OneShot<LocalAudioWaveformResult> result;
    };
    struct Creation
    {
        QUrl fileURL;
        OneShot<AudioTranscriptPlayerResult> result;
    };

    // One entry per call, in call order, so a test picks a request by index and completes it
    // through the entry's result.
    std::vector<std::shared_ptr<Load>> loads;
    std::vector<std::shared_ptr<Creation>> creations;
    // Shared with the owner. A player that the owner has let go stays alive here, so its stop
    // calls and its handler can still be examined.
    std::vector<std::shared_ptr<test::FakeAudioPlayer>> players;
    // Seconds asked for, and the result that ends the sleep: true when the test wakes it, false
    // when it was cancelled.
    std::vector<std::pair<double, OneShot<bool>>> sleeps;
    std::vector<AudioTranscriptPlaybackState> observed;
    // Answer given to each load as soon as it is made. When reset, a load stays open until the
    // test sets its result or the owner stops it.
    std::optional<LocalAudioWaveformResult> immediateWaveform = waveformOf(10);
    std::optional<double> immediatePlayerDuration = 10;
    std::optional<DecodeGate> decoder;
    // Makes a creation ignore cancellation, which is the only way here to have a player arrive for
    // a request that has already ended.
    bool creationsIgnoreStop = false;

    // The returned function keeps a pointer to this object, so the fakes must stay in place while
    // an owner uses them.
    LocalAudioWaveformLoader loader()
    {
        return [this](QUrl fileURL, qint64 peakCount, std::stop_token stop) {
            auto load = std::make_shared<Load>(Load{fileURL, peakCount, {}});
            loads.push_back(load);
            if (decoder)
                return gatedDecode(*decoder, std::move(fileURL), peakCount, std::move(stop));
            // Setting the result before the wait begins lets the preparation run through within
            // the single round of events in the test's prepare. The gate, when present, takes
            // precedence over this.
            if (immediateWaveform)
                load->result.set(*immediateWaveform);
            return settleOrStop(load->result, std::move(stop),
                                LocalAudioWaveformResult(std::unexpected(cancelled)));
        };
    }

    AudioTranscriptPlayerFactory factory()
    {
        return [this](QUrl fileURL, std::stop_token stop) {
            auto creation = std::make_shared<Creation>(Creation{std::move(fileURL), {}});
            creations.push_back(creation);
            if (immediatePlayerDuration)
                creation->result.set(makePlayer(*immediatePlayerDuration));
            if (creationsIgnoreStop)
                return settle(creation->result);
            return settleOrStop(creation->result, std::move(stop),
                                AudioTranscriptPlayerResult(std::unexpected(cancelled)));
        };
    }

    std::shared_ptr<AudioTranscriptPlaying> makePlayer(double length)
    {
        // The rate of 0 marks a player the owner has not touched, which a test later relies on.
        players.push_back(std::make_shared<test::FakeAudioPlayer>(length, 0)); // the owner sets the rate
        return players.back();
    }

    AudioPlaybackScheduler scheduler()
    {
        // This outer function is no coroutine, so the sleep is recorded the moment the owner asks
        // for it, before anything is awaited.
        return {[this](AudioPlaybackScheduler::Seconds duration,
                       std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            OneShot<bool> woken;
            sleeps.emplace_back(duration.count(), woken);
            // Has no captures on purpose of lifetime: the closure is gone at the end of this
            // statement while its coroutine is still suspended. Parameters are copied into the
            // coroutine's frame and stay valid.
            return [](OneShot<bool> woken, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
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
        // Copies the entry. Processing events may start the next sleep, which appends to the
        // vector and could move its elements, and the value returned must be that of the sleep
        // just ended. At least one sleep must have been recorded.
        const auto [duration, woken] = sleeps.back();
        woken.set(true);
        QCoreApplication::processEvents();
        return duration;
    }

    std::unique_ptr<AudioTranscriptPlaybackOwner> owner()
    {
        return std::make_unique<AudioTranscriptPlaybackOwner>(
            loader(), factory(),
            [this](const AudioTranscriptPlaybackState &state) { observed.push_back(state); }, scheduler());
    }
};

// The two ids are fixed, so two calls for the same file give equal identities. With random ids, no
// test could end or reconcile a presentation by building it a second time.
LocalAudioPlaybackPresentationIdentity presentation(const QUrl &fileURL, bool authoritative = true)
{
    return {LocalAudioPlaybackPresentationIdentity::Surface::transcript,
            QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}")),
            QUuid::fromString(QStringLiteral("{33333333-3333-3333-3333-333333333333}")),
            fileURL,
            true,
            authoritative};
}

// What a test passes to prepare besides the file.
struct Options
{
    std::optional<double> transcriptDuration;
    // The caller counts as current unless a test says otherwise. The artifact check next to it
    // stays an empty function by default, which the owner has to accept as no objection.
    std::function<bool()> isCurrent = [] { return true; };
    std::function<bool()> isArtifactCurrent;
    std::shared_ptr<ExactLocalAudioWaveformCache> cache;
    std::optional<ExactLocalAudioWaveformIdentity> identity;
    std::optional<LocalAudioPlaybackPresentationIdentity> shown;

    // The setters return the object itself so that they can be chained on a temporary. The result
    // has to be copied within the same statement, as passing it by value to prepare does.
    Options &lasting(std::optional<double> seconds)
    {
        transcriptDuration = seconds;
        return *this;
    }
    Options &current(std::function<bool()> check)
    {
        isCurrent = std::move(check);
        return *this;
    }
    Options &artifactCurrent(std::function<bool()> check)
    {
        isArtifactCurrent = std::move(check);
        return *this;
    }
    Options &cached(std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
                    ExactLocalAudioWaveformIdentity waveformIdentity)
    {
        cache = std::move(waveformCache);
        identity = std::move(waveformIdentity);
        return *this;
    }
    Options &presenting(LocalAudioPlaybackPresentationIdentity shownIdentity)
    {
        shown = std::move(shownIdentity);
        return *this;
    }
};

} // namespace

// One object serves all tests, so the folder and the tone file last for the whole run, while init
// replaces the fakes and the owner before every test and table row.
class AudioTranscriptPlaybackOwnerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QUrl tone_; // two seconds of sine, written by ffmpeg
    // Length as the decoder measures it. Fake players are given this value instead of a nominal 2
    // s so that it agrees with the decoded waveform.
    double toneLength_ = 0;
    QUrl audio_; // a few bytes: the fakes never read it
    Fakes fakes_;
    // Declared after the fakes and so destroyed before them, as its callbacks need.
    std::unique_ptr<AudioTranscriptPlaybackOwner> owner_;

    // The player created last. A test must have had one created before it calls this, because the
    // vector may not be empty.
    test::FakeAudioPlayer &player() { return *fakes_.players.back(); }

    void prepare(std::optional<QUrl> url, Options options = Options())
    {
        // Without an explicit presentation, the request presents the very file it prepares. A
        // request without a file gets none unless the test supplies it.
        if (!options.shown && url)
            options.shown = presentation(*url);
        // Started, not awaited: the preparation runs on its own.
        launchTask("prepare", [owner = owner_.get(), url, options](std::stop_token) {
            return owner->prepare(url, options.transcriptDuration, options.identity, options.cache,
                                  options.shown, options.isCurrent, options.isArtifactCurrent);
        });
        // Runs the launched task until it meets something still open. With the immediate answers
        // in place that is the end of the preparation; with a gate or an open load the owner is
        // left in the loading state.
        QCoreApplication::processEvents();
    }

    void loadAvailable()
    {
        prepare(audio_);
        QCOMPARE(owner_->loadState(), LoadState::available);
    }

    // Seeks before playing, so a position at the very end makes play start over from 0. Checks in
    // these helpers return only from the helper, though a failure still fails the test.
    void playFrom(double time)
    {
        loadAvailable();
        owner_->seek(time);
        owner_->play();
        QVERIFY(owner_->isPlaying());
    }

    // The content does not matter to the fakes, but the file has to exist: the owner refuses
    // anything that is not a regular file, even when the waveform is fake.
    QUrl writeFile(const QString &name)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("audio");
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("tone.wav"));
        // Two seconds at 16000 samples a second are 32000 samples, or about 133 for each of 240
        // peaks. A 440 Hz period takes about 36 samples, so every peak spans more than three
        // periods and none falls near zero.
        QVERIFY(test::runBuiltFFmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=2",
                                      "-ac", "1", "-c:a", "pcm_s16le", path}));
        tone_ = QUrl::fromLocalFile(path);
        const LocalAudioWaveformResult decoded = decodeExactLocalAudioWaveform(tone_, 240);
        QVERIFY(decoded);
        toneLength_ = decoded->duration;
    }

    void init()
    {
        audio_ = writeFile(QStringLiteral("mix.m4a"));
        // Replaces the fakes in place before the owner is built, as the owner's functions will
        // point to this member.
        fakes_ = Fakes();
        owner_ = fakes_.owner();
    }

    void cleanup()
    {
        // The order matters. The owner goes first so that late results meet no owner. The gate is
        // then opened, since a decode still waiting at it would keep waitForDone from returning,
        // and the last round of events delivers what the workers produced.
        owner_.reset();
        if (fakes_.decoder)
            fakes_.decoder->open();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    void preparesDecodedAudioForPlayback()
    {
        fakes_.decoder = DecodeGate();
        fakes_.immediatePlayerDuration = toneLength_;
        // No folder named sub is made, so this path becomes the tone file only when it is cleaned
        // as text. The owner does that before it loads or remembers the address.
        const QUrl unnormalised = QUrl::fromLocalFile(dir_.path() + QStringLiteral("/./sub/../tone.wav"));
        prepare(unnormalised, Options().lasting(2.0));
        QCOMPARE(owner_->loadState(), LoadState::loading);
        QVERIFY(owner_->isLoading());
        QVERIFY(owner_->hasPreparationTask());
        fakes_.decoder->open();
        // The decode ends on a worker thread, so the state has to be awaited while events are
        // processed.
        QTRY_COMPARE(owner_->loadState(), LoadState::available);

        QCOMPARE(fakes_.loads[0]->fileURL, tone_);
        QCOMPARE(fakes_.loads[0]->peakCount, 240);
        QCOMPARE(owner_->requestedURL(), std::optional<QUrl>(tone_));
        QVERIFY(owner_->isAvailable());
        QVERIFY(!owner_->isLoading());
        QVERIFY(!owner_->hasPreparationTask());
        const QList<float> peaks = owner_->waveformPeaks();
        QCOMPARE(peaks.size(), 240);
        QVERIFY(
            std::all_of(peaks.begin(), peaks.end(), [](float peak) { return peak > 0.05f && peak <= 1; }));
        QCOMPARE(owner_->duration(), toneLength_);
        QCOMPARE(fakes_.creations.size(), 1u);
        QCOMPARE(fakes_.observed.back(), (AudioTranscriptPlaybackState{0, toneLength_, false, true}));

        QSignalSpy positions(owner_.get(), &AudioTranscriptPlaybackOwner::currentTimeChanged);
        // Playback is observed by polling: the owner sleeps 0.1 s, then reads the player's time
        // and reports it. Setting the fake's time has no effect until the sleep is ended.
        owner_->play();
        QVERIFY(owner_->isPlaying());
        QCOMPARE(player().playCalls, 1);
        player().time = 0.5;
        QCOMPARE(fakes_.wake(), 0.1);
        QCOMPARE(owner_->currentTime(), 0.5);
        QVERIFY(positions.count() > 0);
        QCOMPARE(fakes_.observed.back(), (AudioTranscriptPlaybackState{0.5, toneLength_, true, true}));

        player().time = 0.7;
        owner_->play(); // toggles to pause
        QVERIFY(!owner_->isPlaying());
        QVERIFY(!player().playing);
        // The pause reads the position from the player itself. 0.7 arrives without another poll,
        // where the last one had seen 0.5.
        QCOMPARE(owner_->currentTime(), 0.7);
        QVERIFY(!owner_->hasProgressTask());
    }

    // For the folder and the pipe the waveform is fake and valid, so the refusal must come from
    // the owner's own check. The link and the missing file go through the real decoder.
    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("decodes"); // through the real decoder, else a fake waveform
        QTest::newRow("symbolic link to audio") << QStringLiteral("link") << true;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
        QTest::newRow("named pipe") << QStringLiteral("fifo") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << true;
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, decodes);
        if (decodes) {
            fakes_.decoder = DecodeGate();
            // Opened before the request, so the decode runs straight through.
            fakes_.decoder->open();
            fakes_.immediatePlayerDuration = toneLength_;
        }
        const QString path = dir_.filePath(kind + QStringLiteral(".wav"));
        // A kind without a branch here, "missing", leaves the path empty. For the pipe the fake
        // waveform also keeps the test from hanging, since opening a pipe for reading waits for a
        // writer.
        if (kind == u"link")
            QVERIFY(QFile::link(tone_.toLocalFile(), path));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QUrl url = QUrl::fromLocalFile(path);
        prepare(url);
        QTRY_COMPARE(owner_->loadState(), LoadState::failed);
        // The refusal comes before a player is asked for, and the address of the failed request is
        // still remembered.
        QVERIFY(fakes_.creations.empty());
        QVERIFY(!owner_->isAvailable());
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QCOMPARE(owner_->requestedURL(), std::optional<QUrl>(url));
    }

    void dropsResultsOfStaleGenerations()
    {
        fakes_.decoder = DecodeGate();
        fakes_.immediatePlayerDuration = toneLength_;

        // Cancelled while decoding: the decode's late result changes nothing.
        prepare(tone_);
        // Cancelling takes effect at once, although the worker is still held at the gate.
        owner_->cancelPreparation();
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(!owner_->hasPreparationTask());
        fakes_.decoder->open();
        // Waits for the late result to come back first. Without this, the checks below could pass
        // merely because nothing had arrived yet.
        QTRY_COMPARE(*fakes_.decoder->delivered, 1);
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QVERIFY(fakes_.creations.empty());

        // A newer request wins over the one it replaced, whichever decode ends first.
        fakes_.decoder = DecodeGate();
        const QUrl second = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("second.wav")));
        QVERIFY(QFile::copy(tone_.toLocalFile(), second.toLocalFile()));
        prepare(tone_);
        // Replaces the request above while both decodes are held. Both results come back, but only
        // the second may lead to a player.
        prepare(second);
        QCOMPARE(owner_->loadState(), LoadState::loading);
        fakes_.decoder->open();
        QTRY_COMPARE(*fakes_.decoder->delivered, 2);
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        QCOMPARE(fakes_.creations.size(), 1u);
        QCOMPARE(fakes_.creations[0]->fileURL, second);
        QCOMPARE(owner_->requestedURL(), std::optional<QUrl>(second));

        // A player that arrives after its request was cancelled is dropped unused.
        fakes_.decoder.reset();
        fakes_.immediatePlayerDuration.reset();
        fakes_.creationsIgnoreStop = true;
        prepare(audio_);
        // The count includes the player of the second request above; the new one has index 1.
        QCOMPARE(fakes_.creations.size(), 2u);
        const std::uint64_t generation = owner_->configurationGeneration();
        owner_->cancelPreparation();
        fakes_.creations[1]->result.set(fakes_.makePlayer(10));
        QCoreApplication::processEvents();
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(!owner_->isAvailable());
        QVERIFY(!player().handler);
        // Neither a handler nor a rate was set, so the owner left the late player untouched. The
        // generation rose by one for the cancellation and not again for the arrival.
        QCOMPARE(player().playerRate, 0.0f);
        QCOMPARE(owner_->configurationGeneration(), generation + 1);
    }

    // A request equal to the one under way or already available is joined instead of started
    // again: one load, one player and an unchanged generation.
    void repeatsOfARequestCostNothing()
    {
        fakes_.immediateWaveform.reset();
        prepare(audio_, Options().lasting(10.0));
        prepare(audio_, Options().lasting(10.0));
        QCOMPARE(fakes_.loads.size(), 1u);
        QCOMPARE(owner_->loadState(), LoadState::loading);
        const std::uint64_t generation = owner_->configurationGeneration();
        fakes_.loads[0]->result.set(waveformOf(10));
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        prepare(audio_, Options().lasting(10.0));
        QCOMPARE(owner_->configurationGeneration(), generation);
        QCOMPARE(fakes_.creations.size(), 1u);

        // Another transcript duration is another request.
        prepare(audio_, Options().lasting(10.1));
        QCOMPARE(fakes_.loads.size(), 2u);
        QCOMPARE(owner_->loadState(), LoadState::loading);
    }

    void prepareAsksTheCallerFirst()
    {
        loadAvailable();
        // Moves the speed to 1.25, so that the return to 1.0 further down is visible.
        owner_->cycleSpeed();
        const auto active = owner_->activePresentationIdentity();
        const std::uint64_t generation = owner_->configurationGeneration();
        const QUrl other = writeFile(QStringLiteral("other.m4a"));
        // Both requests name a new file, but one of the two checks says no. The owner has to ask
        // before it changes anything, so the earlier playback stays complete.
        prepare(other, Options().current([] { return false; }));
        prepare(other, Options().artifactCurrent([] { return false; }));
        QCOMPARE(owner_->activePresentationIdentity(), active);
        QCOMPARE(owner_->configurationGeneration(), generation);
        QCOMPARE(owner_->loadState(), LoadState::available);

        // No file: always starts over, and the caller's presentation becomes the active one.
        LocalAudioPlaybackPresentationIdentity shown = presentation(other);
        shown.fileURL.reset();
        prepare(std::nullopt, Options().presenting(shown));
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QCOMPARE(owner_->speed(), 1.0f);
        QVERIFY(!owner_->requestedURL());
        QCOMPARE(owner_->activePresentationIdentity(), std::optional(shown));
        QCOMPARE(player().stopCalls, 1);
        prepare(std::nullopt, Options().presenting(shown));
        // Two requests without a file raise the generation twice, although they are equal. The
        // shortcut for repeats does not apply to them.
        QCOMPARE(owner_->configurationGeneration(), generation + 2);
    }

    void usesTheCacheOnlyForAnIdentityOfTheFile()
    {
        fakes_.decoder = DecodeGate();
        fakes_.decoder->open();
        fakes_.immediatePlayerDuration = toneLength_;
        const auto cache = std::make_shared<ExactLocalAudioWaveformCache>();
        ExactLocalAudioWaveformIdentity identity{
            QUuid::createUuid(), QUuid::createUuid(),
            QUrl::fromLocalFile(dir_.filePath(QStringLiteral("other.wav"))), 5, QStringLiteral("ab")};
        // The identity names another file than the one requested. The preparation still succeeds,
        // but the identity is dropped and the cache is neither read nor filled, which keeps these
        // peaks from being filed under the wrong audio.
        prepare(tone_, Options().cached(cache, identity));
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        QVERIFY(!cache->cached());
        QVERIFY(!owner_->requestedWaveformIdentity());
        QCOMPARE(fakes_.loads.back()->peakCount, 240);

        owner_->cancelPreparation();
        identity.fileURL = tone_;
        prepare(tone_, Options().cached(cache, identity));
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        // Now that the identity names the requested file, the decoded waveform is stored under it.
        QVERIFY(cache->cached());
        QCOMPARE(cache->cached()->identity, identity);
        QCOMPARE(owner_->requestedWaveformIdentity(), std::optional(identity));
        QCOMPARE(owner_->waveformPeaks().size(), 240);
    }

    void checksPeaksAndDurations_data()
    {
        QTest::addColumn<int>("peakCount");
        QTest::addColumn<float>("oddPeak"); // replaces the first peak
        QTest::addColumn<double>("waveformDuration");
        QTest::addColumn<double>("transcriptDuration"); // NaN with hasTranscript false: none given
        QTest::addColumn<bool>("hasTranscript");
        QTest::addColumn<double>("playerDuration");
        QTest::addColumn<LoadState>("expected");
        const float nanPeak = std::numeric_limits<float>::quiet_NaN();
        // A table cell cannot leave the duration out, so the optional is split into a value and a
        // flag. The flag is what separates "no transcript duration" from a duration that really is
        // NaN.
        const auto row = [](const char *name, int peaks, float odd, double waveform,
                            std::optional<double> transcript, double player, LoadState expected) {
            QTest::newRow(name) << peaks << odd << waveform << transcript.value_or(notANumber)
                                << transcript.has_value() << player << expected;
        };
        row("239 peaks", 239, 0.5f, 10, {}, 10, LoadState::failed);
        row("241 peaks", 241, 0.5f, 10, {}, 10, LoadState::failed);
        // The literal rounds to the next float above 1, so the upper limit is exact. Negative zero
        // in the row below equals 0 and stays within the range.
        row("peak just above 1", 240, 1.0000001f, 10, {}, 10, LoadState::failed);
        row("negative zero peak", 240, -0.0f, 10, {}, 10, LoadState::available);
        row("NaN peak", 240, nanPeak, 10, {}, 10, LoadState::failed);
        row("waveform without length", 240, 0.5f, 0, {}, 10, LoadState::failed);
        row("transcript 0 s", 240, 0.5f, 10, 0.0, 10, LoadState::failed);
        row("transcript negative", 240, 0.5f, 10, -10.0, 10, LoadState::failed);
        row("transcript infinite", 240, 0.5f, 10, infinity, 10, LoadState::failed);
        row("transcript NaN", 240, 0.5f, 10, notANumber, 10, LoadState::failed);
        // These four rows bracket the allowance: between 0.9 and 1.1 s for a 100 s transcript,
        // between 0.24 and 0.26 s for 10 s. It grows with the length but not in proportion, as one
        // per cent of 10 s would be only 0.1 s.
        row("transcript 100 against 100.9", 240, 0.5f, 100.9, 100.0, 100.9, LoadState::available);
        row("transcript 100 against 101.1", 240, 0.5f, 101.1, 100.0, 101.1, LoadState::failed);
        row("transcript 10 against 10.24", 240, 0.5f, 10.24, 10.0, 10.24, LoadState::available);
        row("transcript 10 against 10.26", 240, 0.5f, 10.26, 10.0, 10.26, LoadState::failed);
        // The player has to agree with the waveform more closely than the transcript does: 0.19 s
        // off passes at 100 s and 0.3 s fails, while at 10 s the limit lies between 0.05 and 0.06
        // s.
        row("player 100.19 against 100", 240, 0.5f, 100, {}, 100.19, LoadState::available);
        row("player 100.3 against 100", 240, 0.5f, 100, {}, 100.3, LoadState::failed);
        row("player 10.05 against 10", 240, 0.5f, 10, {}, 10.05, LoadState::available);
        row("player 10.06 against 10", 240, 0.5f, 10, {}, 10.06, LoadState::failed);
        row("player without length", 240, 0.5f, 10, {}, 0, LoadState::failed);
        row("player length unknown", 240, 0.5f, 10, {}, notANumber, LoadState::failed);
    }

    void checksPeaksAndDurations()
    {
        QFETCH(int, peakCount);
        QFETCH(float, oddPeak);
        QFETCH(double, waveformDuration);
        QFETCH(double, transcriptDuration);
        QFETCH(bool, hasTranscript);
        QFETCH(double, playerDuration);
        QFETCH(LoadState, expected);
        LocalAudioWaveform waveform = waveformOf(waveformDuration, peakCount);
        waveform.peaks[0] = oddPeak;
        fakes_.immediateWaveform = waveform;
        fakes_.immediatePlayerDuration = playerDuration;
        prepare(audio_, Options().lasting(hasTranscript ? std::optional(transcriptDuration) : std::nullopt));
        QCOMPARE(owner_->loadState(), expected);
        const bool available = expected == LoadState::available;
        QCOMPARE(owner_->isAvailable(), available);
        QCOMPARE(owner_->waveformPeaks().size(), available ? 240 : 0);
        // The reported duration is the waveform's. For a player of 100.19 s against a waveform of
        // 100 s, it is 100.
        QCOMPARE(owner_->duration(), available ? waveformDuration : 0.0);
        QVERIFY(!owner_->isLoading());
        // Failures found in the waveform or the transcript duration end before a player exists.
        // Where one was created, it must be left without a handler.
        if (!available && !fakes_.players.empty())
            QVERIFY(!player().handler); // created, then discarded
    }

    // A cancellation or a caller that has moved on ends as interrupted; a real error in decoding
    // or in creating the player ends as failed.
    void endsEachFailureTyped_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<LoadState>("expected");
        QTest::newRow("unreadable audio") << QStringLiteral("unreadable") << LoadState::failed;
        QTest::newRow("decode cancelled") << QStringLiteral("decode cancelled") << LoadState::interrupted;
        QTest::newRow("platform refusal") << QStringLiteral("platform") << LoadState::failed;
        QTest::newRow("preparation failed") << QStringLiteral("preparation") << LoadState::failed;
        QTest::newRow("player cancelled") << QStringLiteral("player cancelled") << LoadState::interrupted;
        QTest::newRow("caller moved on while decoding")
            << QStringLiteral("stale caller") << LoadState::interrupted;
        QTest::newRow("artifact replaced while creating the player")
            << QStringLiteral("stale artifact") << LoadState::interrupted;
    }

    void endsEachFailureTyped()
    {
        QFETCH(QString, failure);
        QFETCH(LoadState, expected);
        bool current = true;
        bool artifactCurrent = true;
        // Both steps are held open, so the test can change the answers of the checks while one of
        // them is pending.
        fakes_.immediateWaveform.reset();
        fakes_.immediatePlayerDuration.reset();
        prepare(audio_, Options().current([&current] { return current; }).artifactCurrent([&artifactCurrent] {
            return artifactCurrent;
        }));

        LocalAudioWaveformResult waveform = waveformOf(10);
        if (failure == u"unreadable")
            waveform = std::unexpected(LocalAudioWaveformError::unreadable);
        else if (failure == u"decode cancelled")
            waveform = std::unexpected(cancelled);
        else if (failure == u"stale caller")
            current = false;
        fakes_.loads[0]->result.set(waveform);
        QCoreApplication::processEvents();

        std::optional<AudioTranscriptPlayerFailure> playerFailure;
        if (failure == u"platform")
            playerFailure = PlatformAudioPlayerError{1, QStringLiteral("no decoder")};
        else if (failure == u"preparation")
            playerFailure = SystemAudioTranscriptPlayerError::preparationFailed;
        else if (failure == u"player cancelled")
            playerFailure = cancelled;
        // Changed after the load has passed and before the player is delivered, so only a check
        // after the creation can notice it.
        if (failure == u"stale artifact")
            artifactCurrent = false;
        // A request that ended at the waveform has created nothing, so there may be no entry to
        // complete.
        if (!fakes_.creations.empty()) {
            fakes_.creations[0]->result.set(playerFailure
                                                ? AudioTranscriptPlayerResult(std::unexpected(*playerFailure))
                                                : fakes_.makePlayer(10));
        }
        QTRY_COMPARE(owner_->loadState(), expected);
        QVERIFY(!owner_->isLoading());
        QVERIFY(!owner_->isAvailable());
        QVERIFY(owner_->waveformPeaks().isEmpty());
        QVERIFY(!owner_->hasPreparationTask());
        QCOMPARE(owner_->requestedURL(), std::optional<QUrl>(audio_));

        // The request is kept, but the same request made again starts over.
        current = true;
        artifactCurrent = true;
        fakes_.immediateWaveform = waveformOf(10);
        fakes_.immediatePlayerDuration = 10;
        prepare(audio_, Options().current([&current] { return current; }).artifactCurrent([&artifactCurrent] {
            return artifactCurrent;
        }));
        QCOMPARE(owner_->loadState(), LoadState::available);
        // A second load proves that an ended request is not treated as a repeat, unlike one that
        // is loading or available.
        QCOMPARE(fakes_.loads.size(), 2u);
    }

    // The end counts from one millisecond before it: 9.9995 is 0.0005 s short of 10 and starts
    // over, 9.998 is 0.002 s short and plays on from there.
    void playRestartsOnlyAtTheEnd_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("expected");
        QTest::newRow("half a millisecond before the end") << 9.9995 << 0.0;
        QTest::newRow("at the end") << 10.0 << 0.0;
        QTest::newRow("two milliseconds before the end") << 9.998 << 9.998;
    }

    void playRestartsOnlyAtTheEnd()
    {
        QFETCH(double, from);
        QFETCH(double, expected);
        playFrom(from);
        QCOMPARE(owner_->currentTime(), expected);
        QCOMPARE(player().time, expected);
    }

    void playTogglesOnlyAnAvailablePlayer()
    {
        owner_->play();
        QVERIFY(!owner_->isPlaying());
        QVERIFY(fakes_.observed.empty());

        loadAvailable();
        // The fake now declines to start. The owner has to go by that answer: it does not count as
        // playing, starts no polling and reports no new state.
        player().startsPlaying = false;
        const std::size_t observed = fakes_.observed.size();
        owner_->play();
        QVERIFY(!owner_->isPlaying());
        QVERIFY(fakes_.sleeps.empty());
        QVERIFY(!owner_->hasProgressTask());
        QCOMPARE(fakes_.observed.size(), observed);

        player().startsPlaying = true;
        owner_->play();
        QVERIFY(owner_->isPlaying());
        player().time = 4;
        owner_->play();
        QVERIFY(!owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 4.0);
        QCOMPARE(fakes_.observed.back(), (AudioTranscriptPlaybackState{4, 10, false, true}));
    }

    void cyclesThroughTheSpeedSteps_data()
    {
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("expected");
        QTest::newRow("1.0") << 1.0f << 1.25f;
        QTest::newRow("1.25") << 1.25f << 1.5f;
        QTest::newRow("1.5") << 1.5f << 2.0f;
        QTest::newRow("2.0 wraps") << 2.0f << 1.0f;
        // A value between the steps moves on to 1.25 and joins the cycle there.
        QTest::newRow("1.1 is no step") << 1.1f << 1.25f;
    }

    void cyclesThroughTheSpeedSteps()
    {
        QFETCH(float, from);
        QFETCH(float, expected);
        QCOMPARE(AudioTranscriptPlaybackOwner::nextSpeed(from), expected);
    }

    void speedFollowsThePlayerUntilTheNextRequest()
    {
        owner_->cycleSpeed(); // without a player
        QCOMPARE(owner_->speed(), 1.25f);
        // A new request sets the speed back to 1.0, so the 1.25 chosen without a player does not
        // carry over.
        loadAvailable();
        QCOMPARE(owner_->speed(), 1.0f);
        owner_->cycleSpeed();
        owner_->cycleSpeed();
        QCOMPARE(player().playerRate, 1.5f);
        owner_->play();
        owner_->seek(3);
        owner_->pause();
        QCOMPARE(owner_->speed(), 1.5f);
        QCOMPARE(player().playerRate, 1.5f);

        prepare(writeFile(QStringLiteral("next.m4a")));
        QCOMPARE(owner_->loadState(), LoadState::available);
        QCOMPARE(owner_->speed(), 1.0f);
        // The fake starts at rate 0, so 1.0 shows that the owner set the rate on the new player.
        QCOMPARE(player().playerRate, 1.0f);
    }

    // Loaded rows start from 7 s, which a refused target leaves in place. Without a player the
    // duration is 0, so 5 becomes 0, but the seek is still accepted and counted.
    void seekClampsIntoTheFile_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("counted");
        QTest::newRow("before the start") << true << -5.0 << 0.0 << true;
        QTest::newRow("inside") << true << 3.5 << 3.5 << true;
        QTest::newRow("beyond the end") << true << 500.0 << 10.0 << true;
        QTest::newRow("infinite") << true << infinity << 7.0 << false;
        QTest::newRow("NaN") << true << notANumber << 7.0 << false;
        QTest::newRow("without a player") << false << 5.0 << 0.0 << true;
    }

    void seekClampsIntoTheFile()
    {
        QFETCH(bool, loaded);
        QFETCH(double, target);
        QFETCH(double, expected);
        QFETCH(bool, counted);
        if (loaded) {
            loadAvailable();
            owner_->seek(7);
        }
        // Read after the seek to 7, so that only the seek under test is counted.
        const std::uint64_t revision = owner_->playbackPolicy().timelineEditRevision;
        owner_->seek(target);
        QCOMPARE(owner_->currentTime(), expected);
        QCOMPARE(owner_->playbackPolicy().timelineEditRevision, revision + (counted ? 1 : 0));
        if (loaded)
            QCOMPARE(player().time, expected);
    }

    // A stop is judged by the last position seen while playing, since the player may report 0
    // afterwards. Close to the end it counts as finished, and how close depends on the speed:
    // between two polls 0.1 s apart, a player at rate 2 covers 0.2 s of audio, so 0.15 s before
    // the end is still the end, while at rate 1 it is not.
    void settlesAStopAfterItsGracePeriod_data()
    {
        QTest::addColumn<int>("speedSteps"); // cycles from 1.0: 3 gives 2.0
        QTest::addColumn<double>("lastPlaying");
        QTest::addColumn<double>("stoppedAt");
        QTest::addColumn<bool>("resumes");
        QTest::addColumn<double>("soughtDuringGrace"); // NaN: no seek
        QTest::addColumn<double>("expectedPosition");
        QTest::addColumn<bool>("expectedPlaying");
        QTest::newRow("stopped 50 ms before the end")
            << 0 << 9.95 << 0.0 << false << notANumber << 10.0 << false;
        QTest::newRow("stopped 150 ms before the end at rate 2")
            << 3 << 9.85 << 0.0 << false << notANumber << 10.0 << false;
        QTest::newRow("stopped 150 ms before the end at rate 1")
            << 0 << 9.85 << 0.0 << false << notANumber << 9.85 << false;
        QTest::newRow("reached the end") << 0 << 9.5 << 10.0 << false << notANumber << 10.0 << false;
        QTest::newRow("stopped midway") << 0 << 5.0 << 5.0 << false << notANumber << 5.0 << false;
        QTest::newRow("sought during the grace") << 0 << 5.0 << 5.0 << false << 3.0 << 3.0 << false;
        QTest::newRow("resumed during the grace") << 0 << 5.0 << 5.2 << true << notANumber << 5.2 << true;
    }

    void settlesAStopAfterItsGracePeriod()
    {
        QFETCH(int, speedSteps);
        QFETCH(double, lastPlaying);
        QFETCH(double, stoppedAt);
        QFETCH(bool, resumes);
        QFETCH(double, soughtDuringGrace);
        QFETCH(double, expectedPosition);
        QFETCH(bool, expectedPlaying);

        loadAvailable();
        for (int step = 0; step < speedSteps; ++step)
            owner_->cycleSpeed();
        owner_->play();
        player().time = lastPlaying;
        // The first poll sees the player running and records the last playing position. The
        // second, below, sees the stop and starts the grace sleep of 0.25 s.
        QCOMPARE(fakes_.wake(), 0.1);
        player().playing = false;
        player().time = stoppedAt;
        QCOMPARE(fakes_.wake(), 0.1); // the stop is seen
        QVERIFY(owner_->playbackPolicy().graceSnapshot);
        // The seek raises the revision, so the snapshot taken at the stop is outdated and the
        // sought position stands.
        if (!std::isnan(soughtDuringGrace))
            owner_->seek(soughtDuringGrace);
        player().playing = resumes;
        QCOMPARE(fakes_.wake(), 0.25);
        QCOMPARE(owner_->isPlaying(), expectedPlaying);
        QCOMPARE(owner_->currentTime(), expectedPosition);
        QCOMPARE(owner_->hasProgressTask(), expectedPlaying);
        // A settled stop also moves the player to the position shown, so that the two agree. A
        // player that resumed is polled every 0.1 s again.
        if (!expectedPlaying)
            QCOMPARE(player().time, expectedPosition);
        else
            QCOMPARE(fakes_.sleeps.back().first, 0.1);
    }

    void finishCallbacksOnlyOfTheCurrentPlayback()
    {
        loadAvailable();
        owner_->play();
        player().playing = false;
        player().time = 10;
        // Calls the finish handler by hand, as a player would at its end. The owner goes to the
        // full duration and stops polling without waiting for a grace period.
        player().handler(true);
        QVERIFY(!owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 10.0);
        QVERIFY(!owner_->hasProgressTask());

        // After a pause.
        owner_->seek(2);
        owner_->play();
        owner_->pause();
        player().handler(true);
        QCOMPARE(owner_->currentTime(), 2.0);

        // From a player of an older request.
        const auto oldHandler = player().handler;
        owner_->cancelPreparation();
        QVERIFY(!player().handler);
        QCOMPARE(player().stopCalls, 1);
        loadAvailable();
        owner_->play();
        // A newer playback is running by now. Had the old handler been heeded, it would have ended
        // that playback and moved it to 10.
        oldHandler(true);
        QVERIFY(owner_->isPlaying());
        QCOMPARE(owner_->currentTime(), 0.0);
    }

    void reconcilesItsPresentation()
    {
        fakes_.immediateWaveform.reset();
        prepare(audio_);
        // The same presentation leaves the request alone, both while it is loading and once it is
        // available.
        owner_->reconcilePresentation(presentation(audio_));
        QCOMPARE(owner_->loadState(), LoadState::loading);
        fakes_.loads[0]->result.set(waveformOf(10));
        QTRY_COMPARE(owner_->loadState(), LoadState::available);
        owner_->reconcilePresentation(presentation(audio_));
        QCOMPARE(owner_->loadState(), LoadState::available);

        LocalAudioPlaybackPresentationIdentity otherFile = presentation(writeFile(QStringLiteral("b.m4a")));
        // No presentation at all, the same file without authority, and another file: each of them
        // ends the playback and clears the request.
        const std::optional<LocalAudioPlaybackPresentationIdentity> mismatches[] = {
            std::nullopt, presentation(audio_, false), otherFile};
        for (const auto &identity : mismatches) {
            fakes_.immediateWaveform = waveformOf(10);
            loadAvailable();
            owner_->reconcilePresentation(identity);
            QCOMPARE(owner_->loadState(), LoadState::idle);
            QVERIFY(!owner_->activePresentationIdentity());
            QVERIFY(!owner_->requestedURL());
        }
        // While idle there is nothing to keep.
        const std::uint64_t generation = owner_->configurationGeneration();
        owner_->reconcilePresentation(presentation(audio_));
        // Reconciling while idle still counts as a cancellation and raises the generation, even
        // though the file is one that was presented before.
        QCOMPARE(owner_->configurationGeneration(), generation + 1);
    }

    void endsOnlyTheActivePresentation()
    {
        owner_->endPresentation(presentation(audio_));
        QCOMPARE(owner_->configurationGeneration(), 0u);

        loadAvailable();
        LocalAudioPlaybackPresentationIdentity other = presentation(audio_);
        // Differs from the active presentation in this one flag, which is enough to leave the
        // playback untouched.
        other.isPresented = false;
        owner_->endPresentation(other);
        QCOMPARE(owner_->loadState(), LoadState::available);
        // Built anew and not the object passed to prepare: presentations are matched by value.
        owner_->endPresentation(presentation(audio_));
        QCOMPARE(owner_->loadState(), LoadState::idle);
        QVERIFY(!owner_->activePresentationIdentity());
    }
};

TAVLIN_TEST(AudioTranscriptPlaybackOwnerTest)

} // namespace audio_transcript_playback_owner_test

#include "AudioTranscriptPlaybackOwnerTest.moc"
