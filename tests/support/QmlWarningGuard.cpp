/*
 * Sits in front of the message handler in place while a test function runs, keeps the text of
 * warnings and worse that come from QML, and passes each message on. QmlTestCase::init() empties
 * the list before it installs the handler, and cleanup() takes the handler out before it reads the
 * list, so a test answers for its own messages.
 */
#include "support/QmlWarningGuard.h"

#include <QMutex>
#include <QTest>

namespace tavlin::test {
namespace {

QMutex mutex;
QStringList collected;
QtMessageHandler previous = nullptr;

bool isQmlMessage(const QMessageLogContext &context, const QString &message)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml"))
        return true;
    const QByteArray file = context.file ? QByteArray(context.file) : QByteArray();
    // A component that fails to load inside a view says so without naming a QML file.
    return file.endsWith(".qml") || message.contains(QLatin1String(".qml:")) ||
           message.startsWith(QLatin1String("QQmlComponent:"));
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        && isQmlMessage(context, message)) {
        // The lock ends with this block, before the previous handler runs, so that handler may log
        // again without a deadlock.
        QMutexLocker lock(&mutex);
        collected.append(message);
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

void QmlWarningGuard::install()
{
    // Must alternate with uninstall(): installed twice, handler would become its own previous and
    // call itself without end.
    previous = qInstallMessageHandler(handler);
}

void QmlWarningGuard::uninstall()
{
    qInstallMessageHandler(previous);
    previous = nullptr;
}

QStringList QmlWarningGuard::take()
{
    QMutexLocker lock(&mutex);
    return std::exchange(collected, {});
}

void QmlTestCase::init()
{
    QmlWarningGuard::take();
    QmlWarningGuard::install();
}

void QmlTestCase::cleanup()
{
    QmlWarningGuard::uninstall();
    const QStringList warnings = QmlWarningGuard::take();
    if (!warnings.isEmpty())
        QFAIL(qPrintable(QStringLiteral("QML printed warnings:\n") + warnings.join(QLatin1Char('\n'))));
}

} // namespace tavlin::test
