// Entry point of every test executable: runs one registered class (named as the first
// argument, as CTest does) or all of them.
#include "support/OffscreenScreen.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tavlin::test {

static std::map<std::string, TestFactory> &registry()
{
    static std::map<std::string, TestFactory> tests;
    return tests;
}

bool registerTest(const char *name, TestFactory factory)
{
    registry().emplace(name, std::move(factory));
    return true;
}

} // namespace tavlin::test

int main(int argc, char **argv)
{
    using namespace tavlin::test;
    // Test mode keeps the application's folders under the home folder's ".qttest". CTest runs
    // test processes side by side, so each gets a home of its own: one test's stored session,
    // projects and clean-up never reach another's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavlin-test-home-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a home folder for the test: %s\n", qPrintable(home.errorString()));
        return 2;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    // Qt Test's bound on one test function (QTEST_FUNCTION_TIMEOUT, five minutes where unset), as
    // many times longer as the run's time scale says.
    const int functionBound = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(scaledMs(functionBound > 0 ? functionBound : 300'000)));
    QStandardPaths::setTestModeEnabled(true);
    useDesktopSizedOffscreenScreen(home.path());
#if defined(TAVLIN_TEST_APP_KIND_widgets)
    QApplication app(argc, argv);
#elif defined(TAVLIN_TEST_APP_KIND_gui)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif

    std::vector<std::string> selected;
    std::vector<char *> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (registry().contains(argv[i]))
            selected.emplace_back(argv[i]);
        else
            args.push_back(argv[i]);
    }
    if (selected.empty()) {
        for (const auto &entry : registry())
            selected.push_back(entry.first);
    }
    int failures = 0;
    for (const auto &name : selected) {
        auto object = registry().at(name)();
        failures += QTest::qExec(object.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}
