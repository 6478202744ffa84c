/*
 * Checks the step between asking for a portable XML download and the session starting it. The
 * model reads a token in a task, then either passes it to the session or reports that
 * authentication is required. An operation identifier marks the request that is still entitled to
 * act, and the tests read it through an access class. init() leaves the session available with an
 * empty call log, and a gate on the token read lets a second request, a state change or a new
 * revision come in between.
 */
#include "AppModelRecoveryTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_portable_xml_token_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using State = PortableXMLDownloadSessionState;
using Access = AppModelRecoveryTestAccess;

// A download session that starts a download only from a state that allows one.
class FakeDownloadSession final : public PortableXMLDownloadSession
{
public:
    // Tests assign this directly to choose the state in which a request finds the session.
    State current;
    std::optional<PortableXMLIdentity> identity;
    // Holds download and authentication calls. Identity changes and capability tokens are not
    // recorded, so a test can compare the whole list.
    QStringList calls;

    State state() const override { return current; }
    std::optional<PortableXMLIdentity> currentIdentity() const override { return identity; }
    // Goes straight to checking, without a verifying step; init() then overwrites that with
    // available.
    void setIdentity(std::optional<PortableXMLIdentity> next) override
    {
        identity = next;
        current = next ? State::of(State::Kind::checking, *next) : State::idle();
    }
    bool provideCapabilityToken(QString) override { return true; }
    // The attempt is recorded before it is judged, so a refused download counts too. A failure of
    // any kind is accepted here, which leaves the choice of retryable failures to the model.
    bool startDownload(QString token) override
    {
        calls << QStringLiteral("download:") + token;
        const bool allowed = current.kind == State::Kind::available || current.kind == State::Kind::failed;
        if (allowed && identity)
            current = State::of(State::Kind::downloading, *identity);
        return allowed;
    }
    bool handleAuthenticationRequired() override
    {
        calls << QStringLiteral("authenticationRequired");
        if (identity)
            current =
                State::failed(*identity, {PortableXMLArtifactFailure::Kind::authenticationRequired, {}});
        return identity.has_value();
    }
    void resumeAfterAuthentication() override {}
    QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
    readVerifiedArtifact(PortableXMLIdentity, PortableXMLArtifactRecord, std::stop_token) override
    {
        co_return std::optional<QByteArray>();
    }
    // The callback is dropped, so the model gets no reports from this session and has to take its
    // state from it.
    void setOnStateChange(std::function<void(const State &)>) override {}
};

} // namespace

class AppModelPortableXMLTokenTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeDownloadSession> session_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;
    QUuid project_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    void resolveXML(qint64 revision)
    {
        model_->publishMaterials([this, revision](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt);
            draft.revision = ProjectMaterialsRevision{project_, revision};
        });
    }
    PortableXMLIdentity identity(qint64 revision) const { return {project_, file_, context_, revision}; }
    // Returns at once when no request was started, because an empty handle counts as finished.
    void waitForRequest()
    {
        QVERIFY(QTest::qWaitFor([&] { return model_->portableXMLTokenTask().isFinished(); }));
    }
    // Matches on the prefix text, so attempts count whatever token they carried.
    int downloads() const { return session_->calls.filter(QStringLiteral("download:")).size(); }

