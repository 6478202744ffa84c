// The road's stall watch: a main thread held past a step's bound leaves a report naming the step
// and showing where each thread is, once per stall; a road that moves leaves none.
#include "RoadStallWatch.h"
#include "support/TestRegistry.h"

#include <QStandardPaths>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace road_stall_watch_test {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using tavlin::test::RoadStallWatch;

namespace {

// The reports a watch gave, and a way to hold the main thread until one more arrives.
struct Reports
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> texts;

    RoadStallWatch::Sink sink()
    {
        return [this](const std::string &text) {
            const std::lock_guard lock(mutex);
            texts.push_back(text);
            arrived.notify_all();
        };
    }

    std::size_t count()
    {
        const std::lock_guard lock(mutex);
        return texts.size();
    }

    std::string last()
    {
        const std::lock_guard lock(mutex);
        return texts.empty() ? std::string() : texts.back();
    }
};

// Blocks the main thread, as a hung call does, until the watch has reported beyond `seen` or the
// time is up; a frame of its own name in the stacks shows where it stood.
[[gnu::noinline]] bool holdTheMainThread(Reports &reports, std::size_t seen)
{
    std::unique_lock lock(reports.mutex);
    return reports.arrived.wait_for(lock, tavlin::test::scaled(30s), [&] { return reports.texts.size() > seen; });
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class RoadStallWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHeldStepIsReportedOnceWithWhereEachThreadStands()
    {
        Reports reports;
        RoadStallWatch watch(200ms, reports.sink());
        watch.begin(u"the panel did not close"_s, 100ms);
        QVERIFY2(holdTheMainThread(reports, 0), "no report of a step held past its bound");
        const std::string report = reports.last();
        QVERIFY2(contains(report, "the panel did not close"), report.c_str());
        QVERIFY2(contains(report, "aHeldStepIsReportedOnceWithWhereEachThreadStands"), report.c_str());
        // The kernel's view of the threads is always there; the stacks wherever gdb is.
        QVERIFY2(contains(report, "waits in"), report.c_str());
        if (!QStandardPaths::findExecutable(u"gdb"_s).isEmpty())
            QVERIFY2(contains(report, "holdTheMainThread"), report.c_str());

        // Still held: no second report of the same stall.
        QTest::qSleep(700);
        QCOMPARE(reports.count(), std::size_t(1));
    }

    void aRoadBetweenStepsIsReportedAndEachNewStallAgain()
    {
        Reports reports;
        RoadStallWatch watch(200ms, reports.sink(), [] { return std::string("  (the stacks)\n"); });
        watch.begin(u"the window did not end"_s, 50ms);
        watch.end();
        QVERIFY2(holdTheMainThread(reports, 0), "no report of a road where no step began");
        QVERIFY2(contains(reports.last(), "between steps"), reports.last().c_str());

        // The road moves on and stands again: a report of the new stall, the earlier step listed.
        watch.begin(u"the export did not finish"_s, 0ms);
        QVERIFY2(holdTheMainThread(reports, 1), "no report of the second stall");
        const std::string second = reports.last();
        QVERIFY2(contains(second, "on the step that fails with \"the export did not finish\""),
                 second.c_str());
        QVERIFY2(contains(second, "\"the window did not end\" took"), second.c_str());
        watch.end();
    }

    void aRoadThatMovesOrWaitsWithinItsBoundIsNotReported()
    {
        Reports reports;
        RoadStallWatch watch(300ms, reports.sink(), [] { return std::string("  (the stacks)\n"); });
        // Steps that begin and end, each soon after the last.
        for (int step = 0; step < 16; ++step) {
            watch.begin(u"a short step"_s, 0ms);
            QTest::qSleep(25);
            watch.end();
            QTest::qSleep(25);
        }
        // One step that takes long, within its bound.
        watch.begin(u"the mixdown did not finish"_s, 2s);
        QTest::qSleep(1200);
        watch.end();
        QCOMPARE(reports.count(), std::size_t(0));
    }
};

TAVLIN_TEST(RoadStallWatchTest)

} // namespace road_stall_watch_test

#include "RoadStallWatchTest.moc"
