#include "platform/SecretServiceReachability.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>

namespace tavlin {

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");
const QString secretServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString secretServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
// Starting a keyring daemon on demand takes a moment; a missing one answers at once.
constexpr int aliasTimeoutMs = 10000;

} // namespace

QCoro::Task<bool> secretServiceCanKeepItems()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(secretService, secretServicePath,
                                                       secretServiceInterface, QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, aliasTimeoutMs));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError())
        co_return false;
    // "/" is the Secret Service's way of saying that there is no default collection.
    co_return reply.value().path() != QStringLiteral("/");
}

} // namespace tavlin
