/*
 * Runs a background thread that notices when test steps stop beginning and ending, and writes a
 * report of where the process stands. Step objects call begin() and end() on the shared watch from
 * road(), which move a timestamp and keep a short history of steps under m_mutex. The thread in
 * watch() wakes regularly, compares that timestamp with the allowed time, and on a stall joins
 * report() with the output of the stack source. By default that source is threadStacks(), which
 * reads /proc and then runs gdb against this very process.
 */
#include "RoadStallWatch.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

// The steps a report lists before the current one.
constexpr std::size_t remembered = 8;

// Any chrono duration that converts to the clock's own fits here, so a bound of 1500 ms prints as
// "1.5 s".
std::string seconds(std::chrono::steady_clock::duration span)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(span).count());
    return text;
}

// Gives "function(tag)" for a data-driven row, the bare function name without a tag, and an empty
// string when no test function is running.
std::string currentRow()
{
    const char *function = QTest::currentTestFunction();
    if (!function)
        return {};
    std::string row = function;
    if (const char *tag = QTest::currentDataTag())
        row += std::string("(") + tag + ")";
    return row;
}

// What the kernel says of each thread: its name, state and what it waits in.
std::string kernelThreadStates()
{
    std::string states;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread may end between the listing and this read; its file then fails to open and the
        // field is left empty.
        const auto read = [&](const QString &name) {
            QFile file(tasks.filePath(task + u'/' + name));
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : std::string();
        };
        std::string state;
        for (const QByteArray &line : QByteArray::fromStdString(read(u"status"_s)).split('\n'))
            if (line.startsWith("State:"))
                state = line.mid(6).trimmed().toStdString();
        states += "  thread " + task.toStdString() + " \"" + read(u"comm"_s) + "\": " + state +
                  ", waits in " + read(u"wchan"_s) + "\n";
    }
    return states;
}

// gdb's backtrace of every thread, read from its output; empty when gdb cannot be run.
std::string gdbStacks()
{
    int output[2];
    // Close-on-exec keeps the raw pipe ends out of gdb; the copies made by adddup2 below do not
    // inherit the flag and stay open as its output.
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    // Where the kernel only lets a process trace its descendants, gdb needs this process's leave.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    const char *argv[] = {"gdb",
                          "-nx",
                          "-batch",
                          "-iex",
                          "set debuginfod enabled off",
                          "-p",
                          pid.c_str(),
                          "-ex",
                          "thread apply all bt",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "gdb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading, or the loop below would never see end of
    // file.
    close(output[1]);
    std::string stacks;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
            stacks.append(buffer, std::size_t(got));
        // Reaped only after the output has ended, so no zombie is left behind.
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(output[0]);
    // Withdraws the leave to trace given above.
    prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    return stacks;
}

} // namespace

std::string threadStacks()
{
    std::string stacks = kernelThreadStates();
    const std::string traced = gdbStacks();
    stacks += traced.empty() ? std::string("  (no stacks: gdb could not be run)\n") : traced;
    return stacks;
}

// m_thread is declared last, so the thread starts once every member it uses exists, and on
// destruction it is stopped and joined before any of them goes.
RoadStallWatch::RoadStallWatch(std::chrono::milliseconds after, Sink sink, Stacks stacks)
    : m_after(after), m_sink(std::move(sink)), m_stacks(stacks ? std::move(stacks) : Stacks(threadStacks)),
      m_moved(Clock::now()), m_thread([this](std::stop_token stop) { watch(stop); })
{
}

RoadStallWatch::~RoadStallWatch() = default;

RoadStallWatch *RoadStallWatch::road()
{
    // Built on first use and kept for the process, so later changes to the variable have no
    // effect. Unset or non-numeric text gives 120 seconds; zero or a negative number gives null.
    static const std::unique_ptr<RoadStallWatch> watch = [] {
        bool ok = false;
        const int after = qEnvironmentVariableIntValue("TAVLIN_ROAD_STALL_SECONDS", &ok);
        const int secondsAfter = ok ? after : 120;
        return secondsAfter > 0 ? std::make_unique<RoadStallWatch>(std::chrono::seconds(secondsAfter))
                                : nullptr;
    }();
    return watch.get();
}

