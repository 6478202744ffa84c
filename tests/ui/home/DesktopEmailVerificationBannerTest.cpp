/*
 * Checks the email verification banner at three levels: the plain banner value with its texts and
 * resend rule, the presenter that holds the account and the request state, and the QML view bound
 * to that presenter. The tests push accounts and request states into the presenter and read back
 * what it shows or enables. Time comes from a clock variable in the fixture, so a minute's wait is
 * one assignment. The resend callback only records the call, so a test sets the state that would
 * follow it by itself.
 */
#include "ui/home/DesktopEmailVerificationBanner.h"

#include "platform/UserDefaults.h"
#include "ui/presentation/TavlinPresentationSettings.h"

#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace desktop_email_verification_banner_test {

using namespace tavlin;

namespace {

using Request = DesktopEmailVerificationRequest;

// A fixed UTC instant keeps the results independent of the real time and of the machine's time
// zone. Other times are written as offsets from it.
const QDateTime start = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);

// The id and email are the same on each call, so going from user(false) to user(true) reads as one
// account becoming verified, not as a change of account.
GeneratedAPI::UserResponse user(bool verified)
{
    GeneratedAPI::UserResponse u;
    u.id = QUuid::fromString(QStringLiteral("{6f1c8a52-8f6e-4c55-9d31-2a54f6a0c001}"));
    u.email = QStringLiteral("anna@example.com");
    u.emailVerified = verified;
    return u;
}

// A presenter on a clock the test moves; every resend it starts is recorded with its time.
struct Fixture
{
    // Both callbacks capture this, so a Fixture has to stay where it was built: a copied or moved
    // one would keep reading the clock of the first.
    Fixture()
        : settings(defaults, TavlinTheme::light),
          presenter(settings, {[this](QDateTime at) -> QCoro::Task<void> {
                        // A QCoro task starts running when it is called and this one never
                        // suspends, so the time is already in the list when the call returns and
                        // tests can check it without an event loop.
                        resends.append(at);
                        co_return;
                    }},
                    [this] { return now; })
    {
    }

    // Members are initialised in the order declared here: settings is built from defaults, and now
    // and resends exist before the presenter whose callbacks use them. Destruction runs the other
    // way, so the presenter goes first.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings;
    QDateTime now = start;
    QList<QDateTime> resends;
    DesktopEmailVerificationBannerPresenter presenter;
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Tests that need a presenter build their own Fixture, so no state passes between
// them.
class DesktopEmailVerificationBannerTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheTextsOfStateAndLocale_data()
    {
        QTest::addColumn<Request>("state");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("detail");
        // Idle and sending share this text; of the values checked here, only the progress flag
        // tells them apart.
        const QString open =
            QStringLiteral("Open the link in your Tavlin email. Request another email if needed.");
        QTest::newRow("idle") << Request::idle() << false << open;
        QTest::newRow("sending") << Request::sending() << false << open;
        QTest::newRow("sent") << Request::sent(start) << false
                              << QStringLiteral("Request sent. Check your inbox and spam folder.");
        QTest::newRow("failed") << Request::failed(start) << false
                                << QStringLiteral(
                                       "Could not confirm delivery. You can retry after a minute.");
        QTest::newRow("idle, Russian")
            << Request::idle() << true
            << QStringLiteral("Откройте ссылку в письме Tavlin. Если письма нет, запросите новое.");
        QTest::newRow("sent, Russian") << Request::sent(start) << true
                                       << QStringLiteral("Запрос отправлен. Проверьте почту и папку «Спам».");
        QTest::newRow("failed, Russian")
            << Request::failed(start) << true
            << QStringLiteral("Не удалось подтвердить отправку. Повтор будет доступен через минуту.");
    }

    // Title and button text depend on the locale alone, so they are checked in each row. Progress
    // is expected for sending only, which makes the other rows prove that it stays off.
    void showsTheTextsOfStateAndLocale()
    {
        QFETCH(Request, state);
        QFETCH(bool, russian);
        QFETCH(QString, detail);
        const DesktopEmailVerificationBanner banner{
            state, russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en, {}};
        QCOMPARE(banner.detail(), detail);
        QCOMPARE(banner.title(),
                 russian ? QStringLiteral("Подтвердите почту") : QStringLiteral("Verify your email"));
        QCOMPARE(banner.resendTitle(),
                 russian ? QStringLiteral("Отправить письмо") : QStringLiteral("Send email"));
        QCOMPARE(banner.showsProgress(), state == Request::sending());
    }

    void allowsAResendOncePerMinute_data()
    {
        QTest::addColumn<Request>("state");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("allowed");
        // The time inside sent and failed is the moment from which a retry is allowed, and that
        // moment is included. With 10:01:00 stored, 10:00:59 is refused and 10:01:00 is accepted.
        const QDateTime retryAfter = start.addSecs(60);
        QTest::newRow("idle") << Request::idle() << start << true;
        // Sending carries no time, so waiting does not end it: ten minutes later a resend is still
        // refused.
        QTest::newRow("sending") << Request::sending() << start.addSecs(600) << false;
        QTest::newRow("sent, a second early") << Request::sent(retryAfter) << retryAfter.addSecs(-1) << false;
        QTest::newRow("sent, exactly on time") << Request::sent(retryAfter) << retryAfter << true;
        QTest::newRow("failed, early") << Request::failed(retryAfter) << start << false;
        QTest::newRow("failed, later") << Request::failed(retryAfter) << retryAfter.addSecs(5) << true;
    }