private Q_SLOTS:
    void init()
    {
        session_ = std::make_shared<FakeDownloadSession>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("tok");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.portableXMLDownloadSession = session_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        resolveXML(7);
        // The capability check has to end before the state and the log are set below; otherwise it
        // could still be running during the test.
        QVERIFY(QTest::qWaitFor([&] { return model_->portableXMLCapabilityTask().isFinished(); }));
        session_->current = State::of(State::Kind::available, identity(7));
        session_->calls.clear();
    }

    // An empty token is treated like a missing one. In the unreadable row the store still holds a
    // token, but the read failure decides.
    void theTokenStartsTheDownloadOrAsksForSignIn_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("call");
        QTest::addColumn<State::Kind>("published");
        QTest::newRow("token") << std::optional(QStringLiteral("tok")) << false
                               << QStringLiteral("download:tok") << State::Kind::downloading;
        QTest::newRow("empty token") << std::optional(QString()) << false
                                     << QStringLiteral("authenticationRequired") << State::Kind::failed;
        QTest::newRow("no token") << std::optional<QString>() << false
                                  << QStringLiteral("authenticationRequired") << State::Kind::failed;
        QTest::newRow("unreadable") << std::optional(QStringLiteral("tok")) << true
                                    << QStringLiteral("authenticationRequired") << State::Kind::failed;
    }

    void theTokenStartsTheDownloadOrAsksForSignIn()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, readFails);
        QFETCH(QString, call);
        QFETCH(State::Kind, published);
        tokens_->token = token;
        if (readFails)
            tokens_->readFailure = TokenStoreError::unexpectedStatus(-25300);

        model_->startPortableXMLTokenRequest();
        // The identifier is set before startPortableXMLTokenRequest() returns, while the outcome
        // of the token read is still to be handled.
        QVERIFY(Access::portableXML(*model_).tokenOperationID.has_value());
        waitForRequest();
        // Comparing the whole list proves that exactly one call was made, so a request never both
        // downloads and asks for authentication.
        QCOMPARE(session_->calls, QStringList{call});
        QCOMPARE(model_->portableXMLDownloadState().kind, published);
        // This session reports nothing by callback, so the two match only if the model took over
        // the new state after its call.
        QCOMPARE(model_->portableXMLDownloadState(), session_->current);
        QCOMPARE(Access::portableXML(*model_).tokenOperationID, std::nullopt);
    }

    // The authentication row shows that the model itself refuses: the fake would accept a download
    // from any failed state.
    void onlyAnAvailableOrRetryableSessionStartsARequest_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("starts");
        QTest::newRow("storage failure")
            << State::failed({}, {PortableXMLArtifactFailure::Kind::storageUnavailable, {}}) << true;
        QTest::newRow("authentication")
            << State::failed({}, {PortableXMLArtifactFailure::Kind::authenticationRequired, {}}) << false;
        QTest::newRow("downloading") << State::of(State::Kind::downloading, {}) << false;
        QTest::newRow("checking") << State::of(State::Kind::checking, {}) << false;
    }

    void onlyAnAvailableOrRetryableSessionStartsARequest()
    {
        QFETCH(State, state);
        QFETCH(bool, starts);
        state.identity = identity(7);
        session_->current = state;
        // The check in init() has already read the token, so the test compares with a baseline. A
        // refused request must not even read it.
        const int reads = tokens_->reads;
        model_->startPortableXMLTokenRequest();
        waitForRequest();
        QCOMPARE(tokens_->reads > reads, starts);
        QCOMPARE(downloads(), starts ? 1 : 0);
    }

    // With r earlier reads, the first request brings the count to r + 1 and the second to r + 2.
    // Both then wait at the same gate.
    void aSecondRequestSupersedesTheFirst()
    {
        tokens_->readGate = std::make_shared<Gate>();
        const int reads = tokens_->reads;
        model_->startPortableXMLTokenRequest();
        // Makes sure the first request is already inside its token read when the second replaces
        // it.
        QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == reads + 1; }));
        const TaskHandle first = model_->portableXMLTokenTask();
        model_->startPortableXMLTokenRequest();
        const std::optional<QUuid> second = Access::portableXML(*model_).tokenOperationID;
        QVERIFY(second.has_value());
        QVERIFY(first.isCancelled());
        QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == reads + 2; }));

        // The first read finishes first; only the second request acts and clears the fields.
        tokens_->readGate->open();
        QVERIFY(QTest::qWaitFor([&] { return first.isFinished(); }));
        waitForRequest();
        // A first request that still acted would be recorded as well, even if the session refused
        // it, and the count would be 2.
        QCOMPARE(downloads(), 1);
        QCOMPARE(Access::portableXML(*model_).tokenOperationID, std::nullopt);
    }

    void aChangeDuringTheReadAppliesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("download started meanwhile") << QStringLiteral("downloading");
        QTest::newRow("new material revision") << QStringLiteral("revision");
    }

    // Both changes leave the request itself in place but make its result outdated: one alters the
    // session's state under the same identity, the other moves the material from revision 7 to 8.
    void aChangeDuringTheReadAppliesNothing()
    {
        QFETCH(QString, change);
        tokens_->readGate = std::make_shared<Gate>();
        const int reads = tokens_->reads;
        model_->startPortableXMLTokenRequest();
        QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == reads + 1; }));
        // Copied before the change, so that the wait below follows this request whatever the model
        // does with its own handle.
        const TaskHandle request = model_->portableXMLTokenTask();
        if (change == u"downloading")
            session_->current = State::of(State::Kind::downloading, identity(7));
        else
            resolveXML(8);
        // Taken after the change, so the last comparison shows that the late token altered nothing
        // further.
        const State before = model_->portableXMLDownloadState();
        tokens_->readGate->open();
        QVERIFY(QTest::qWaitFor([&] { return request.isFinished(); }));
        QCOMPARE(downloads(), 0);
        QVERIFY(!session_->calls.contains(QStringLiteral("authenticationRequired")));
        QCOMPARE(model_->portableXMLDownloadState(), before);
    }

    // Calls the clearing step directly with its own identifier and task, so the three cases don't
    // depend on a running request.
    void clearingAnotherOperationLeavesTheFieldsAlone()
    {
        auto gate = std::make_shared<Gate>();
        const QUuid mine = QUuid::createUuid();
        std::optional<QUuid> operationID = mine;
        TaskHandle task =
            launchTask("held", [gate](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
        const TaskHandle running = task;

        Access::clearOperationIfCurrent(QUuid::createUuid(), operationID, task);
        QCOMPARE(operationID, std::optional(mine));
        QVERIFY(!task.isFinished());

        // With no current identifier nothing matches, so the task is kept here too.
        std::optional<QUuid> none;
        Access::clearOperationIfCurrent(mine, none, task);
        QVERIFY(!task.isFinished());

        Access::clearOperationIfCurrent(mine, operationID, task);
        QCOMPARE(operationID, std::nullopt);
        // Clearing lets go of the handle without cancelling the work: the copy in running still
        // refers to a live task, which ends once the gate opens.
        QVERIFY(task.isFinished()); // released
        QVERIFY(!running.isCancelled());
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return running.isFinished(); }));
    }
};

TAVLIN_TEST(AppModelPortableXMLTokenTest)

} // namespace app_model_portable_xml_token_test

#include "AppModelPortableXMLTokenTest.moc"
