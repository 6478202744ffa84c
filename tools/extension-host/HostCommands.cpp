/*
 * Drives a Qt Quick panel from text commands on standard input and reports each result as one line
 * of JSON on standard output. A socket notifier wakes the reader from the event loop; bytes gather
 * in m_pending until a newline completes a command, which is then split into words, matched to an
 * item of the panel and carried out. Each non-blank line is answered once, before the next is
 * taken, so answers come in the order of the commands. The end of the input closes the panel's
 * window.
 */
#include "HostCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// A command line longer than this is not one of ours.
constexpr qsizetype longestCommand = 64 * 1024;

// Searches depth first, the root before its children, so the first match in that order wins. A
// class name also matches items of derived classes: "QQuickItem" finds the root itself.
QQuickItem *findItem(QQuickItem *root, const QString &name, bool byClass)
{
    if (!root)
        return nullptr;
    if (byClass ? root->inherits(name.toUtf8().constData()) : root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name, byClass))
            return found;
    return nullptr;
}

// Bytes are decoded as UTF-8 to fit in JSON, so invalid sequences are not kept; "save" writes a
// byte array unchanged.
QJsonValue jsonValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return QJsonValue::fromVariant(value);
}

// A non-empty error takes the place of the value. Compact JSON escapes newlines inside strings,
// which keeps an answer on one line.
void answer(const QString &command, bool ok, const QJsonValue &value, const QString &error = {})
{
    QJsonObject line{{QStringLiteral("command"), command}, {QStringLiteral("ok"), ok}};
    if (!error.isEmpty())
        line.insert(QStringLiteral("error"), error);
    else if (!value.isUndefined())
        line.insert(QStringLiteral("value"), value);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Standard output to a pipe is buffered in blocks, so without the flush a waiting reader would
    // not see the answer.
    std::fflush(stdout);
}

} // namespace

HostCommands::HostCommands(QQuickItem &panel, QObject *parent)
    : QObject(parent), m_panel(panel), m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &HostCommands::readLines);
}

void HostCommands::readLines()
{
    char buffer[4096];
    const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (read <= 0) {
        // A descriptor at its end stays readable, so an enabled notifier would keep firing.
        m_input.setEnabled(false);
        if (QQuickWindow *window = m_panel.window())
            window->close();
        return;
    }
    m_pending.append(buffer, qsizetype(read));
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a character split between two reads stays intact.
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            run(QProcess::splitCommand(line));
    }
    // Only an unfinished line is left here, so many short commands arriving together do not count
    // towards the limit.
    if (m_pending.size() > longestCommand) {
        answer(QString(), false, {}, QStringLiteral("command too long"));
        m_pending.clear();
    }
}

// An object name anywhere in the panel goes before a class name, even one matched nearer the root.
QQuickItem *HostCommands::target(const QString &name) const
{
    if (QQuickItem *named = findItem(&m_panel, name, false))
        return named;
    return findItem(&m_panel, name, true);
}

void HostCommands::run(const QStringList &words)
{
    const QString command = words.value(0);
    // The count leaves out the command itself: "read item text" has three words and passes
    // arguments(2). Every command asks for at least one, so item is not null once this check has
    // passed.
    const auto arguments = [&](qsizetype count) {
        if (words.size() == count + 1)
            return true;
        answer(command, false, {}, QStringLiteral("expected %1 arguments").arg(count));
        return false;
    };
    QQuickItem *item = words.size() > 1 ? target(words[1]) : nullptr;
    if (words.size() > 1 && !item) {
        answer(command, false, {}, QStringLiteral("no item \"%1\" in the panel").arg(words[1]));
        return;
    }

    if (command == u"drop") {
        if (!arguments(3))
            return;
        QFile file(words[3]);
        if (!file.open(QIODevice::ReadOnly)) {
            answer(command, false, {}, file.errorString());
            return;
        }
        QMimeData data;
        data.setData(words[2], file.readAll());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &enter);
        if (!enter.isAccepted()) {
            // A refused drag is a result, not an error: ok is true and the value false.
            answer(command, true, false);
            return;
        }
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &drop);
        answer(command, true, drop.isAccepted());
    } else if (command == u"click") {
        if (!arguments(1))
            return;
        // Invoking the signal directly bypasses the checks that pointer input would meet, so
        // hidden and disabled items are turned away here.
        if (!item->isVisible() || !item->isEnabled()) {
            answer(command, true, false);
            return;
        }
        const bool clicked = QMetaObject::invokeMethod(item, "clicked");
        answer(command, clicked, clicked, clicked ? QString() : QStringLiteral("not a button"));
    } else if (command == u"read" || command == u"save") {
        if (!arguments(command == u"read" ? 2 : 3))
            return;
        const QVariant value = item->property(words[2].toUtf8().constData());
        if (!value.isValid()) {
            answer(command, false, {}, QStringLiteral("no property \"%1\"").arg(words[2]));
            return;
        }
        if (command == u"read") {
            answer(command, true, jsonValue(value));
            return;
        }
        // The bytes go to a temporary file that replaces the target only at commit, so a failed
        // save leaves an existing file as it was.
        QSaveFile file(words[3]);
        const QByteArray bytes =
            value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        // Unbuffered, so that a write cut short (by the file-size limit, say) is seen as short here;
        // a buffered one is flushed at the commit, which takes a short write for a whole one. A short
        // write is followed by one for the rest, whose failure tells the cause.
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        int cause = 0;
        // If 6000 of 10000 bytes are taken, the next pass offers the remaining 4000. Empty content
        // skips the loop and commits an empty file.
        for (qint64 at = 0; written && at < bytes.size();) {
            const qint64 step = file.write(bytes.constData() + at, bytes.size() - at);
            if (step <= 0) {
                cause = errno;
                written = false;
            }
            at += std::max<qint64>(step, 0);
        }
        if (!written || !file.commit()) {
            // cause stays 0 when opening or committing failed, which leaves the message to the
            // file's own error string.
            answer(command, false, {},
                   cause == EFBIG ? QStringLiteral("the file would pass the file-size limit")
                   : cause == ENOSPC || cause == EDQUOT ? QStringLiteral("the disk is full")
                                                        : file.errorString());
            return;
        }
        answer(command, true, qint64(bytes.size()));
    } else {
        answer(command, false, {}, QStringLiteral("unknown command"));
    }
}