    void allowsAResendOncePerMinute()
    {
        QFETCH(Request, state);
        QFETCH(QDateTime, at);
        QFETCH(bool, allowed);
        // The extra parentheses are needed because the preprocessor would split the braced
        // initialiser at its commas and hand QCOMPARE too many arguments.
        QCOMPARE(
            (DesktopEmailVerificationBanner{state, TavlinPresentationLocale::en, {}}.isResendEnabled(at)),
            allowed);
    }

    // Equality covers both the kind and the stored time, so a later retry time counts as a
    // different state even when the kind is unchanged.
    void comparesStatesWithTheirTimes()
    {
        QVERIFY(Request::sent(start) != Request::failed(start));
        QVERIFY(Request::sent(start) != Request::sent(start.addSecs(1)));
        QVERIFY(Request::sent(start) == Request::sent(start));
        QVERIFY(Request::idle() != Request::sending());
    }

    // The ticking follows the presentation: it starts with the banner and stops when the account
    // turns out to be verified.
    void showsOnlyForAnUnverifiedAccount()
    {
        Fixture f;
        QVERIFY(!f.presenter.isPresented());
        QVERIFY(!f.presenter.isTicking());
        f.presenter.setAccountUser(user(false));
        QVERIFY(f.presenter.isPresented());
        QVERIFY(f.presenter.isTicking());
        f.presenter.setAccountUser(user(true));
        QVERIFY(!f.presenter.isPresented());
        QVERIFY(!f.presenter.isTicking());
        // Presents the banner again first, so that the missing account has something to hide.
        f.presenter.setAccountUser(user(false));
        f.presenter.setAccountUser(std::nullopt);
        QVERIFY(!f.presenter.isPresented());
        QVERIFY(!showsEmailVerificationBanner(std::nullopt));
    }

    void enablesTheButtonOnTheTickAfterTheWait()
    {
        Fixture f;
        f.presenter.setAccountUser(user(false));
        f.presenter.setRequest(Request::sent(start.addSecs(60)));
        QVERIFY(!f.presenter.isResendEnabled());

        // Pressing early does nothing.
        f.now = start.addSecs(59);
        f.presenter.resend();
        QVERIFY(f.resends.isEmpty());

        // The spy starts after the request was set, so it counts only the signals of the ticks
        // below.
        QSignalSpy changed(&f.presenter, &DesktopEmailVerificationBannerPresenter::changed);
        f.now = start.addSecs(60);
        // Ticking by hand avoids a real wait. The first tick turns the button on and signals once;
        // the second finds nothing different and stays silent.
        f.presenter.tick();
        QVERIFY(f.presenter.isResendEnabled());
        QCOMPARE(changed.size(), 1);
        f.presenter.tick();
        QCOMPARE(changed.size(), 1);

        // One second past the limit, so the recorded time shows that the callback gets the moment
        // of the press and not the stored retry time.
        f.now = start.addSecs(61);
        f.presenter.resend();
        QCOMPARE(f.resends, QList<QDateTime>{start.addSecs(61)});
        f.presenter.setRequest(Request::sending());
        QVERIFY(!f.presenter.isResendEnabled());
        f.presenter.resend();
        QCOMPARE(f.resends.size(), 1);
    }

    void bannerViewFollowsThePresenter()
    {
        // Declared before the window, so the presenter outlives the QML that is bound to it.
        Fixture f;
        test::QuickViewWindow window(QSize(700, 120));
        QVERIFY2(window.show("DesktopEmailVerificationBanner",
                             {{"presenter", QVariant::fromValue(&f.presenter)}}, 680),
                 qPrintable(window.error()));
        QQuickItem *banner = window.root;
        QCOMPARE(banner->objectName(), QStringLiteral("account-email-verification-banner"));
        QVERIFY(!banner->isVisible());

        f.presenter.setAccountUser(user(false));
        QVERIFY(banner->isVisible());
        QQuickItem *button = window.item(QStringLiteral("account-resend-verification"));
        QQuickItem *progress = window.item(QStringLiteral("account-resend-verification-progress"));
        QQuickItem *detail = window.item(QStringLiteral("account-email-verification-detail"));
        QVERIFY(button && progress && detail);
        QVERIFY(button->isEnabled());
        QVERIFY(!progress->isVisible());
        QCOMPARE(button->property("text").toString(), QStringLiteral("Send email"));

        // Emits the signal directly, which runs its handler before returning. The clock has not
        // moved, so the recorded time is start.
        QMetaObject::invokeMethod(button, "clicked");
        QCOMPARE(f.resends, QList<QDateTime>{start});

        f.presenter.setRequest(Request::sending());
        QVERIFY(progress->isVisible());
        QVERIFY(!button->isEnabled());

        // Sent a minute ahead: the one-second timeline enables the button without a new state.
        f.presenter.setRequest(Request::sent(start.addSecs(60)));
        QVERIFY(!progress->isVisible());
        QVERIFY(!button->isEnabled());
        QCOMPARE(detail->property("text").toString(),
                 QStringLiteral("Request sent. Check your inbox and spam folder."));
        // Nobody calls tick here, so the presenter's own timer has to notice the new time. The
        // limit of 2500 ms leaves room for two ticks.
        f.now = start.addSecs(60);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 2500);

        // The request state stays as it was; the change of locale alone has to replace the texts
        // already shown.
        f.settings.assignLocale(TavlinPresentationLocale::ru);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Отправить письмо"));
        QCOMPARE(detail->property("text").toString(),
                 QStringLiteral("Запрос отправлен. Проверьте почту и папку «Спам»."));

        f.presenter.setAccountUser(user(true));
        QVERIFY(!banner->isVisible());
    }
};

TAVLIN_TEST(DesktopEmailVerificationBannerTest)

} // namespace desktop_email_verification_banner_test

#include "DesktopEmailVerificationBannerTest.moc"
