/*
 * Drives the waveform cache with a scripted loader to check when it starts, shares, replaces,
 * stops and drops decodes. A request is launched as a task that fills a shared outcome slot when
 * it ends, while the loader records each decode the cache starts and the test finishes it by
 * setting a one-shot result. Outcomes that depend on a resumed coroutine are polled with
 * QTRY_VERIFY. Decode counts and cache state are read right after a request is made, which relies
 * on the launched task running to its first suspension at once.
 */
#include "engine/ExactLocalAudioWaveformCache.h"

#include "core/OneShot.h"
#include "core/TaskLauncher.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace exact_local_audio_waveform_cache_test {

using namespace tavlin;

namespace {

using Peaks = std::vector<float>;
using Outcome = std::shared_ptr<std::optional<LocalAudioWaveformResult>>;

const QUuid projectP = QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
const QUuid projectQ = QUuid::fromString(QStringLiteral("{22222222-2222-2222-2222-222222222222}"));
const QUuid fileF = QUuid::fromString(QStringLiteral("{33333333-3333-3333-3333-333333333333}"));
const QUuid fileG = QUuid::fromString(QStringLiteral("{44444444-4444-4444-4444-444444444444}"));

// The defaults describe one file, so a test names just the fields that differ. The path is built
// from the file id, so another file id also changes the URL.
ExactLocalAudioWaveformIdentity identity(QUuid project = projectP, QUuid file = fileF, qint64 size = 1000,
                                         QString sha = QStringLiteral("ab12"))
{
    return {project, file,
            QUrl::fromLocalFile(QStringLiteral("/audio/") + file.toString(QUuid::WithoutBraces)), size, sha};
}

// Peaks climb from 1/count to 1: ramp(4) holds 0.25, 0.5, 0.75 and 1. They stay within 0 to 1 and
// the duration is positive, so the cache accepts the result when the count is right. Ramps of
// different counts never compare equal, which exposes a waveform of the wrong size.
LocalAudioWaveform ramp(qint64 count)
{
    LocalAudioWaveform waveform{Peaks(std::size_t(count)), 42.5};
    for (qint64 index = 0; index < count; ++index)
        waveform.peaks[std::size_t(index)] = float(index + 1) / float(count);
    return waveform;
}

// Takes a LocalAudioWaveformError or `cancelled`, since both convert to the failure type.
LocalAudioWaveformResult failure(LocalAudioWaveformFailure error)
{
    return std::unexpected(error);
}

// A loader whose decodes end when the test says; a stop ends one with `Cancelled` unless the
// decode ignores stops.
struct FakeLoader
{
    struct Call
    {
        QUrl fileURL;
        qint64 peakCount = 0;
        std::stop_token stop;
        OneShot<LocalAudioWaveformResult> result;
    };

    // Shared, so the copies captured by loader() append to the same list the test inspects. Each
    // call is held by its own pointer, so a reference from call() stays valid when the vector
    // grows.
    std::shared_ptr<std::vector<std::shared_ptr<Call>>> calls =
        std::make_shared<std::vector<std::shared_ptr<Call>>>();
    // Copied when loader() runs, so it must be set before the request is made.
    bool ignoresStop = false;

    // Static and taking its arguments by value, so the coroutine frame keeps the call alive while
    // suspended and does not depend on the FakeLoader object.
    static QCoro::Task<LocalAudioWaveformResult> load(std::shared_ptr<Call> call, bool ignoresStop)
    {
        // Lives in the coroutine frame, so the callback stays registered for as long as the decode
        // is pending and is removed when it ends.
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        if (!ignoresStop)
            onStop.emplace(call->stop, [call] { call->result.set(failure(cancelled)); });
        co_return co_await call->result.wait();
    }

    LocalAudioWaveformLoader loader() const
    {
        return
            [calls = calls, ignoresStop = ignoresStop](QUrl fileURL, qint64 peakCount, std::stop_token stop) {
                auto call = std::make_shared<Call>();
                call->fileURL = std::move(fileURL);
                call->peakCount = peakCount;
                call->stop = std::move(stop);
                // Recorded before load starts, so the test can find the call while the decode is
                // still suspended.
                calls->push_back(call);
                return load(call, ignoresStop);
            };
    }

