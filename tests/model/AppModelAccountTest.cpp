#include "FakeSessionServices.h"
#include "model/AppModel.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_account_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

template<class T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

const QDateTime ten = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0), Qt::UTC);

} // namespace

class AppModelAccountTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeAPIClient> api_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;
    GeneratedAPI::UserResponse unverified_ = user(QStringLiteral("ada@example.com"), false);

private Q_SLOTS:
    void init()
    {
        api_ = std::make_shared<FakeAPIClient>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("saved");
        api_->currentUserScript.fallback = std::optional(unverified_);
        model_ = std::make_unique<AppModel>(modelDependencies(api_, tokens_));
    }

    void nothingHappensWithoutAProjectList()
    {
        wait(model_->refreshDesktopAccount());
        wait(model_->resendEmailVerification(ten));
        QCOMPARE(api_->currentUserScript.calls, 0);
        QCOMPARE(api_->resendScript.calls, 0);
    }

    void theAccountIsReadAndOnlyTheLastReadApplies()
    {
        wait(model_->startSession());
        const int before = api_->currentUserScript.calls;
        api_->currentUserScript.gate = std::make_shared<Gate>();
        const auto other = user(QStringLiteral("bo@example.com"));
        api_->currentUserScript.queue.push_back(std::optional(other));
        api_->currentUserScript.queue.push_back(std::optional(unverified_));
        bool done = false;
        launchTask("first", [this](std::stop_token) -> QCoro::Task<void> { co_await model_->refreshDesktopAccount(); });
        launchTask("second", [this, &done](std::stop_token) -> QCoro::Task<void> {
            co_await model_->refreshDesktopAccount();
            done = true;
        });
        api_->currentUserScript.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(api_->currentUserScript.calls, before + 2);
        QCOMPARE(model_->desktopAccountUser(), std::optional(unverified_));
    }

    void aFailedReadClearsTheAccountAndAMissingTokenEndsTheSession()
    {
        wait(model_->startSession());
        wait(model_->refreshDesktopAccount());
        QVERIFY(model_->desktopAccountUser());
        api_->currentUserScript.queue.push_back(std::unexpected(APICallError{APIError::transport}));
        wait(model_->refreshDesktopAccount());
        QCOMPARE(model_->desktopAccountUser(), std::nullopt);
        QCOMPARE(model_->sessionState(), SessionState::empty());

        tokens_->token.reset();
        wait(model_->refreshDesktopAccount());
        QCOMPARE(model_->sessionState(), SessionState::unauthorized());
    }

    void resendingIsLimitedToOnceAMinute()
    {
        wait(model_->startSession());
        wait(model_->refreshDesktopAccount());
        api_->resendScript.queue.push_back(std::unexpected(APICallError{APIError::transport}));
        wait(model_->resendEmailVerification(ten));
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::failed(ten.addSecs(60)));
        wait(model_->resendEmailVerification(ten.addSecs(59)));
        QCOMPARE(api_->resendScript.calls, 1);
        wait(model_->resendEmailVerification(ten.addSecs(60)));
        QCOMPARE(api_->resendScript.calls, 2);
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::sent(ten.addSecs(120)));
    }

    void aDifferentAccountResetsTheVerificationAndDropsItsResend()
    {
        wait(model_->startSession());
        wait(model_->refreshDesktopAccount());
        api_->resendScript.gate = std::make_shared<Gate>();
        bool done = false;
        launchTask("resend", [this, &done](std::stop_token) -> QCoro::Task<void> {
            co_await model_->resendEmailVerification(ten);
            done = true;
        });
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::sending());
        wait(model_->resendEmailVerification(ten.addSecs(1))); // pressed twice: one request
        api_->currentUserScript.queue.push_back(std::optional(user(QStringLiteral("bo@example.com"), false)));
        wait(model_->refreshDesktopAccount());
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::idle());
        api_->resendScript.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(model_->emailVerificationRequest(), DesktopEmailVerificationRequest::idle());
        QCOMPARE(api_->resendScript.calls, 1);
    }

    void aVerifiedAccountNeedsNoResend()
    {
        api_->currentUserScript.fallback = std::optional(user());
        wait(model_->startSession());
        wait(model_->refreshDesktopAccount());
        wait(model_->resendEmailVerification(ten));
        QCOMPARE(api_->resendScript.calls, 0);
    }
};

TAVLIN_TEST(AppModelAccountTest)

} // namespace app_model_account_test

#include "AppModelAccountTest.moc"
