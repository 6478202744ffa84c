/*
 * Checks the playback policy as a plain value: a test puts it in a known state, hands it one event
 * such as a player sample, a seek, a pause or a reset, and compares the fields that result. Data
 * tables set each input beside the position expected after it. The rules that recur are that
 * positions are clamped into the duration, that a NaN time does not become the position, and that
 * an accepted seek raises the revision by which a stop is recognised as outdated. The last two
 * tests cover the regular-file check and the identity under which audio is presented.
 */
#include "engine/AudioPlaybackTransitionPolicy.h"

#include "engine/LocalAudioPlaybackPresentationIdentity.h"
#include "engine/PlaybackNumbers.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace audio_playback_transition_policy_test {

using namespace tavlin;

using Stop = AudioPlaybackTransitionPolicy::Stop;

namespace {

// NaN is unequal even to itself, so a column that uses it for "none" has to be read with
// std::isnan and not with a comparison.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
// Smallest positive double, and also the step between neighbouring doubles next to zero. 4 *
// denormal is therefore exactly four steps above 0.
constexpr double denormal = std::numeric_limits<double>::denorm_min();
constexpr double largest = std::numeric_limits<double>::max();

// A policy in the middle of playback, with neither a last playing position nor a grace snapshot
// set here. Starting at revision 3 lets a test tell a kept revision (3) from a raised one (4) and
// an older one (2).
AudioPlaybackTransitionPolicy playing(double time, double duration = 60)
{
    AudioPlaybackTransitionPolicy policy;
    policy.currentTime = time;
    policy.duration = duration;
    policy.isPlaying = true;
    policy.timelineEditRevision = 3;
    return policy;
}

} // namespace

