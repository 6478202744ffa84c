#include "media/DefaultPortableXMLDownloadSession.h"

#include "core/OneShot.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace portable_xml_session_test {

using namespace tavlin;

namespace {

using State = PortableXMLDownloadSessionState;
using Kind = PortableXMLArtifactFailure::Kind;
using Session = DefaultPortableXMLDownloadSession;
using CheckResult = std::expected<void, PortableXMLError>;

// The two inner ids are fixed. identity(6) and identity(7) therefore share a project, and with it
// the store's key, and differ in revision alone; passing another project gives an identity that
// does not belong to the request.
PortableXMLIdentity identity(qint64 revision,
                             QUuid project = QUuid(QStringLiteral("{6f1b5d0e-1a2b-4c3d-8e9f-0a1b2c3d4e5f}")))
{
    return {project, QUuid(QStringLiteral("{0a0a0a0a-0000-4000-8000-000000000001}")),
            QUuid(QStringLiteral("{0b0b0b0b-0000-4000-8000-000000000002}")), revision};
}

// The digest and the size are placeholders that no test computes from content. What matters is
// that equal identities give equal records, since tests compare the record in a ready state with a
// fresh one from here.
PortableXMLArtifactRecord recordOf(const PortableXMLIdentity &id)
{
    return {id,
            portableXMLArtifactFilename(id, QStringLiteral("fcpxml")),
            QString(64, u'a'),
            10,
            QStringLiteral("fcpxml"),
            QStringLiteral("opaque-asset-v1")};
}

// Carries the record's fields over unchanged and places the file in the same "/private" folder
// that build() configures, so that the session can arrive at recordOf() again from a download.
PortableXMLArtifact artifactOf(const PortableXMLArtifactRecord &record)
{
    return {record.identity, QUrl::fromLocalFile(QStringLiteral("/private/") + record.filename),
            record.sha256,   record.sizeBytes,
            record.dialect,  record.locatorPolicy};
}

} // namespace

class PortableXMLSessionTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<VolatilePortableXMLArtifactStore> store_;
    std::shared_ptr<Session> session_;
    // Collects each reported state. Its length lets a test show that an event caused no
    // notification, which comparing the current state alone would not reveal.
    QList<State> seen_;
    QStringList checks_; // tokens the capability check ran with
    // Holds a value from the moment a check starts until a test takes the gate out, so has_value()
    // means that a check is waiting for its result.
    std::optional<OneShot<CheckResult>> checkGate_;
    // Shared with the restore operation, which keeps its own reference; a call outliving the
    // session that build() replaces still has a valid flag. reads_ and the two holds are shared
    // for the same reason.
    std::shared_ptr<std::atomic<bool>> restoreFails_;
    std::optional<PortableXMLIdentity> downloadReports_; // identity the download hands back
    std::shared_ptr<std::atomic<int>> reads_;
    // While held, a verified read waits off the main thread until it is released.
    struct ReadHold
    {
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
    };
    std::shared_ptr<ReadHold> readHold_;
    std::shared_ptr<ReadHold> restoreHold_; // the same for the session's read of the stored record

    // The session's view of store_: its record reads wait while restoreHold_ is held.
    class HeldStore final : public PortableXMLArtifactStore
    {
    public:
        HeldStore(std::shared_ptr<PortableXMLArtifactStore> store, std::shared_ptr<ReadHold> hold)
            : m_store(std::move(store)), m_hold(std::move(hold))
        {
        }
        // Blocks before the underlying read, which leaves the session in verifying for as long as
        // a test needs. Tests ask store_ directly and so are not held up themselves.
        Result<std::optional<PortableXMLArtifactRecord>> record(QUuid projectID) const override
        {
            {
                std::unique_lock lock(m_hold->mutex);
                // The predicate makes the wait return at once when nothing is held, and keeps a
                // release that came before the wait from being missed.
                m_hold->released.wait(lock, [&] { return !m_hold->held; });
            }
            return m_store->record(projectID);
        }
        Result<void> save(const PortableXMLArtifactRecord &record) override { return m_store->save(record); }
        Result<void> removeRecord(QUuid projectID) override { return m_store->removeRecord(projectID); }

    private:
        std::shared_ptr<PortableXMLArtifactStore> m_store;
        std::shared_ptr<ReadHold> m_hold;
    };

    // Call this before the action whose read is to be stopped; a read that has already passed the
    // wait is not affected.
    static void hold(ReadHold &h)
    {
        std::lock_guard lock(h.mutex);
        h.held = true;
    }
    static void release(ReadHold &h)
    {
        {
            std::lock_guard lock(h.mutex);
            h.held = false;
        }
        // Notifies after the lock is given up, so a woken reader can take the mutex immediately.
        h.released.notify_all();
    }

    // Creates the shared flags first, because the operations copy them when they are defined.
    // Without the capability check the session goes from verifying straight to available, which
    // two tests rely on.
    void build(bool withCapabilityCheck = true)
    {
        store_ = std::make_shared<VolatilePortableXMLArtifactStore>();
        restoreHold_ = std::make_shared<ReadHold>();
        restoreFails_ = std::make_shared<std::atomic<bool>>(false);
        reads_ = std::make_shared<std::atomic<int>>(0);
        readHold_ = std::make_shared<ReadHold>();
        Session::Configuration c;
        c.store = std::make_shared<HeldStore>(store_, restoreHold_);
        c.artifactsDirectory = QUrl::fromLocalFile(QStringLiteral("/private"));
        c.restoreOperation =
            [fails = restoreFails_](const PortableXMLArtifactRecord &record, const QUrl &,
                                    std::stop_token) -> std::expected<PortableXMLArtifact, PortableXMLError> {
            if (*fails)
                return std::unexpected(ProjectXMLDownloadError::Kind::hashMismatch);
            return artifactOf(record);
        };
        c.verifiedReadOperation = [reads = reads_, hold = readHold_](
                                      const PortableXMLArtifactRecord &, const QUrl &,
                                      std::stop_token) -> std::expected<QByteArray, PortableXMLError> {
            std::unique_lock lock(hold->mutex);
            hold->released.wait(lock, [&] { return !hold->held; });
            // Counted after the wait, so reads_ tells how many reads got past the hold, not how
            // many were requested.
            ++*reads;
            return QByteArray("<fcpxml/>");
        };
        if (withCapabilityCheck) {
            c.capabilityOperation = [this](PortableXMLIdentity, QString token,
                                           std::stop_token) -> QCoro::Task<CheckResult> {
                checks_ << token;
                // Recorded after the token, so a test that sees the gate also finds the token in
                // checks_.
                checkGate_.emplace();
                // Takes a copy before suspending, because settleCheck() empties checkGate_ while
                // this coroutine waits. The copies share one result: setting the test's copy
                // resumes this one.
                const auto gate = *checkGate_;
                co_return co_await gate.wait();
            };
        }
        c.operation =
            [this](PortableXMLIdentity requested, QString,
                   std::stop_token) -> QCoro::Task<std::expected<PortableXMLArtifact, PortableXMLError>> {
            // Answers for the requested identity unless a test has set downloadReports_ to another
            // one.
            co_return artifactOf(recordOf(downloadReports_.value_or(requested)));
        };
        session_ = Session::make(std::move(c));
        session_->setOnStateChange([this](const State &state) { seen_ << state; });
    }

    // Looks at the state between rounds of event processing, so it is meant for states that last;
    // one that is passed through quickly can go unnoticed. On a time-out the message gives the
    // kind as a number.
    void waitFor(const State &state)
    {
        QVERIFY2(QTest::qWaitFor([&] { return session_->state() == state; }, 5000),
                 qPrintable(QStringLiteral("state %1").arg(int(session_->state().kind))));
    }

    // Waits until a check has really begun, then empties the slot before delivering the result, so
    // that a check started in consequence finds it free for its own gate.
    void settleCheck(CheckResult result)
    {
        QVERIFY(QTest::qWaitFor([&] { return checkGate_.has_value(); }));
        const auto gate = *std::exchange(checkGate_, std::nullopt);
        gate.set(std::move(result));
    }

