#pragma once

// The one place for the bounds tests place on time to catch a hang. Every such bound is a
// multiple of how long the wait takes on an idle machine, multiplied by the run's time scale:
// TAVLIN_TEST_TIME_SCALE, a number of at least 1 (1 where unset), which scripts/test sets from the
// machine's cores and load. A slow or busy machine then waits longer before it calls a test hung,
// and no test passes or fails by the machine's speed.
//
// Every test program reads this header first (tests/CMakeLists.txt), so Qt Test's own waits
// scale without a word from the test: the QTRY_* macros, their timeouts given or the default, and
// QTest::qWaitFor, qWaitForWindowExposed and qWaitForWindowActive, the bound given or the default.
// A wait of another kind (a process, a socket, a signal spy, a loop of its own) takes its bound
// through scaledMs() or scaled().

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tavlin::test {

// The run's time scale: TAVLIN_TEST_TIME_SCALE, or 1 where it is unset; a value that is not a
// number of at least 1 is reported and taken as 1.
inline double timeScale()
{
    static const double scale = [] {
        const char *text = std::getenv("TAVLIN_TEST_TIME_SCALE");
        if (text == nullptr || *text == '\0')
            return 1.0;
        char *end = nullptr;
        const double value = std::strtod(text, &end);
        if (end == text || *end != '\0' || !std::isfinite(value) || value < 1) {
            std::fprintf(stderr, "TAVLIN_TEST_TIME_SCALE=%s is not a number of at least 1; the scale is 1\n", text);
            return 1.0;
        }
        return value;
    }();
    return scale;
}

// A bound of the given milliseconds on an idle machine, for this run.
inline int scaledMs(qint64 ms)
{
    return int(std::clamp<double>(std::ceil(double(ms) * timeScale()), 0, INT_MAX));
}

// A bound of the given duration on an idle machine, for this run.
template <typename Rep, typename Period>
std::chrono::milliseconds scaled(std::chrono::duration<Rep, Period> bound)
{
    return std::chrono::milliseconds(scaledMs(std::chrono::ceil<std::chrono::milliseconds>(bound).count()));
}

// What must return promptly (a stop, a cancel, a refusal) returns within this: many times what it
// takes on an idle machine, for this run.
inline std::chrono::milliseconds promptBound()
{
    return scaled(std::chrono::seconds(5));
}

// How long an operation lasts that a test stops or outraces: twelve times promptBound(), so that an
// end that waited for the operation cannot pass for a prompt one on any machine.
inline std::chrono::milliseconds outlastsPrompt()
{
    return promptBound() * 12;
}

} // namespace tavlin::test

// Qt Test's waits with their bounds scaled, under the names Qt gives them (redefined below).
namespace QTest {

template <typename Functor>
[[nodiscard]] bool qWaitForScaled(Functor predicate, int timeout = 5000)
{
    return qWaitFor(std::move(predicate), ::tavlin::test::scaledMs(timeout));
}

#ifdef QT_GUI_LIB
// For a QWindow, and a QWidget where the program has widgets.
template <typename Window>
[[nodiscard]] bool qWaitForWindowExposedScaled(Window *window, int timeout = 5000)
{
    return qWaitForWindowExposed(window, ::tavlin::test::scaledMs(timeout));
}

template <typename Window>
[[nodiscard]] bool qWaitForWindowActiveScaled(Window *window, int timeout = 5000)
{
    return qWaitForWindowActive(window, ::tavlin::test::scaledMs(timeout));
}
#endif

} // namespace QTest

#define qWaitFor qWaitForScaled
#ifdef QT_GUI_LIB
#define qWaitForWindowExposed qWaitForWindowExposedScaled
#define qWaitForWindowActive qWaitForWindowActiveScaled
#endif

// Every QTRY_* macro waits through QTRY_IMPL: here it waits the scaled bound. Qt's own steps are
// kept (a seventh of a short bound, 50 ms otherwise) and so is its report of a bound that was
// nearly long enough.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_timeoutValue = ::tavlin::test::scaledMs(timeout); \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
