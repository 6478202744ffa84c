/*
 * Feeds scripted progress samples to the remaining-time estimator and checks both what it reports
 * and which sample it keeps for the next measurement. Outcomes are turned into short texts, so a
 * whole run compares as one string list. Estimates come from the speed between the stored sample
 * and the new one, rounded up to coarse steps that a second table checks alone.
 */
#include "engine/LocalAudioMixdownETAEstimator.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace local_audio_mixdown_eta_estimator_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Outcome = LocalAudioMixdownETAEstimator::Outcome;

const ArtifactRef run = ArtifactRef::artifact(u"mixdown/7d4c5f0e-2b1a-4c3d-9e8f-0a1b2c3d4e5f"_s);
const ArtifactRef otherRun = ArtifactRef::artifact(u"mixdown/8d4c5f0e-2b1a-4c3d-9e8f-0a1b2c3d4e5f"_s);
constexpr quint64 generation = 7;

// One progress event: the run it names, the generation the caller runs, progress, clock time.
struct Sample
{
    ArtifactRef artifact = run;
    // The qualified name reaches the namespace constant, which the member of the same name would
    // otherwise hide.
    quint64 generation = local_audio_mixdown_eta_estimator_test::generation;
    double progress = 0;
    double now = 0;
};

Sample at(double progress, double now)
{
    return {run, generation, progress, now};
}

// The outcome as text: "-" no change, "none" no estimate, else the seconds.
QString described(Outcome outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::noChange:
        return u"-"_s;
    case Outcome::Kind::noEstimate:
        return u"none"_s;
    case Outcome::Kind::estimate:
        return QString::number(outcome.seconds);
    }
    return {};
}

// Both fields must match a sample for it to count; a default-constructed estimator ignores
// updates.
LocalAudioMixdownETAEstimator armed()
{
    LocalAudioMixdownETAEstimator estimator;
    estimator.artifact = run;
    estimator.generation = generation;
    return estimator;
}

} // namespace

} // namespace local_audio_mixdown_eta_estimator_test
// The macro specializes a Qt template and so has to stand at global scope, which is why the
// namespace closes above and reopens below.
Q_DECLARE_METATYPE(local_audio_mixdown_eta_estimator_test::Sample)

namespace local_audio_mixdown_eta_estimator_test {

class LocalAudioMixdownETAEstimatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void estimatesFromProgress_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::addColumn<QList<Sample>>("samples");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<double>("storedProgress");
        QTest::addColumn<double>("storedTime");
        // The second sample comes 0.3 s after the first, under the 0.5 s minimum. The third is
        // measured from the first: 0.2 in 1 s leaves 0.7, or 3.5 s, shown as 5.
        QTest::newRow("too close, then measured against the older sample")
            << QList<Sample>{at(0.1, 10.0), at(0.2, 10.3), at(0.3, 11.0)}
            << QStringList{u"none"_s, u"none"_s, u"5"_s} << 0.3 << 11.0;
        // 0.1 in 1 s leaves 0.4, so 4 s becomes 5. Then 0.01 per second leaves 39 s and 38 s, both
        // shown as 40; measuring from the first sample would give far less.
        QTest::newRow("latest stretch only")
            << QList<Sample>{at(0.5, 100), at(0.6, 101), at(0.61, 102), at(0.62, 103)}
            << QStringList{u"none"_s, u"5"_s, u"40"_s, u"40"_s} << 0.62 << 103.0;
        QTest::newRow("no advance keeps the stored sample")
            << QList<Sample>{at(0.4, 1), at(0.4, 2), at(0.3, 3)}
            << QStringList{u"none"_s, u"none"_s, u"none"_s} << 0.4 << 1.0;
        // The finishing sample is still stored, though it yields no estimate.
        QTest::newRow("finished gives none")
            << QList<Sample>{at(0.9, 1), at(1.0, 2)} << QStringList{u"none"_s, u"none"_s} << 1.0 << 2.0;
        // 0.00001 in 10 s would need about 999,990 s more, far over the 86,400 s of a day.
        QTest::newRow("slower than a day gives none") << QList<Sample>{at(0.0, 0), at(0.00001, 10)}
                                                      << QStringList{u"none"_s, u"none"_s} << 0.00001 << 10.0;
        // The last sample is earlier than the rejected ones, yet it is measured from 0.2 at time
        // 0: 0.4 in 4 s leaves 4 s, shown as 5.
        QTest::newRow("out-of-range progress leaves the sample")
            << QList<Sample>{at(0.2, 0), at(1.5, 5), at(-0.1, 6), at(nan, 7), at(0.3, infinity), at(0.6, 4)}
            << QStringList{u"none"_s, u"none"_s, u"none"_s, u"none"_s, u"none"_s, u"5"_s} << 0.6 << 4.0;
        // A sample that does not match reports no change, which differs from reporting that there
        // is no estimate.
        QTest::newRow("other run or generation: untouched")
            << QList<Sample>{at(0.2, 0), {otherRun, generation, 0.5, 5}, {run, generation + 1, 0.5, 5}}
            << QStringList{u"none"_s, u"-"_s, u"-"_s} << 0.2 << 0.0;
    }

    void estimatesFromProgress()
    {
        QFETCH(QList<Sample>, samples);
        QFETCH(QStringList, outcomes);
        QFETCH(double, storedProgress);
        QFETCH(double, storedTime);
        LocalAudioMixdownETAEstimator estimator = armed();
        QStringList seen;
        for (const Sample &sample : samples)
            seen.append(
                described(estimator.update(sample.artifact, sample.generation, sample.progress, sample.now)));
        QCOMPARE(seen, outcomes);
        QCOMPARE(estimator.previousProgress, std::optional<double>(storedProgress));
        QCOMPARE(estimator.previousTime, std::optional<double>(storedTime));
    }

    void disarmedChangesNothing()
    {
        LocalAudioMixdownETAEstimator estimator;
        const LocalAudioMixdownETAEstimator before = estimator;
        QCOMPARE(estimator.update(run, generation, 0.5, 1), Outcome::noChange());
        // Comparing the whole estimator shows that the ignored sample was not stored either.
        QCOMPARE(estimator, before);
        QCOMPARE(estimator.minimumSampleInterval, 0.5);
    }

    void roundsUpToCoarseSteps_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<qint64>("shown");
        // Values already on a step stay put, as 60 and 600 do, while anything past one goes up:
        // 5.2 to 10, 60.5 to 90, 601 to 660. Even 0.4 shows 5, not 0.
        const std::pair<double, qint64> table[] = {{0.4, 5},   {5, 5},     {5.2, 10},
                                                   {59, 60},   {60, 60},   {60.5, 90},
                                                   {600, 600}, {601, 660}, {86400, 86400}};
        for (const auto &[remaining, shown] : table)
            QTest::addRow("%g s", remaining) << remaining << shown;
    }

    void roundsUpToCoarseSteps()
    {
        QFETCH(double, remaining);
        QFETCH(qint64, shown);
        QCOMPARE(LocalAudioMixdownETAEstimator::roundedRemainingSeconds(remaining), shown);
    }
};

TAVLIN_TEST(LocalAudioMixdownETAEstimatorTest)

} // namespace local_audio_mixdown_eta_estimator_test

#include "LocalAudioMixdownETAEstimatorTest.moc"