private Q_SLOTS:
    // Clears what the callbacks write to before build() makes the new session, so that nothing
    // from the previous test counts in this one.
    void init()
    {
        seen_.clear();
        checks_.clear();
        checkGate_.reset();
        downloadReports_.reset();
        build();
    }

    // With a stored record of the same identity the session gets from verifying to ready without a
    // token or a check. The hold is there to make verifying observable; clearing the identity
    // takes effect at once.
    void restoresAStoredArtifact()
    {
        QVERIFY(store_->save(recordOf(identity(7))));
        hold(*restoreHold_);
        session_->setIdentity(identity(7));
        QCOMPARE(session_->state(), State::of(State::Kind::verifying, identity(7)));
        release(*restoreHold_);
        waitFor(State::ready(recordOf(identity(7))));

        session_->setIdentity(std::nullopt);
        QCOMPARE(session_->state(), State::idle());
        QCOMPARE(session_->previewReadCount(), 0);
    }

    // The record has revision 6 and the request revision 7 of the same project, so it is found but
    // does not match and is deleted. The token arrives while the session is still verifying; it is
    // kept, and the check later runs with it without a second call.
    void aStaleRecordIsRemovedAndTheTokenKeptForTheCheck()
    {
        QVERIFY(store_->save(recordOf(identity(6))));
        hold(*restoreHold_);
        session_->setIdentity(identity(7));
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("tok")));
        QCOMPARE(session_->state().kind, State::Kind::verifying);
        release(*restoreHold_);
        waitFor(State::of(State::Kind::checking, identity(7)));
        QVERIFY(!store_->record(identity(7).projectID)->has_value());
        QTRY_COMPARE(checks_, QStringList{QStringLiteral("tok")});
        settleCheck({});
        waitFor(State::of(State::Kind::available, identity(7)));
    }

    // A record that matches but whose file fails verification ends like a stale one: it is deleted
    // and the session moves on to checking, where it waits for a token.
    void anArtifactThatNoLongerChecksOutIsDiscarded()
    {
        QVERIFY(store_->save(recordOf(identity(7))));
        *restoreFails_ = true;
        session_->setIdentity(identity(7));
        waitFor(State::of(State::Kind::checking, identity(7)));
        QVERIFY(!store_->record(identity(7).projectID)->has_value());
        QVERIFY(checks_.isEmpty()); // no token yet
    }

    // Two events arrive while the record read is held, first a token and then the demand to sign
    // in. Neither changes the state yet; once the read ends the demand decides, and the earlier
    // token is not used.
    void authenticationDuringRestoreWinsOverAToken()
    {
        hold(*restoreHold_);
        session_->setIdentity(identity(7));
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("tok")));
        QVERIFY(session_->handleAuthenticationRequired());
        QCOMPARE(session_->state().kind, State::Kind::verifying);
        release(*restoreHold_);
        const State needsSignIn = State::failed(identity(7), {Kind::authenticationRequired, std::nullopt});
        waitFor(needsSignIn);
        // Gives a wrongly started check time to show up in checks_ before the list is found empty.
        QTest::qWait(50);
        QVERIFY(checks_.isEmpty());
        QVERIFY(!session_->provideCapabilityToken(QStringLiteral("tok")));

        // Resuming leads back to checking for the same identity without a new generation. The old
        // token is gone, so a new one has to be provided before a check runs.
        const auto before = session_->generation();
        session_->resumeAfterAuthentication();
        QCOMPARE(session_->state(), State::of(State::Kind::checking, identity(7)));
        QCOMPARE(session_->generation(), before);
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("again")));
        QTRY_COMPARE(checks_, QStringList{QStringLiteral("again")});
    }

    // After signing in the session goes to checking even though it held a ready record before.
    // While it is ready it also declines a token, as there is nothing left to check.
    void readyFallsBackToSignInAndNotBackToReady()
    {
        QVERIFY(store_->save(recordOf(identity(7))));
        session_->setIdentity(identity(7));
        waitFor(State::ready(recordOf(identity(7))));
        QVERIFY(!session_->provideCapabilityToken(QStringLiteral("tok")));
        QVERIFY(session_->handleAuthenticationRequired());
        QCOMPARE(session_->state(), State::failed(identity(7), {Kind::authenticationRequired, std::nullopt}));
        session_->resumeAfterAuthentication();
        QCOMPARE(session_->state(), State::of(State::Kind::checking, identity(7)));
    }

    void aLateCheckOfAnotherIdentityChangesNothing()
    {
        session_->setIdentity(identity(7));
        waitFor(State::of(State::Kind::checking, identity(7)));
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("tok")));
        QTRY_VERIFY(checkGate_.has_value());
        // Keeps the gate of the check for revision 7, so that its result can be delivered after
        // the session has moved on to revision 8.
        const auto gate = *std::exchange(checkGate_, std::nullopt);
        session_->setIdentity(identity(8));
        waitFor(State::of(State::Kind::checking, identity(8)));
        const auto count = seen_.size();
        // If this failure were applied, the session would turn to failed with notFound. Both the
        // number of notifications and the state must stay as they were.
        gate.set(std::unexpected(PortableXMLError(APIError::httpStatus(404))));
        QTest::qWait(50);
        QCOMPARE(seen_.size(), count);
        QCOMPARE(session_->state(), State::of(State::Kind::checking, identity(8)));
    }

    void aFailedCheckIsClassified()
    {
        session_->setIdentity(identity(7));
        waitFor(State::of(State::Kind::checking, identity(7)));
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("tok")));
        // Registered before the result is delivered, because the message is logged while the
        // failure is handled; Qt Test also fails the test if the message does not come.
        QTest::ignoreMessage(QtCriticalMsg, "Portable XML failure: metadata_http_404");
        settleCheck(std::unexpected(PortableXMLError(APIError::httpStatus(404))));
        waitFor(State::failed(identity(7), {Kind::notFound, std::nullopt}));
        QVERIFY(!session_->startDownload(QStringLiteral("tok"))); // notFound is not retryable
    }

    void downloadsVerifiesAndStores()
    {
        session_->setIdentity(identity(7));
        waitFor(State::of(State::Kind::checking, identity(7)));
        // A download is refused while the check is still outstanding and, further down, with an
        // empty token even though the artifact is available.
        QVERIFY(!session_->startDownload(QStringLiteral("tok")));
        QVERIFY(session_->provideCapabilityToken(QStringLiteral("tok")));
        settleCheck({});
        waitFor(State::of(State::Kind::available, identity(7)));
        QVERIFY(!session_->startDownload(QString()));
        QVERIFY(session_->startDownload(QStringLiteral("tok")));
        waitFor(State::ready(recordOf(identity(7))));
        QCOMPARE(store_->record(identity(7).projectID)->value(), recordOf(identity(7)));

        // Verified reads serve only the ready record, and only while it stays ready.
        const auto record = recordOf(identity(7));
        // Differs from the ready record in size alone, 11 against 10. The read yields no bytes and
        // does not even reach the read operation, as the zero count shows.
        auto other = record;
        other.sizeBytes = 11;
        QCOMPARE(QCoro::waitFor(session_->readVerifiedArtifact(identity(7), other, {})).value(),
                 std::nullopt);
        QCOMPARE(reads_->load(), 0);
        QCOMPARE(QCoro::waitFor(session_->readVerifiedArtifact(identity(7), record, {})).value(),
                 std::optional(QByteArray("<fcpxml/>")));
        // The outer optional says whether the read has finished, the expected holds an error, and
        // the inner optional is empty when the bytes are withheld.
        std::optional<std::expected<std::optional<QByteArray>, PortableXMLError>> late;
        hold(*readHold_);
        launchTask("read", [this, record, &late](std::stop_token) -> QCoro::Task<void> {
            late = co_await session_->readVerifiedArtifact(identity(7), record, {});
        });
        // The identity changes while the read cannot finish. After the release the operation does
        // return bytes, but they belong to a record that is no longer ready, so the caller
        // receives an empty optional.
        session_->setIdentity(identity(8));
        QCOMPARE(session_->previewReadCount(), 0);
        release(*readHold_);
        QTRY_VERIFY(late.has_value());
        QCOMPARE(late->value(), std::nullopt);
    }

    // The download answers with the same revision of a random other project. The session compares
    // the identities and fails with invalidResponse instead of storing the artifact.
    void aDownloadOfAnotherIdentityFails()
    {
        build(false);
        downloadReports_ = identity(7, QUuid::createUuid());
        session_->setIdentity(identity(7));
        QTest::ignoreMessage(
            QtCriticalMsg,
            "Portable XML failure: Portable XML metadata identity does not match the request.");
        QVERIFY(session_->startDownload(QStringLiteral("tok"))); // no check: verifying allows it
        waitFor(State::failed(identity(7), {Kind::invalidResponse, std::nullopt}));
        QVERIFY(!session_->startDownload(QStringLiteral("tok")));
    }

    void retriesOnlyRetryableFailures()
    {
        build(false);
        session_->setIdentity(identity(7));
        waitFor(State::of(State::Kind::available, identity(7)));
        QVERIFY(!session_->provideCapabilityToken(QStringLiteral("tok"))); // there is no check
        downloadReports_ = identity(7, QUuid::createUuid());
        QTest::ignoreMessage(
            QtCriticalMsg,
            "Portable XML failure: Portable XML metadata identity does not match the request.");
        QVERIFY(session_->startDownload(QStringLiteral("tok")));
        waitFor(State::failed(identity(7), {Kind::invalidResponse, std::nullopt}));
        // An invalid response cannot be retried for the same identity. Setting another identity
        // leaves the failure behind and permits a download again.
        QVERIFY(!session_->startDownload(QStringLiteral("tok")));
        session_->setIdentity(identity(8));
        waitFor(State::of(State::Kind::available, identity(8)));
        // Lets the operation answer for the requested identity again, so the download of revision
        // 8 can succeed.
        downloadReports_.reset();
        QVERIFY(session_->startDownload(QStringLiteral("tok")));
        waitFor(State::ready(recordOf(identity(8))));
    }
};

TAVLIN_TEST(PortableXMLSessionTest)

} // namespace portable_xml_session_test

#include "PortableXMLSessionTest.moc"
