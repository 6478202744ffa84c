#pragma once

#include "support/TestTime.h"

#include <QFile>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace tavlin::test {

// Ends the test process when the main thread is stuck in what it guards: past the time bound (its
// length on an idle machine, times the run's time scale), or once the process has grown by more than
// the memory bound since the guard began (a loop that makes items without end would otherwise take
// the machine's memory long before any time-out). A test that would hang fails at once with the
// guard's message instead. Leaving the scope disarms it.
class HangWatchdog
{
public:
    HangWatchdog(std::string what, std::chrono::milliseconds timeBound, qint64 memoryBoundBytes = 768ll << 20)
        : m_what(std::move(what)), m_startBytes(residentBytes()),
          m_thread([this, timeBound, memoryBoundBytes] {
              const auto deadline = std::chrono::steady_clock::now() + scaled(timeBound);
              std::unique_lock lock(m_mutex);
              while (!m_disarmed) {
                  if (std::chrono::steady_clock::now() >= deadline)
                      fail("still running after the time bound");
                  if (residentBytes() - m_startBytes > memoryBoundBytes)
                      fail("grew past the memory bound");
                  m_wake.wait_for(lock, std::chrono::milliseconds(50));
              }
          })
    {
    }
    HangWatchdog(const HangWatchdog &) = delete;
    HangWatchdog &operator=(const HangWatchdog &) = delete;
    ~HangWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_disarmed = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // The process's resident memory now; 0 where it cannot be read.
    static qint64 residentBytes()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
    }

private:
    [[noreturn]] void fail(const char *why) const
    {
        std::fprintf(stderr, "FAIL! %s: the main thread %s (a loop that never returns to the event loop)\n",
                     m_what.c_str(), why);
        std::fflush(stderr);
        std::_Exit(3);
    }

    std::string m_what;
    qint64 m_startBytes = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_disarmed = false;
    std::thread m_thread;
};

} // namespace tavlin::test
