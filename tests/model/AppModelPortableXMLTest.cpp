/*
 * Checks how AppModel keeps a portable XML download session in step with the XML material it has
 * published. Publishing a resolved material makes the model hand its identity to a recording fake
 * session and read a token in a task, so most tests wait for that task before they look at
 * results. After that, a test sets the fake's state directly or reports one through the callback
 * the model installed, and reads the model's answers back. Gates hold a token or data read open so
 * that another event can fall in the middle.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_portable_xml_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using State = PortableXMLDownloadSessionState;

// A download session that records what the model asks of it.
class FakePortableXMLSession final : public PortableXMLDownloadSession
{
public:
    // Returned as it is by state(), so a test can put the session in a given state without the
    // model being called back.
    State current;
    std::optional<PortableXMLIdentity> identity;
    QStringList calls;
    int dataReads = 0;
    // When set, a data read waits here after it has been counted; when null, the read goes
    // straight on.
    std::shared_ptr<Gate> dataGate;
    // The callback the model installed. Calling it reports a state to the model but leaves current
    // unchanged, so the two can differ.
    std::function<void(const State &)> onChange;

    State state() const override { return current; }
    std::optional<PortableXMLIdentity> currentIdentity() const override { return identity; }
    // An identity moves the state to verifying and nullopt moves it to idle. Neither calls
    // onChange.
    void setIdentity(std::optional<PortableXMLIdentity> next) override
    {
        calls << QStringLiteral("setIdentity");
        identity = next;
        current = next ? State::of(State::Kind::verifying, *next) : State::idle();
    }
    void resumeAfterAuthentication() override { calls << QStringLiteral("resumeAfterAuthentication"); }
    bool startDownload(QString token) override
    {
        calls << QStringLiteral("download:") + token;
        return false;
    }
    // Moves the state on to checking, which is how a test sees that the token arrived. Without an
    // identity the call is recorded and the state stays.
    bool provideCapabilityToken(QString token) override
    {
        calls << QStringLiteral("token:") + token;
        if (identity)
            current = State::of(State::Kind::checking, *identity);
        return true;
    }
    bool handleAuthenticationRequired() override
    {
        calls << QStringLiteral("authenticationRequired");
        if (identity)
            current = State::failed(*identity, {PortableXMLArtifactFailure::Kind::authenticationRequired, {}});
        return true;
    }
    QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLError>>
    readVerifiedArtifact(PortableXMLIdentity, PortableXMLArtifactRecord, std::stop_token) override
    {
        ++dataReads;
        // The local shared pointer keeps the gate alive while the coroutine is suspended, even if
        // the test replaces dataGate.
        if (auto held = dataGate)
            co_await held->pass();
        co_return std::optional(QByteArray("<fcpxml/>"));
    }
    void setOnStateChange(std::function<void(const State &)> callback) override { onChange = std::move(callback); }
};

} // namespace

class AppModelPortableXMLTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakePortableXMLSession> session_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;
    QUuid project_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    // Publishes the material and its revision in one draft, both for the project that init()
    // selects. identity() builds the same four values, so the two can be compared directly.
    void resolveXML(qint64 revision)
    {
        model_->publishMaterials([this, revision](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt);
            draft.revision = ProjectMaterialsRevision{project_, revision};
        });
    }
    PortableXMLIdentity identity(qint64 revision) const { return {project_, file_, context_, revision}; }
    PortableXMLArtifactRecord record(qint64 revision, qint64 size = 100) const
    {
        return {identity(revision), QStringLiteral("cut.fcpxml"), QString(64, u'a'), size, QStringLiteral("fcpxml"),
                QStringLiteral("portable")};
    }
    // The token is read asynchronously, so what the session is told about it can be relied on only
    // after this task has finished.
    void waitForCheck()
    {
        QVERIFY(QTest::qWaitFor([&] { return model_->portableXMLCapabilityTask().isFinished(); }));
    }

private Q_SLOTS:
    // Runs before each test and each data row, giving a new session, token store and model. The
    // three identifiers belong to the test object and stay the same throughout.
    void init()
    {
        session_ = std::make_shared<FakePortableXMLSession>();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("tok");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.portableXMLDownloadSession = session_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
    }

    void aNewXMLIdentityResetsTheSessionAndChecksIt()
    {
        resolveXML(7);
        QCOMPARE(model_->currentPortableXMLIdentity(), std::optional(identity(7)));
        // Already set when publishMaterials() returns, which is why this stands before the wait.
        QCOMPARE(session_->identity, std::optional(identity(7)));
        waitForCheck();
        QVERIFY(session_->calls.contains(QStringLiteral("token:tok")));
        QCOMPARE(model_->portableXMLDownloadState(), State::of(State::Kind::checking, identity(7)));

        // Taken as a baseline instead of expecting one, because selecting the project in init()
        // may already have set an identity.
        const int resets = session_->calls.count(QStringLiteral("setIdentity"));
        model_->setSelectedProjectID(project_); // the same identity leaves the session alone
        QCOMPARE(session_->calls.count(QStringLiteral("setIdentity")), resets);
    }

    // With revision -1 the material is resolved, yet it yields no identity, no current state and
    // no permission to download.
    void aNegativeRevisionHasNoIdentity()
    {
        resolveXML(-1);
        QCOMPARE(model_->currentPortableXMLIdentity(), std::nullopt);
        QCOMPARE(model_->currentPortableXMLDownloadState(), std::nullopt);
        QVERIFY(!model_->canRequestPortableXMLDownload());
    }

    // The rows leave the identity at its default, and the test fills it in. A lost connection may
    // be retried; an authentication failure or outdated material may not.
    void whenADownloadMayBeRequested_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("available") << State::of(State::Kind::available, {}) << true;
        QTest::newRow("connection failure") << State::failed({}, {PortableXMLArtifactFailure::Kind::connectionUnavailable, {}}) << true;
        QTest::newRow("authentication") << State::failed({}, {PortableXMLArtifactFailure::Kind::authenticationRequired, {}}) << false;
        QTest::newRow("not current") << State::failed({}, {PortableXMLArtifactFailure::Kind::materialNotCurrent, 8}) << false;
        QTest::newRow("downloading") << State::of(State::Kind::downloading, {}) << false;
    }

    void whenADownloadMayBeRequested()
    {
        QFETCH(State, state);
        QFETCH(bool, allowed);
        resolveXML(7);
        waitForCheck();
        state.identity = identity(7);
        session_->current = state;
        QCOMPARE(model_->canRequestPortableXMLDownload(), allowed);
        // The kind of state alone is not enough. With the material at revision 7, even the
        // available row is refused once the session's state names revision 6.
        state.identity = identity(6);
        session_->current = state;
        QVERIFY(!model_->canRequestPortableXMLDownload());
    }

    void onlyTheCurrentRevisionsArtifactOpens()
    {
        resolveXML(8);
        waitForCheck();
        // A ready report for revision 7 arrives while the material is at revision 8, so it must
        // not offer an artifact.
        session_->onChange(State::ready(record(7)));
        QCOMPARE(model_->portableXMLArtifactForSelectedProject(), std::nullopt);
        session_->onChange(State::ready(record(8, 67'108'865)));
        // The largest size that opens is 67,108,864 bytes, which is 64 * 1024 * 1024. One byte
        // more gives an empty result, not an error, and the session is not asked to read.
        QCOMPARE(QCoro::waitFor(model_->openPortableXMLArtifact(record(8, 67'108'865))).value(), std::nullopt);
        QCOMPARE(session_->dataReads, 0);
        session_->onChange(State::ready(record(8, 67'108'864)));
        QCOMPARE(QCoro::waitFor(model_->openPortableXMLArtifact(record(8, 67'108'864))).value(),
                 std::optional(QByteArray("<fcpxml/>")));

        // A sign-out while the bytes are read drops them.
        session_->dataGate = std::make_shared<Gate>();
        // The outer optional tells whether the task has returned, the expected whether it failed,
        // and the inner optional whether there are bytes.
        std::optional<std::expected<std::optional<QByteArray>, PortableXMLArtifactFailure>> read;
        launchTask("read", [this, &read](std::stop_token) -> QCoro::Task<void> {
            read = co_await model_->openPortableXMLArtifact(record(8, 67'108'864));
        });
        // The gate is still shut here, so the reset comes before the read can deliver its bytes.
        model_->resetSessionBoundState(false);
        session_->dataGate->open();
        QVERIFY(QTest::qWaitFor([&] { return read.has_value(); }));
        QCOMPARE(read->value(), std::nullopt);
    }

    void aMissingTokenAsksForAuthenticationUnlessReady()
    {
        tokens_->token.reset();
        resolveXML(7);
        waitForCheck();
        QVERIFY(session_->calls.contains(QStringLiteral("authenticationRequired")));
        QCOMPARE(model_->portableXMLDownloadState().kind, State::Kind::failed);

        // Cleared so that the last assertion sees the second check alone. The token is still
        // missing, but a ready state must survive that.
        session_->calls.clear();
        session_->current = State::ready(record(7));
        model_->startPortableXMLCapabilityCheck(session_);
        waitForCheck();
        QVERIFY(!session_->calls.contains(QStringLiteral("authenticationRequired")));
    }

    void aNewerCheckKeepsItsOwnHandle()
    {
        resolveXML(7);
        waitForCheck();
        tokens_->readGate = std::make_shared<Gate>();
        model_->startPortableXMLCapabilityCheck(session_);
        // A copy of the handle, because the model's accessor returns the newer task after the next
        // start.
        const TaskHandle first = model_->portableXMLCapabilityTask();
        model_->startPortableXMLCapabilityCheck(session_);
        const TaskHandle second = model_->portableXMLCapabilityTask();
        // Starting the second check cancels the first at once, while the gate still holds the
        // token read. Both must then run to their end when it opens.
        QVERIFY(first.isCancelled());
        tokens_->readGate->open();
        QVERIFY(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }));
    }
};

TAVLIN_TEST(AppModelPortableXMLTest)

} // namespace app_model_portable_xml_test

#include "AppModelPortableXMLTest.moc"
