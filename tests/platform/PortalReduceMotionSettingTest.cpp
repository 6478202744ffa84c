/*
 * Checks how PortalReduceMotionSetting turns a desktop portal's enable-animations switch into
 * reducesMotion(), first from the answer to its question and later from change signals. A private
 * dbus-daemon is started once, and the scripted portal and the reader talk over it through
 * separate connections in this one process. Both sides therefore need a running event loop, which
 * the QTRY macros and qWait provide. After each test cleanup() closes the connections, and the
 * daemon ends with the last test.
 */
#include "platform/PortalReduceMotionSetting.h"

#include "support/TestRegistry.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace portal_reduce_motion_setting_test {

using namespace tavlin;

namespace {

// The portal registers this name and the reader is told to ask it, so both must use the same one.
const QString service = QStringLiteral("pro.tavlin.test.Portal");
const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The settings interface of a desktop portal, answering what the test scripts.
class ScriptedPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariant value;
    // When false, ReadOne answers as an unknown method, the way a portal that only has Read would.
    bool hasReadOne = true;
    QString errorName; // answered instead of a value
    QStringList asked; // "method namespace key"

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &settingNamespace, const QString &key)
    {
        // Noted before any error is sent, so a refused call still appears in the list.
        asked << QStringLiteral("ReadOne %1 %2").arg(settingNamespace, key);
        // After an error reply Qt ignores what the slot returns, so the value from answer() is not
        // sent in that case.
        if (!hasReadOne)
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method"));
        return answer();
    }
    // The older method wraps the value in one more variant.
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        asked << QStringLiteral("Read %1 %2").arg(settingNamespace, key);
        return QDBusVariant(QVariant::fromValue(answer()));
    }

Q_SIGNALS:
    void SettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant answer()
    {
        // An empty name means a normal reply with the scripted value.
        if (!errorName.isEmpty())
            sendErrorReply(errorName, QStringLiteral("scripted failure"));
        return QDBusVariant(value);
    }
};

} // namespace

