/*
 * Turns the desktop's animation switch into a reduce-motion flag over D-Bus. The listener
 * subscribes to changes and then asks for the current value; both routes end in apply, which
 * unwraps the value, inverts it and emits changed only when the flag flips. Nothing here blocks on
 * the portal's answer, so the flag stays false until one arrives.
 */
#include "platform/PortalReduceMotionSetting.h"

#include "platform/LogCategories.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tavlin {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
constexpr int readTimeoutMs = 5000;

// The older "Read" wraps the value in one more variant.
QVariant unwrapped(QVariant value)
{
    // A "Read" answer is a variant holding a variant holding a bool: the caller takes off the
    // outer one and this loop the inner one. A "ReadOne" answer is already a plain bool here and
    // passes through untouched.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

// The bus side: the first read and the change signal.
class PortalReduceMotionSetting::Listener : public QObject
{
    Q_OBJECT

public:
    Listener(PortalReduceMotionSetting &setting, QDBusConnection bus, QString service)
        : m_setting(setting), m_bus(std::move(bus)), m_service(std::move(service))
    {
        // Without a bus there is neither a subscription nor a read, so the setting keeps its
        // initial false.
        if (!m_bus.isConnected()) {
            qCInfo(lcPlatform, "no session bus: animations stay on");
            return;
        }
        // Subscribing comes before reading, so a change made while the read is under way is not
        // missed.
        m_bus.connect(m_service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        read(QStringLiteral("ReadOne"));
    }

private Q_SLOTS:
    void onSettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value)
    {
        // The signal reports changes to other desktop settings too; both namespace and key must
        // match.
        if (settingNamespace != interfaceNamespace || key != animationsKey)
            return;
        // Set before the value is applied, so that an answer to the first read which is still
        // pending is dropped as outdated.
        m_heardChange = true;
        m_setting.apply(value.variant());
    }

private:
    void read(const QString &method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_service, portalPath, settingsInterface, method);
        call << interfaceNamespace << animationsKey;
        // The watcher is a child of the listener, so destroying the listener also ends a pending
        // read and its callback cannot reach a setting that is gone.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, readTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, method](QDBusPendingCallWatcher *answered) {
                    // Deleted later rather than at once, because the watcher is still emitting the
                    // signal that runs this lambda.
                    answered->deleteLater();
                    const QDBusPendingReply<QDBusVariant> reply = *answered;
                    if (reply.isError()) {
                        // Portals before version 2 have only "Read".
                        if (method == u"ReadOne" && reply.error().type() == QDBusError::UnknownMethod)
                            return read(QStringLiteral("Read"));
                        qCInfo(lcPlatform,
                               "the desktop's animation setting cannot be read (%s): animations stay on",
                               qUtf8Printable(reply.error().name()));
                        return;
                    }
                    // A change that arrived first is newer than this answer.
                    if (!m_heardChange)
                        m_setting.apply(reply.value().variant());
                });
    }

    PortalReduceMotionSetting &m_setting;
    QDBusConnection m_bus;
    QString m_service;
    bool m_heardChange = false;
};

PortalReduceMotionSetting::PortalReduceMotionSetting(QObject *parent)
    : ReduceMotionSetting(parent),
      m_listener(std::make_unique<Listener>(*this, QDBusConnection::sessionBus(), portalService))
{
}

PortalReduceMotionSetting::PortalReduceMotionSetting(const QString &connectionName, const QString &service,
                                                     QObject *parent)
    : ReduceMotionSetting(parent),
      m_listener(std::make_unique<Listener>(*this, QDBusConnection(connectionName), service))
{
}

// Defaulted here, where Listener is a complete type, since the unique_ptr must be able to delete
// it.
PortalReduceMotionSetting::~PortalReduceMotionSetting() = default;

void PortalReduceMotionSetting::apply(const QVariant &value)
{
    const QVariant setting = unwrapped(value);
    // A value of another type is ignored and leaves the last known flag in place.
    if (setting.userType() != QMetaType::Bool)
        return;
    // The switch says "animations enabled", the flag the opposite: false on the desktop gives
    // reduces = true, which differs from the initial false and emits changed.
    const bool reduces = !setting.toBool();
    if (reduces == m_reducesMotion)
        return;
    m_reducesMotion = reduces;
    Q_EMIT changed();
}

} // namespace tavlin

#include "PortalReduceMotionSetting.moc"