void RoadStallWatch::begin(const QString &what, std::chrono::milliseconds bound)
{
    // Taken on the caller's thread and before locking, so the watch thread never has to ask QTest
    // for it.
    std::string row = currentRow();
    const std::lock_guard lock(m_mutex);
    m_moved = Clock::now();
    m_reported = false;
    // With the new step the history holds at most nine entries: the current one and the eight
    // remembered.
    m_steps.push_back({what.toStdString(), std::move(row), m_moved, {}, bound, true});
    if (m_steps.size() > remembered + 1)
        m_steps.pop_front();
}

void RoadStallWatch::end()
{
    const std::lock_guard lock(m_mutex);
    // Ending a step counts as movement too, so the time between steps is measured from here.
    m_moved = Clock::now();
    m_reported = false;
    // The innermost open step ends.
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
        if (step->open) {
            step->open = false;
            step->ended = m_moved;
            break;
        }
}

void RoadStallWatch::watch(std::stop_token stop)
{
    // Held throughout the loop except while stacks are gathered and the report is written; the
    // wait releases it as well.
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        // Waking often keeps the report close to its time whatever the steps' bounds.
        m_wake.wait_for(lock, stop, std::min<std::chrono::milliseconds>(m_after, std::chrono::seconds(1)),
                        [] { return false; });
        if (stop.stop_requested() || m_reported)
            continue;
        // Open steps extend the limit by the largest bound among them, not by the sum: with 120 s
        // after and open bounds of 10 s and 30 s, a stall is reported at 150 s.
        std::chrono::milliseconds allowed = m_after;
        for (const Entry &step : m_steps)
            if (step.open)
                allowed = std::max(allowed, m_after + step.bound);
        const Clock::time_point now = Clock::now();
        if (now - m_moved < allowed)
            continue;
        // Set before unlocking, so that a begin() or end() arriving while the report is written
        // can clear it again and the next stall is still reported.
        m_reported = true;
        std::string text = report(now);
        // Gathering stacks can take long, and the sink is foreign code; neither may hold up
        // begin() and end() on the test's thread.
        lock.unlock();
        text += m_stacks();
        if (m_sink)
            m_sink(text);
        else
            std::fprintf(stderr, "%s", text.c_str());
        std::fflush(stderr);
        lock.lock();
    }
}

// Reads m_steps and m_moved, so the caller must hold m_mutex. The last open entry is the innermost
// step and becomes the current one; enclosing steps are listed below it as "still open".
std::string RoadStallWatch::report(Clock::time_point now) const
{
    std::string text = "road stall: nothing has moved for " + seconds(now - m_moved) + "\n";
    const Entry *current = nullptr;
    for (const Entry &step : m_steps)
        if (step.open)
            current = &step;
    if (current)
        text += "  on the step that fails with \"" + current->what + "\" in " + current->row + ", begun " +
                seconds(now - current->begun) + " ago, bound " + seconds(current->bound) + "\n";
    else
        text += "  between steps\n";
    text += "  the steps before:\n";
    for (const Entry &step : m_steps) {
        if (&step == current)
            continue;
        text += "    " + step.row + ": \"" + step.what + "\" " +
                (step.open ? "still open"
                           : "took " + seconds(step.ended - step.begun) + ", ended " +
                                 seconds(now - step.ended) + " ago") +
                "\n";
    }
    text += "  threads:\n";
    return text;
}

RoadStallWatch::Step::Step(const QString &what, std::chrono::milliseconds bound)
{
    if (RoadStallWatch *watch = road())
        watch->begin(what, bound);
}

// end() is not told which step it closes and takes the latest open one, so nested Step objects
// must be destroyed in reverse order of creation, as scopes do.
RoadStallWatch::Step::~Step()
{
    if (RoadStallWatch *watch = road())
        watch->end();
}

} // namespace tavlin::test
