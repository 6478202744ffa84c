#pragma once

#include <QObject>
#include <QStringList>

namespace tavlin::test {

// Records every warning that QML or its JavaScript engine prints, so a test can fail on it.
// Qt Test installs its own message handler per run, so the guard is installed on top of it
// for each test function and passes every message on.
class QmlWarningGuard
{
public:
    static void install();
    static void uninstall();
    static QStringList take(); // the warnings since the last take()
};

// Base of tests that load QML: any QML warning printed during a test function fails it.
// A subclass with an init() or cleanup() of its own calls the base one from it.
class QmlTestCase : public QObject
{
    Q_OBJECT
protected Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace tavlin::test
