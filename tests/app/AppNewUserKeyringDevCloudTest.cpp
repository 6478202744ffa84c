#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace app_new_user_keyring_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;

// A new user of a build that keeps sessions in the keyring, on a desktop without one: CTest runs
// this class with a session bus address that leads nowhere, so no Secret Service can answer.
class AppNewUserKeyringDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"/nonexistent/"_s))
            QSKIP("needs a session without a bus (CTest runs it so)");
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.tls = true;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase() { stopService(); }

    // The sign-in page, never a failure about a saved session there is none of; signed in, the
    // window says that this session is kept for this run only, and why.
    void aNewUserSignsInWithoutAKeyringNewUser()
    {
        auto launch = test::localRunLaunch(*cloud_, true, u".new-user-test"_s);
        QVERIFY(launch.identity.keychainService);
        auto app = test::startShown(std::move(launch));
        bool gateShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            gateShown = gateShown || test::showsTextContaining(app->window()->contentItem(),
                                                               u"could not be read securely"_s);
        });
        watch.start(10);
        QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
        watch.stop();
        QVERIFY(!gateShown);
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, u"website-home"_s), test::roadStepBound);
        QCOMPARE(app->model().sessionTokenPersistence(), SessionTokenPersistence::memoryOnly);
        QTRY_VERIFY(test::isShown(*app, u"auth.temporary-session-notice"_s));
        QVERIFY(test::showsTextContaining(app->window()->contentItem(), u"The keyring is not available"_s));
        QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"temporary on this build"_s));
        test::saveShot(*app, u"new-user-no-keyring"_s);

        // Signing out and in again works the same way within the run.
        QCoro::waitFor(app->model().signOut());
        QTRY_VERIFY(test::isShown(*app, u"auth-sign-in-page"_s));
        QVERIFY(!test::showsTextContaining(app->window()->contentItem(), u"could not be removed securely"_s));
        app->window()->close();
    }
};

TAVLIN_TEST(AppNewUserKeyringDevCloudTest)

} // namespace app_new_user_keyring_devcloud_test

#include "AppNewUserKeyringDevCloudTest.moc"