// QTest runs each private slot as a test. A slot named with the suffix _data fills a table first,
// and its partner then runs once per row, so every run has to build its own policy. Q_OBJECT
// inside a .cpp file is the reason for including the .moc at the end.
class AudioPlaybackTransitionPolicyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two finite values match when they differ by no more than the tolerance or by no more than
    // four units in the last place. The second allowance explains the rows that match at tolerance
    // 0 although the values differ.
    void comparesApproximately_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<bool>("expected");
        QTest::newRow("within") << 59.9995 << 60.0 << 0.001 << true;
        QTest::newRow("at the tolerance") << 60.0 << 60.05 << 0.05 << true;
        QTest::newRow("beyond") << 59.99 << 60.0 << 0.001 << false;
        QTest::newRow("zero tolerance, equal") << 1.5 << 1.5 << 0.0 << true;
        QTest::newRow("NaN") << notANumber << notANumber << 1.0 << false;
        QTest::newRow("NaN tolerance") << 1.0 << 1.0 << notANumber << false;
        QTest::newRow("infinities") << infinity << infinity << 1.0 << false;
        QTest::newRow("half the tolerance") << 1.0 << 1.0005 << 0.001 << true;
        QTest::newRow("twice the tolerance") << 1.0 << 1.002 << 0.001 << false;
        QTest::newRow("NaN to itself") << notANumber << notANumber << infinity << false;
        QTest::newRow("infinite first value") << infinity << 1.0 << infinity << false;
        QTest::newRow("infinite second value") << 1.0 << infinity << 1.0 << false;
        QTest::newRow("infinite tolerance") << 1.0 << 1e300 << infinity << true;
        // 1e17 has a unit in the last place of 16.
        QTest::newRow("four units") << 1e17 << 1e17 + 64 << 0.0 << true;
        QTest::newRow("five units") << 1e17 << 1e17 + 80 << 0.0 << false;
        QTest::newRow("four subnormal units") << 0.0 << 4 * denormal << 0.0 << true;
        QTest::newRow("five subnormal units") << 0.0 << 5 * denormal << 0.0 << false;
        // A unit taken as the gap up to the next double would be infinite here, and four such
        // units would accept any finite partner. The row pins that 0 is still refused.
        QTest::newRow("largest finite value") << largest << 0.0 << 0.0 << false;
    }

    void comparesApproximately()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, tolerance);
        QFETCH(bool, expected);
        QCOMPARE(AudioPlaybackTransitionPolicy::isApproximatelyEqual(a, b, tolerance), expected);
    }

    // Each row begins at 1 s of 60 s, so an expected time of 1 means that the sample left the
    // position alone.
    void classifiesPlayerSamples_data()
    {
        QTest::addColumn<bool>("policyPlays");
        QTest::addColumn<bool>("playerPlays");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("expected");
        QTest::addColumn<double>("expectedTime");
        QTest::addColumn<double>("expectedSnapshot"); // NaN: none
        QTest::newRow("not playing") << false << true << 5.0 << 60.0 << int(Stop::notPlaying) << 1.0
                                     << notANumber;
        QTest::newRow("plays on") << true << true << 5.0 << 60.0 << int(Stop::stillPlaying) << 5.0
                                  << notANumber;
        QTest::newRow("time not finite")
            << true << true << notANumber << 60.0 << int(Stop::stillPlaying) << 0.0 << notANumber;
        // The end is judged by the duration in the sample, the clamping by the policy's own. A
        // sampled duration of 0 gives no end to reach, so 70 s counts as still playing, yet the
        // position stops at the policy's 60.
        QTest::newRow("duration unknown")
            << true << true << 70.0 << 0.0 << int(Stop::stillPlaying) << 60.0 << notANumber;
        QTest::newRow("at the end while playing")
            << true << true << 59.9995 << 60.0 << int(Stop::stopped) << 59.9995 << 59.9995;
        // With no playing sample seen before, the snapshot falls back to the policy's current 1 s.
        // The 30 s reported by the stopped player is not used.
        QTest::newRow("player stopped") << true << false << 30.0 << 60.0 << int(Stop::stopped) << 1.0 << 1.0;
        QTest::newRow("NaN duration")
            << true << true << 70.0 << notANumber << int(Stop::stillPlaying) << 60.0 << notANumber;
        // The position is clamped to 60, but the snapshot keeps the raw 61 the player reported.
        QTest::newRow("beyond the end") << true << true << 61.0 << 60.0 << int(Stop::stopped) << 60.0 << 61.0;
    }

    void classifiesPlayerSamples()
    {
        QFETCH(bool, policyPlays);
        QFETCH(bool, playerPlays);
        QFETCH(double, time);
        QFETCH(double, duration);
        QFETCH(int, expected);
        QFETCH(double, expectedTime);
        QFETCH(double, expectedSnapshot);
        AudioPlaybackTransitionPolicy policy = playing(1);
        policy.isPlaying = policyPlays;
        QCOMPARE(int(policy.classifyStop(playerPlays, time, duration)), expected);
        QCOMPARE(policy.currentTime, expectedTime);
        if (std::isnan(expectedSnapshot)) {
            QVERIFY(!policy.graceSnapshot);
        } else {
            QVERIFY(policy.graceSnapshot);
            QCOMPARE(policy.graceSnapshot->stoppedPosition, expectedSnapshot);
            QCOMPARE(policy.graceSnapshot->timelineEditRevision, 3u);
        }
    }

    // Follows one policy through several samples. A stopped player may report 0, so the snapshot
    // has to come from the last sample that was playing: 42 is recorded, survives a sample without
    // a time, and becomes the stopped position.
    void snapshotsTheLastPlayingPosition()
    {
        AudioPlaybackTransitionPolicy policy = playing(0);
        QCOMPARE(policy.classifyStop(true, 42, 60), Stop::stillPlaying);
        QCOMPARE(policy.lastPlayingPosition.value_or(-1), 42.0);
        // A sample without a time moves to 0 but keeps the last playing position.
        QCOMPARE(policy.classifyStop(true, notANumber, 60), Stop::stillPlaying);
        QCOMPARE(policy.currentTime, 0.0);
        QCOMPARE(policy.lastPlayingPosition.value_or(-1), 42.0);
        QCOMPARE(policy.classifyStop(false, 0, 60), Stop::stopped);
        QCOMPARE(policy.graceSnapshot->stoppedPosition, 42.0);
        QCOMPARE(policy.currentTime, 0.0);
        // Stop::stopped is only a report. The policy still counts as playing until pause or reset
        // settles it, which leaves room for a grace period.
        QVERIFY(policy.isPlaying);

        // A policy that is not playing ignores the player altogether.
        AudioPlaybackTransitionPolicy idle = policy;
        idle.isPlaying = false;
        const AudioPlaybackTransitionPolicy before = idle;
        // At 59.9995 of 60 a playing policy would report a stop. The idle one also keeps its old
        // snapshot, since the whole value is compared below.
        QCOMPARE(idle.classifyStop(true, 59.9995, 60), Stop::notPlaying);
        QCOMPARE(idle, before);
    }

    // Seeks start from 20 s, which is what a refused target leaves behind. A NaN or negative
    // duration acts as 0, so the target 30 lands on 0, while an infinite duration sets no upper
    // bound and 30 stays 30.
    void seeksWithinTheDuration_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("expected");
        QTest::newRow("beyond the end") << 60.0 << 75.0 << true << 60.0;
        QTest::newRow("before the start") << 60.0 << -3.0 << true << 0.0;
        QTest::newRow("within") << 60.0 << 12.5 << true << 12.5;
        QTest::newRow("NaN target") << 60.0 << notANumber << false << 20.0;
        QTest::newRow("infinite target") << 60.0 << infinity << false << 20.0;
        QTest::newRow("NaN duration") << notANumber << 30.0 << true << 0.0;
        QTest::newRow("negative duration") << -5.0 << 30.0 << true << 0.0;
        QTest::newRow("infinite duration") << infinity << 30.0 << true << 30.0;
    }

    void seeksWithinTheDuration()
    {
        QFETCH(double, duration);
        QFETCH(double, target);
        QFETCH(bool, accepted);
        QFETCH(double, expected);
        AudioPlaybackTransitionPolicy policy = playing(20, duration);
        QCOMPARE(policy.seek(target), accepted);
        QCOMPARE(policy.currentTime, expected);
        // The revision counts accepted seeks, clamped ones included. A refused seek must not raise
        // it, or a pending stop would wrongly look outdated.
        QCOMPARE(policy.timelineEditRevision, accepted ? 4u : 3u);
        QVERIFY(policy.isPlaying);
    }

    // The end is reached within one millisecond: 59.9995 is 0.0005 s short of 60 and counts, 59.99
    // is 0.01 s short and does not. A NaN duration acts as 0, so position 0 is already its end.
    void startsOverOnlyFromTheEnd_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("expected");
        QTest::newRow("within the last millisecond") << 59.9995 << 60.0 << true;
        QTest::newRow("at the end") << 60.0 << 60.0 << true;
        QTest::newRow("before it") << 59.99 << 60.0 << false;
        QTest::newRow("NaN duration") << 0.0 << notANumber << true;
        QTest::newRow("empty media") << 0.0 << 0.0 << true;
    }

    void startsOverOnlyFromTheEnd()
    {
        QFETCH(double, time);
        QFETCH(double, duration);
        QFETCH(bool, expected);
        AudioPlaybackTransitionPolicy policy = playing(time, duration);
        policy.isPlaying = false;
        QCOMPARE(policy.isAtEnd(), expected);
    }

    // The revision column is the one noted when the stop was seen. If it differs from the policy's
    // 3, a seek came in between and the current 20 s stands; otherwise the stop position is
    // clamped into the duration, with NaN giving 0. A finished playback goes to the full 60 s.
    void resetsToTheResolvedPosition_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<quint64>("revision");
        QTest::addColumn<double>("stopPosition");
        QTest::addColumn<double>("expected");
        QTest::newRow("finished") << true << quint64(3) << 12.0 << 60.0;
        QTest::newRow("sought since the stop") << false << quint64(2) << 12.0 << 20.0;
        QTest::newRow("stopped") << false << quint64(3) << 12.0 << 12.0;
        QTest::newRow("stopped beyond the end") << false << quint64(3) << 75.0 << 60.0;
        QTest::newRow("stopped at no time") << false << quint64(3) << notANumber << 0.0;
    }

    void resetsToTheResolvedPosition()
    {
        QFETCH(bool, finished);
        QFETCH(quint64, revision);
        QFETCH(double, stopPosition);
        QFETCH(double, expected);
        AudioPlaybackTransitionPolicy policy = playing(20);
        policy.lastPlayingPosition = 19;
        // The 19 here and in the last playing position must not show up in any result, because
        // reset goes by the position it is handed.
        policy.graceSnapshot = AudioPlaybackTransitionPolicy::GraceSnapshot{19, 2};
        QCOMPARE(policy.reset(finished, revision, stopPosition), expected);
        AudioPlaybackTransitionPolicy stopped = playing(expected);
        stopped.isPlaying = false;
        // Comparing whole values shows that reset also clears the last playing position and the
        // snapshot, ends playback and leaves the revision at 3.
        QCOMPARE(policy, stopped);
    }

    // The flag says whether the given position counts. With it, 80 is clamped to 60; without it,
    // the policy stays at its own 20. Pausing leaves the revision unchanged, since it is no seek.
    void pausesAtThePlayersPosition()
    {
        AudioPlaybackTransitionPolicy policy = playing(20);
        policy.pause(true, 80);
        QCOMPARE(policy.currentTime, 60.0);
        QVERIFY(!policy.isPlaying);
        policy = playing(20);
        policy.pause(false, 80);
        QCOMPARE(policy.currentTime, 20.0);
        policy = playing(20);
        policy.lastPlayingPosition = 19;
        policy.graceSnapshot = AudioPlaybackTransitionPolicy::GraceSnapshot{19, 3};
        policy.pause(true, notANumber);
        AudioPlaybackTransitionPolicy paused = playing(0);
        paused.isPlaying = false;
        QCOMPARE(policy, paused);
        // Even the policy's own position is clamped again on pause: with an unknown duration, 20
        // becomes 0.
        policy = playing(20, notANumber);
        policy.pause(false, 5);
        QCOMPARE(policy.currentTime, 0.0);
    }

    void testsForARegularFileThatIsNoLink()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.m4a"));
        QFile created(file);
        QVERIFY(created.open(QIODevice::WriteOnly));
        created.close();
        const QString link = dir.filePath(QStringLiteral("link.m4a"));
        // The link leads to a file that passes, so a check that followed links would accept it. It
        // has to look at the entry itself.
        QVERIFY(QFile::link(file, link));
        QVERIFY(isRegularNonSymlinkFileURL(QUrl::fromLocalFile(file)));
        QVERIFY(!isRegularNonSymlinkFileURL(QUrl::fromLocalFile(link)));
        QVERIFY(!isRegularNonSymlinkFileURL(QUrl::fromLocalFile(dir.path())));
        QVERIFY(!isRegularNonSymlinkFileURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")))));
        QVERIFY(!isRegularNonSymlinkFileURL(QUrl(QStringLiteral("https://example.com/a.m4a"))));
        QVERIFY(!isRegularNonSymlinkFileURL(QUrl()));
    }

    void comparesPresentationIdentities()
    {
        using Identity = LocalAudioPlaybackPresentationIdentity;
        const Identity empty;
        QCOMPARE(empty, Identity());
        QCOMPARE(qHash(empty), qHash(Identity()));
        Identity shown{Identity::Surface::materials,
                       QUuid::createUuid(),
                       QUuid::createUuid(),
                       QUrl::fromLocalFile(QStringLiteral("/a.m4a")),
                       true,
                       true};
        Identity hidden = shown;
        hidden.isPresented = false;
        QVERIFY(shown != hidden);
        // Equal identities must have equal hashes, but unequal ones may share a hash. This goes
        // further than a hash table needs and shows that the flag takes part in the hash.
        QVERIFY(qHash(shown) != qHash(hidden));
        Identity transcript = shown;
        transcript.surface = Identity::Surface::transcript;
        QVERIFY(shown != transcript);
        // An empty optional and a present null value differ.
        Identity nullProject = empty;
        nullProject.projectID = QUuid();
        QVERIFY(nullProject != empty);
        QVERIFY(qHash(nullProject) != qHash(empty));
    }
};

TAVLIN_TEST(AudioPlaybackTransitionPolicyTest)

} // namespace audio_playback_transition_policy_test

#include "AudioPlaybackTransitionPolicyTest.moc"