// The reader against a portal of the test's own on a private bus.
class PortalReduceMotionSettingTest : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    // Filled by initTestCase() from the daemon's output; connect() depends on it.
    QString m_address;
    std::unique_ptr<ScriptedPortal> m_portal;
    // Counts the connections of all tests and is never reset, so no name is used twice.
    int m_connections = 0;

    QDBusConnection connect(const QString &name)
    {
        // Qt hands back the existing connection when a name is already known, so every call needs
        // a new name: "portal1", then "reader2".
        return QDBusConnection::connectToBus(m_address, name + QString::number(++m_connections));
    }

    // A portal on its own connection, owning the service name.
    void publishPortal()
    {
        m_portal = std::make_unique<ScriptedPortal>();
        // This variable is only a handle. Qt keeps the connection open under its name after the
        // function returns, until cleanup() disconnects it.
        QDBusConnection bus = connect(QStringLiteral("portal"));
        QVERIFY(bus.isConnected());
        // The object is registered before the service name, so it can already answer when the name
        // appears on the bus.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(service));
    }

    std::unique_ptr<PortalReduceMotionSetting> makeReader()
    {
        return std::make_unique<PortalReduceMotionSetting>(connect(QStringLiteral("reader")).name(), service);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With --nofork the daemon stays the direct child that cleanupTestCase() can kill, and
        // --print-address=1 writes its address to standard output, where it is read below.
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(m_daemon.waitForStarted(tavlin::test::scaledMs(5000)), "dbus-daemon cannot be started");
        QVERIFY(m_daemon.waitForReadyRead(tavlin::test::scaledMs(5000)));
        // The address arrives as one line, and trimming removes its line break, which is not part
        // of the address.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(tavlin::test::scaledMs(5000));
    }

    void cleanup()
    {
        // Portals and readers share one counter, so a number belongs to one of the two prefixes
        // and both are tried. The connections are closed before the portal object is destroyed.
        for (int index = 1; index <= m_connections; ++index) {
            QDBusConnection::disconnectFromBus(QStringLiteral("portal") + QString::number(index));
            QDBusConnection::disconnectFromBus(QStringLiteral("reader") + QString::number(index));
        }
        m_portal.reset();
    }

    void readsTheStartingValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<bool>("reduces");
        QTest::addColumn<QStringList>("asked");
        const QString readOne = QStringLiteral("ReadOne org.gnome.desktop.interface enable-animations");
        const QString read = QStringLiteral("Read org.gnome.desktop.interface enable-animations");
        // The setting is the inverse of the switch: enable-animations false means that motion is
        // reduced.
        QTest::newRow("animations off")
            << QVariant(false) << true << QString() << true << QStringList{readOne};
        QTest::newRow("animations on")
            << QVariant(true) << true << QString() << false << QStringList{readOne};
        // ReadOne is refused as unknown, so the reader asks again with Read and has to unwrap the
        // extra variant to reach the false inside.
        QTest::newRow("an older portal")
            << QVariant(false) << false << QString() << true << QStringList{readOne, read};
        // The scripted value would reduce motion, but the error replaces it. This error does not
        // lead to a second question through Read.
        QTest::newRow("no such setting")
            << QVariant(false) << true << QStringLiteral("org.freedesktop.portal.Error.NotFound") << false
            << QStringList{readOne};
        // QVariant would convert the text "false" to a bool, so this row shows that only a real
        // bool counts.
        QTest::newRow("not a switch")
            << QVariant(QStringLiteral("false")) << true << QString() << false << QStringList{readOne};
    }

    void readsTheStartingValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, hasReadOne);
        QFETCH(QString, errorName);
        QFETCH(bool, reduces);
        QFETCH(QStringList, asked);
        publishPortal();
        // The script is complete before a reader exists that could ask for it.
        m_portal->value = value;
        m_portal->hasReadOne = hasReadOne;
        m_portal->errorName = errorName;
        const auto reader = makeReader();
        // No event loop has run since the reader was made, so it cannot have an answer yet, and it
        // starts with false even in the rows that end with true.
        QVERIFY(!reader->reducesMotion());
        // Compares the whole list, so it also checks the order of the calls: the older portal must
        // see ReadOne first and then Read.
        QTRY_COMPARE(m_portal->asked, asked);
        // A wrong answer has its chance to arrive; a right one is waited for.
        QTest::qWait(100);
        QTRY_COMPARE(reader->reducesMotion(), reduces);
    }

    void withoutAPortalAnimationsStayOn()
    {
        const auto reader = makeReader();
        QSignalSpy changes(reader.get(), &ReduceMotionSetting::changed);
        // Nobody owns the service name here. The wait gives a failed call time to come back, and
        // it must neither change the value nor emit a signal.
        QTest::qWait(200);
        QVERIFY(!reader->reducesMotion());
        QCOMPARE(changes.count(), 0);
    }

    void followsChangesOfTheSwitchOnly()
    {
        publishPortal();
        m_portal->value = true;
        const auto reader = makeReader();
        QSignalSpy changes(reader.get(), &ReduceMotionSetting::changed);
        // Waits until the starting question has reached the portal. Its answer, animations on,
        // matches the starting value and must not count as a change.
        QTRY_COMPARE(m_portal->asked.size(), 1);

        // The signal is emitted on the portal object and travels over the bus to the reader, so
        // the result has to be waited for.
        Q_EMIT m_portal->SettingChanged(interfaceNamespace, animationsKey, QDBusVariant(false));
        QTRY_VERIFY(reader->reducesMotion());
        QCOMPARE(changes.count(), 1);

        // Other keys and namespaces, and a value that is not a switch, change nothing.
        Q_EMIT m_portal->SettingChanged(interfaceNamespace, QStringLiteral("gtk-theme"), QDBusVariant(true));
        Q_EMIT m_portal->SettingChanged(QStringLiteral("org.freedesktop.appearance"), animationsKey,
                                        QDBusVariant(true));
        // The number 1 would read as animations on if it were converted, and would end the reduced
        // state.
        Q_EMIT m_portal->SettingChanged(interfaceNamespace, animationsKey, QDBusVariant(1));
        // Repeats the value already in force, so changed must not be emitted a second time.
        Q_EMIT m_portal->SettingChanged(interfaceNamespace, animationsKey, QDBusVariant(false));
        QTest::qWait(200);
        QTRY_VERIFY(reader->reducesMotion());
        QTRY_COMPARE(changes.count(), 1);

        // A real bool for the right key and namespace still gets through after the ignored ones,
        // and brings the count to two.
        Q_EMIT m_portal->SettingChanged(interfaceNamespace, animationsKey, QDBusVariant(true));
        QTRY_VERIFY(!reader->reducesMotion());
        QCOMPARE(changes.count(), 2);
    }
};

TAVLIN_TEST(PortalReduceMotionSettingTest)

} // namespace portal_reduce_motion_setting_test

#include "PortalReduceMotionSettingTest.moc"
#include "support/TestTime.h"
