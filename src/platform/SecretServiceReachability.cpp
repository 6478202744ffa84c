/*
 * Asks the Secret Service over the session bus whether an item could be stored right now. Two
 * calls run in sequence: the first looks up the collection behind the alias "default", the second
 * reads that collection's Locked property. A failure at either step ends the check with false. The
 * calls are awaited, so the calling thread is not blocked while a daemon starts.
 */
#include "platform/SecretServiceReachability.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace tavlin {

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");
const QString secretServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString secretServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
// Starting a keyring daemon on demand takes a moment; a missing one answers at once.
constexpr int callTimeoutMs = 10000;

// Bus and message are taken by value, so the coroutine owns them for as long as it is suspended.
// Errors are not thrown; they come back as a message whose type the caller has to check.
QCoro::Task<QDBusMessage> callSecretService(QDBusConnection bus, QDBusMessage call)
{
    // The watcher lives in the coroutine frame and so outlasts the wait for its signal. When the
    // reply is already there, the coroutine goes on without suspending.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, callTimeoutMs));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

} // namespace

QCoro::Task<bool> secretServiceCanKeepItems()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage alias = QDBusMessage::createMethodCall(secretService, secretServicePath,
                                                        secretServiceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage aliasReply = co_await callSecretService(bus, alias);
    // An error or a timeout arrives as a message of another type than ReplyMessage, and the
    // argument check guards the constFirst below.
    if (aliasReply.type() != QDBusMessage::ReplyMessage || aliasReply.arguments().isEmpty())
        co_return false;
    // An argument that is not an object path casts to an empty one, which the next check rejects
    // as well.
    const QString collection = qvariant_cast<QDBusObjectPath>(aliasReply.arguments().constFirst()).path();
    // "/" is the Secret Service's way of saying that there is no default collection.
    if (collection.isEmpty() || collection == QStringLiteral("/"))
        co_return false;
    QDBusMessage locked = QDBusMessage::createMethodCall(
        secretService, collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    locked << collectionInterface << QStringLiteral("Locked");
    const QDBusMessage lockedReply = co_await callSecretService(bus, locked);
    if (lockedReply.type() != QDBusMessage::ReplyMessage || lockedReply.arguments().isEmpty())
        co_return false;
    // Properties.Get wraps its result in a variant, hence the extra step. Locked = true gives
    // false, Locked = false gives true.
    co_return !qvariant_cast<QDBusVariant>(lockedReply.arguments().constFirst()).variant().toBool();
}

} // namespace tavlin
