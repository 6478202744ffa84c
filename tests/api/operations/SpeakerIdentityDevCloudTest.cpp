/*
 * Sets up one processed audio file in a locally started service and runs a speaker identity review
 * on it. initTestCase() logs in, creates a project, uploads and confirms a file, then reads its
 * job until it has completed. It leaves the client, token and context that reviewAndSave() depends
 * on. That test takes a store through load, identify, edit and save in this order, then calls the
 * actions directly to see an outdated token refused.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AccountOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/SpeakerIdentityOperations.h"
#include "api/operations/UploadOperations.h"
#include "content/AudioSpeakerIdentityAPIActions.h"
#include "content/AudioSpeakerIdentityStore.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace speaker_identity_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// A speaker identity review over real HTTPS against the stand-in service: the store driven by the
// API-backed actions loads a processed file's identities, takes the AI proposals, confirms a name
// and a role and saves them with the proposals' token; a second store reads them back confirmed.
class SpeakerIdentityDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    // Assigned once in initTestCase(), like the token and context below, and not usable before
    // that.
    APIClient client_;
    QString token_;
    AudioSpeakerIdentityContext context_;

    // Unwraps the outcome of an operation or aborts the whole run. QVERIFY is no option here, as
    // it returns without a value, and the later set-up steps need what the earlier ones give.
    template<class T> static T value(QCoro::Task<APICallOutcome<T>> task)
    {
        auto outcome = QCoro::waitFor(std::move(task));
        if (!outcome)
            qFatal("operation failed");
        return std::move(*outcome);
    }

private slots:
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_ = DevCloudClient::api(*cloud_);

        token_ = value(login(client_, cloud_->email(), cloud_->password(), {})).accessToken;
        const auto project =
            value(createProject(client_, QStringLiteral("Interview"), {QStringLiteral("Anna")},
                                AudioProjectType::documentary, token_, {}));
        // The same buffer supplies the size named in the reservation and the body of the upload,
        // so the two agree.
        const QByteArray audio(100'000, '\x5a');
        const auto reservation = value(initiateFileUpload<AudioUploadReservation>(
            client_, project.id, QStringLiteral("interview.m4a"), QStringLiteral("audio/mp4"), audio.size(),
            token_, {}));
        // The bytes go straight to the reserved URL through the transport, so method and headers
        // are set by hand. The content type repeats the one given in the reservation.
        HTTPRequest put;
        put.url = reservation.uploadURL;
        put.method = "PUT";
        put.headers = {{QByteArray("Content-Type"), QByteArray("audio/mp4")}};
        put.body = audio;
        const auto stored = QCoro::waitFor(client_.transport->send(put, 0, true, {}));
        // Integer division accepts any 2xx status: 204 / 100 is 2, while 301 / 100 is 3.
        QVERIFY(stored && stored->statusCode / 100 == 2);
        value(confirmFileUpload(client_, project.id, reservation.fileID, QStringLiteral("en"), std::nullopt,
                                token_, {}));
        // Starts as unknown so that the loop is entered. After at most 20 reads the loop gives up,
        // and the comparison below reports the last status seen.
        JobRunStatus::Kind status = JobRunStatus::Kind::unknown;
        for (int read = 0; read < 20 && status != JobRunStatus::Kind::completed; ++read)
            status = value(latestJob(client_, project.id, reservation.fileID, token_, {})).status.kind;
        QCOMPARE(status, JobRunStatus::Kind::completed);
        context_ = {project.id, reservation.fileID, 1};
    }

    void reviewAndSave()
    {
        const auto api = std::make_shared<LiveAudioSpeakerIdentityAPI>(client_);
        // A local copy for the lambda to capture by value, so the token source does not refer back
        // to this object.
        const QString token = token_;
        const auto actions = makeAudioSpeakerIdentityAPIActions(api, [token] { return token; });

        AudioSpeakerIdentityStore store;
        QCoro::waitFor(store.load(context_, actions));
        QVERIFY2(!store.failure(), qPrintable(store.failureValue().toString()));
        // Two speakers are needed because the last part of the test changes one other than the
        // speaker whose proposal is confirmed.
        QVERIFY(store.snapshot() && store.snapshot()->speakers.size() >= 2);
        QVERIFY(!store.snapshot()->roleOptions.isEmpty());

        QCoro::waitFor(store.identify(actions));
        QVERIFY(!store.failure());
        QVERIFY(store.proposals() && !store.proposals()->proposals.isEmpty());
        // Taken by value: saving clears the store's proposals, and this one is still used
        // afterwards.
        const AudioSpeakerIdentityProposal proposal = store.proposals()->proposals.first();
        QVERIFY(proposal.displayName && proposal.roleCode);
        // identify() has already put the proposed name into the draft, before any edit.
        QCOMPARE(store.draft(proposal.id)->name, *proposal.displayName);

        using Flag = AudioSpeakerIdentityStore::DraftFlag;
        // The blanks and the newline must be gone once saved: a proposed "Anna" is entered as "
        // Anna K\n" and comes back as "Anna K".
        store.setName(QStringLiteral("  ") + *proposal.displayName + QStringLiteral(" K\n"), proposal.id);
        // These calls flip a flag instead of setting it, so each is made exactly once.
        store.toggle(Flag::confirmsName, proposal.id);
        store.toggle(Flag::confirmsRole, proposal.id);
        QVERIFY(store.canSave());
        QVERIFY(QCoro::waitFor(store.save(actions.save)));
        const AudioSpeakerIdentity *saved = store.snapshot()->speaker(proposal.id);
        QVERIFY(saved);
        QCOMPARE(saved->displayName, *proposal.displayName + QStringLiteral(" K"));
        QCOMPARE(saved->nameConfirmation, AudioSpeakerIdentityConfirmation::confirmed);
        QCOMPARE(saved->roleCode, proposal.roleCode);
        QVERIFY(!store.proposals());

        AudioSpeakerIdentityStore again;
        QCoro::waitFor(again.load(context_, actions));
        // The second store got its data from the service alone, so equal snapshots show that the
        // first store's state after saving matches what was kept.
        QCOMPARE(again.snapshot(), store.snapshot());

        // Proposals read before the identities changed carry a token the service no longer accepts.
        const auto stale = QCoro::waitFor(actions.identify(context_, store.snapshot()->sourceRevision, {}));
        QVERIFY(stale);
        const auto other = std::ranges::find_if(store.snapshot()->speakers,
                                                [&](const auto &s) { return s.id != proposal.id; });
        // Only the last field carries a value; the two empty optionals stand for things this
        // change does not set.
        const QList<AudioSpeakerIdentityChange> note{
            {other->id, std::nullopt, std::nullopt, QStringLiteral("n")}};
        // The token is still current here, so this save succeeds, and by changing the identities
        // it makes the token outdated.
        QVERIFY(QCoro::waitFor(
            actions.save(context_, store.snapshot()->sourceRevision, note, stale->sourceToken)));
        // The arguments are identical to those of the call above, so the refusal comes from what
        // that save changed.
        const auto refused = QCoro::waitFor(
            actions.save(context_, store.snapshot()->sourceRevision, note, stale->sourceToken));
        QVERIFY(!refused);
        QCOMPARE(AudioSpeakerIdentityStore::failureFor(refused.error()),
                 AudioSpeakerIdentityStore::Failure::sourceChanged);
    }
};

TAVLIN_TEST(SpeakerIdentityDevCloudTest)

} // namespace speaker_identity_dev_cloud_test

#include "SpeakerIdentityDevCloudTest.moc"