    std::size_t count() const { return calls->size(); }
    Call &call(std::size_t index) const { return *calls->at(index); }
};

QCoro::Task<void> request(ExactLocalAudioWaveformCache *cache, ExactLocalAudioWaveformIdentity identity,
                          qint64 peakCount, LocalAudioWaveformLoader loader, Outcome outcome)
{
    LocalAudioWaveformResult result =
        co_await cache->waveform(std::move(identity), peakCount, std::move(loader));
    outcome->emplace(std::move(result));
}

// Starts a request; its outcome is filled in when it ends.
Outcome ask(ExactLocalAudioWaveformCache &cache, const ExactLocalAudioWaveformIdentity &identity,
            qint64 peakCount, const FakeLoader &fake)
{
    auto outcome = std::make_shared<std::optional<LocalAudioWaveformResult>>();
    // The lambda is a plain function that calls the coroutine, so its captures are copied into the
    // frame of request and do not depend on how long the lambda lives.
    launchTask("waveformRequest",
               [cache = &cache, identity, peakCount, loader = fake.loader(), outcome](std::stop_token) {
                   return request(cache, identity, peakCount, loader, outcome);
               });
    return outcome;
}

// False while the request is still running and also when it succeeded, so it can be polled with
// QTRY_VERIFY. The first dereference reaches the optional, the second the result inside it.
bool failedWith(const Outcome &outcome, LocalAudioWaveformFailure expected)
{
    return outcome->has_value() && !**outcome && (**outcome).error() == expected;
}

} // namespace

class ExactLocalAudioWaveformCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharesOneDecodeUpTo256Peaks()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome materials = ask(cache, identity(), 256, fake);
        // Fewer peaks than the running decode will give, so this request joins it and later gets
        // the 256 peaks downsampled to 240.
        const Outcome transcript = ask(cache, identity(), 240, fake);
        QCOMPARE(fake.count(), std::size_t(1));
        QCOMPARE(fake.call(0).peakCount, qint64(256));
        QCOMPARE(fake.call(0).fileURL, identity().fileURL);
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(materials->has_value() && transcript->has_value());
        QCOMPARE(**materials, ramp(256));
        QCOMPARE(**transcript, ramp(256).downsampled(240));
        QVERIFY(!cache.inFlight());
        QCOMPARE(cache.cached()->waveform, ramp(256));

        // The cached 256 peaks cover 100, so the outcome is already filled when ask returns and
        // the loader is not called.
        const Outcome later = ask(cache, identity(), 100, fake);
        QVERIFY(later->has_value()); // served at once
        QCOMPARE(**later, ramp(256).downsampled(100));
        QCOMPARE(fake.count(), std::size_t(1));
    }

    void smallerRequestStartsA256PeakDecodeThatLargerOnesJoin()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome first = ask(cache, identity(), 240, fake);
        const Outcome second = ask(cache, identity(), 256, fake);
        QCOMPARE(fake.count(), std::size_t(1));
        // The request was for 240, but the decode is raised to 256. That is why the second request
        // can join instead of starting its own.
        QCOMPARE(fake.call(0).peakCount, qint64(256));
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(first->has_value() && second->has_value());
        QCOMPARE((**first)->peaks.size(), std::size_t(240));
        QCOMPARE(**second, ramp(256));
    }

    void moreThanTheTargetReplacesTheDecode()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome small = ask(cache, identity(), 256, fake);
        // 300 exceeds what the running 256-peak decode can give. The cache stops it and starts a
        // larger one, and the smaller request ends as cancelled rather than waiting for the
        // replacement.
        const Outcome large = ask(cache, identity(), 300, fake);
        QCOMPARE(fake.count(), std::size_t(2));
        QVERIFY(fake.call(0).stop.stop_requested());
        QCOMPARE(fake.call(1).peakCount, qint64(300));
        QTRY_VERIFY(failedWith(small, cancelled));
        fake.call(1).result.set(ramp(300));
        QTRY_VERIFY(large->has_value());
        QCOMPARE(**large, ramp(300));
    }

    void anotherFileCancelsTheDecodeAndDropsTheCachedWaveform()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome first = ask(cache, identity(), 256, fake);
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(first->has_value());
        QVERIFY(cache.cached());

        const Outcome other = ask(cache, identity(projectP, fileG), 256, fake);
        // The old waveform goes as soon as another file is requested, not when that file's decode
        // finishes.
        QVERIFY(!cache.cached());
        // Going back finds nothing cached, so a third decode starts and the second, for the other
        // file, is stopped.
        const Outcome back = ask(cache, identity(), 256, fake);
        QCOMPARE(fake.count(), std::size_t(3));
        QVERIFY(fake.call(1).stop.stop_requested());
        QTRY_VERIFY(failedWith(other, cancelled));
        QVERIFY(!back->has_value());
    }

    void changedFileIsANewIdentity_data()
    {
        QTest::addColumn<ExactLocalAudioWaveformIdentity>("changed");
        // Differs from the default "ab12" in letter case alone, so fingerprints must be compared
        // exactly.
        QTest::newRow("fingerprint") << identity(projectP, fileF, 1000, QStringLiteral("AB12"));
        QTest::newRow("size") << identity(projectP, fileF, 1001);
        QTest::newRow("project") << identity(projectQ, fileF);
    }
    void changedFileIsANewIdentity()
    {
        QFETCH(ExactLocalAudioWaveformIdentity, changed);
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome first = ask(cache, identity(), 256, fake);
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(first->has_value());
        const Outcome second = ask(cache, changed, 256, fake);
        QCOMPARE(fake.count(), std::size_t(2));
        QVERIFY(!second->has_value());
        QVERIFY(!cache.cached());
    }

    void failedDecodeStaysUntilEvicted()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome first = ask(cache, identity(), 256, fake);
        fake.call(0).result.set(failure(LocalAudioWaveformError::unreadable));
        QTRY_VERIFY(first->has_value());
        QVERIFY(failedWith(first, LocalAudioWaveformError::unreadable));
        // A decode that failed stays in the in-flight slot. Later requests for the same file get
        // its error without another read, until an eviction clears the slot.
        QVERIFY(cache.inFlight());

        const Outcome again = ask(cache, identity(), 240, fake);
        QTRY_VERIFY(failedWith(again, LocalAudioWaveformError::unreadable));
        QCOMPARE(fake.count(), std::size_t(1)); // not read again

        cache.evict(projectP, std::nullopt);
        QVERIFY(!cache.inFlight());
        const Outcome afterEviction = ask(cache, identity(), 256, fake);
        QCOMPARE(fake.count(), std::size_t(2));
        fake.call(1).result.set(ramp(256));
        QTRY_VERIFY(afterEviction->has_value());
        QCOMPARE(**afterEviction, ramp(256));
    }

    void invalidResultIsNotCached_data()
    {
        QTest::addColumn<LocalAudioWaveform>("result");
        QTest::newRow("255 peaks for 256") << ramp(255);
        LocalAudioWaveform loud = ramp(256);
        loud.peaks[7] = 1.5f;
        QTest::newRow("a peak above 1") << loud;
        LocalAudioWaveform timeless = ramp(256);
        timeless.duration = 0;
        QTest::newRow("no duration") << timeless;
    }
    void invalidResultIsNotCached()
    {
        QFETCH(LocalAudioWaveform, result);
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        // A waveform of the same file with too few peaks stays until a valid result replaces it.
        const Outcome few = ask(cache, identity(), 16, fake);
        // The request for 16 peaks also started a 256-peak decode, so 256 peaks are what gets
        // cached here.
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(few->has_value());
        // 300 is more than the cached 256, so a second decode runs while the cached waveform stays
        // in place.
        const Outcome many = ask(cache, identity(), 300, fake);
        // The 255-peak row is turned into 299, one short of this request. The other rows hold 256
        // peaks and so miss the count here too; the direct request further down, for 256, is where
        // the peak and duration rules stand alone.
        fake.call(1).result.set(result.peaks.size() == 255 ? ramp(299) : result);
        QTRY_VERIFY(failedWith(many, LocalAudioWaveformError::invalidRequest));
        // Unlike a decode that reports an error, one that delivers an invalid waveform leaves the
        // slot free, so the file can be decoded again.
        QVERIFY(!cache.inFlight());
        QCOMPARE(cache.cached()->waveform, ramp(256));
        // And with the decode's own count of 256.
        cache.evict(std::nullopt, std::nullopt);
        const Outcome direct = ask(cache, identity(), 256, fake);
        fake.call(2).result.set(result);
        QTRY_VERIFY(failedWith(direct, LocalAudioWaveformError::invalidRequest));
        QVERIFY(!cache.cached() && !cache.inFlight());
    }

    void refusesInvalidRequests()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        ExactLocalAudioWaveformIdentity remote = identity();
        remote.fileURL = QUrl(QStringLiteral("https://example.com/a.m4a"));
        // No polling: the refusal is already in the outcome when ask returns, and the loader is
        // never reached.
        QVERIFY(failedWith(ask(cache, identity(), 0, fake), LocalAudioWaveformError::invalidRequest));
        QVERIFY(failedWith(ask(cache, remote, 256, fake), LocalAudioWaveformError::invalidRequest));
        QCOMPARE(fake.count(), std::size_t(0));
    }

    void resultOfAnEvictedDecodeIsDiscarded()
    {
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        // Keeps the decode pending after the stop, so that a valid result can still arrive once
        // its entry has been evicted.
        fake.ignoresStop = true;
        const Outcome evicted = ask(cache, identity(), 256, fake);
        cache.evict(projectP, fileF);
        QVERIFY(fake.call(0).stop.stop_requested());
        fake.call(0).result.set(ramp(256));
        // The late waveform is well formed, yet the request ends as cancelled and nothing enters
        // the cache.
        QTRY_VERIFY(failedWith(evicted, cancelled));
        QVERIFY(!cache.cached());
    }

    // A 256-peak waveform cached and a 300-peak decode of the same file running.
    void dropsWhatDoesNotBelong_data()
    {
        QTest::addColumn<bool>("retain");
        QTest::addColumn<std::optional<QUuid>>("project");
        QTest::addColumn<std::optional<QUuid>>("file");
        QTest::addColumn<bool>("kept");
        // An empty id widens the match: a project without a file covers all its files. With both
        // empty, evict drops everything, whereas retainOnly has nothing to keep and so drops
        // everything as well.
        const std::optional<QUuid> none;
        const std::optional<QUuid> p = projectP, q = projectQ, f = fileF, g = fileG;
        QTest::newRow("evict: same file") << false << p << f << false;
        QTest::newRow("evict: the project") << false << p << none << false;
        QTest::newRow("evict: other file of the project") << false << p << g << true;
        QTest::newRow("evict: other project") << false << q << none << true;
        QTest::newRow("evict: everything") << false << none << none << false;
        QTest::newRow("retain: same file") << true << p << f << true;
        QTest::newRow("retain: the project") << true << p << none << true;
        QTest::newRow("retain: other file of the project") << true << p << g << false;
        QTest::newRow("retain: other project") << true << q << none << false;
        QTest::newRow("retain: nothing") << true << none << none << false;
    }
    void dropsWhatDoesNotBelong()
    {
        QFETCH(bool, retain);
        QFETCH(std::optional<QUuid>, project);
        QFETCH(std::optional<QUuid>, file);
        QFETCH(bool, kept);
        ExactLocalAudioWaveformCache cache;
        FakeLoader fake;
        const Outcome first = ask(cache, identity(), 256, fake);
        fake.call(0).result.set(ramp(256));
        QTRY_VERIFY(first->has_value());
        // Asking for more than the cached 256 peaks gives a cached waveform and a running decode
        // of one identity, which must be kept or dropped together.
        const Outcome running = ask(cache, identity(), 300, fake);
        QVERIFY(cache.cached() && cache.inFlight());

        if (retain)
            cache.retainOnly(project, file);
        else
            cache.evict(project, file);
        QCOMPARE(bool(cache.cached()), kept);
        QCOMPARE(bool(cache.inFlight()), kept);
        // The decode is stopped exactly when its entry is dropped; a kept one must go on
        // undisturbed.
        QCOMPARE(fake.call(1).stop.stop_requested(), !kept);
        // A dropped decode ends through its stop callback, while a kept one would wait forever
        // unless the test supplies the result.
        if (!kept)
            QTRY_VERIFY(failedWith(running, cancelled));
        else
            fake.call(1).result.set(ramp(300));
        QTRY_VERIFY(running->has_value());
    }
};

TAVLIN_TEST(ExactLocalAudioWaveformCacheTest)

} // namespace exact_local_audio_waveform_cache_test

#include "ExactLocalAudioWaveformCacheTest.moc"
