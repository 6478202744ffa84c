/*
 * Runs AppModel's XML upload from start to published result against a local service process over
 * TLS. The process is started once, while each test or data row gets its own project and receipt
 * directory. A test calls build(), puts XML in place with prepare(), starts the upload and waits
 * with finish(). ObservedCoordinator lets it hold the run, change state after the upload returns
 * or refuse the receipt, and faults set on the service cause the remaining failures. The tests
 * then compare the upload state, the stored receipt, the attachment and the hydration generation,
 * which shows whether a cloud refresh was started.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/UploadOperations.h"
#include "media/FileTimelineSourceBookmarkStore.h"
#include "media/PresignedUploadTransport.h"
#include "media/ProjectXMLUploadOperationGate.h"
#include "media/ProjectXMLUploadReceiptStore.h"

#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_project_xml_upload_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Not computed from the XML the tests prepare; they check that this value reaches the stored
// receipt unchanged.
const QString inputDigest = QString(64, u'd');

using UploadKind = ProjectXMLUploadState::Kind;
using Failure = ProjectXMLUploadFailure;
using ReplacementKind = ProjectXMLReplacementState::Kind;
using AttachmentKind = LocalTimelineAttachmentState::Kind;

// The name is the one part that varies, so tests that pass different names upload different bytes.
QByteArray timelineXML(const QString &name)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.10\"><library><event>"
               "<project name=\"%1\"/></event></library></fcpxml>\n")
        .arg(name)
        .toUtf8();
}

// The real coordinator, optionally held before it starts, with a hook after it returns and a
// receipt store that can be made to refuse.
class ObservedCoordinator final : public ProjectXMLUploadCoordinator
{
public:
    using ProjectXMLUploadCoordinator::ProjectXMLUploadCoordinator;

    // When null, the upload runs straight through. When set, it waits here before the real
    // coordinator does any work.
    std::shared_ptr<Gate> gate;
    // Runs after the real upload has returned and before the model receives the outcome, which is
    // the moment for a test to change state under a finished upload.
    std::function<void()> afterUpload;
    bool failSave = false;
    // Mutable because upload() is const. It is set before the gate, so a test can wait until the
    // run has arrived there.
    mutable bool entered = false;

    QCoro::Task<std::expected<Outcome, ProjectXMLUploadError>> upload(Request request,
                                                                      std::stop_token stop) const override
    {
        entered = true;
        // The local copy keeps the gate alive across the suspension, whatever happens to the
        // member meanwhile.
        if (auto held = gate)
            co_await held->pass();
        auto running = ProjectXMLUploadCoordinator::upload(std::move(request), stop);
        auto outcome = co_await std::move(running);
        if (afterUpload)
            afterUpload();
        co_return outcome;
    }

    // With failSave set, the refusal comes before the real store is reached, so no receipt is
    // written.
    ReceiptResult<void> saveAndVerify(const ProjectXMLUploadReceipt &receipt) const override
    {
        if (failSave)
            return std::unexpected(ProjectXMLUploadReceiptStoreError::persistenceFailed);
        return ProjectXMLUploadCoordinator::saveAndVerify(receipt);
    }
};

// Holds every read: the tests look only at what the refresh starts.
class SilentCurrentMaterials final : public ProjectCurrentMaterialsAPI
{
public:
    explicit SilentCurrentMaterials(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}

    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid, QString,
                                                                          std::stop_token) override
    {
        // The coroutine waits on its own copy of the gate and does not touch this object after
        // resuming, so the object may be destroyed while a read is still held.
        const std::shared_ptr<Gate> gate = m_gate;
        co_await gate->pass();
        co_return std::unexpected(APICallError{APIError::transport});
    }

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

// The model's upload of the open project's XML against the stand-in service.
class AppModelProjectXMLUploadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::shared_ptr<NetworkSession> network_;
    QByteArray token_;
    std::unique_ptr<QTemporaryDir> root_;
    std::shared_ptr<FileProjectXMLUploadReceiptStore> store_;
    std::shared_ptr<ObservedCoordinator> coordinator_;
    // Kept next to the model so that a test can remove the token or make reading it fail after
    // build().
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::unique_ptr<AppModel> model_;
    QUuid project_;
    // Never opened; outlives every model.
    std::shared_ptr<Gate> materialsGate_ = std::make_shared<Gate>();

    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }
    auto &audio() { return AppModelTestAccess::audio(*model_); }
    const ProjectXMLUploadState &state() const { return model_->projectXMLUploadState(); }
    // Reads the attachment's kind afresh on each call, since a run changes it while a test is
    // going on.
    AttachmentKind attachment() { return timeline().attachmentState.kind; }

    // Creates a new coordinator, token store and model for the current project_, so hooks and
    // token changes have to be made after this call. File uploads go to the service process, while
    // the model's general API client is a fake.
    void build(bool withMaterialsAPI = true, std::shared_ptr<TimelineLocatorRederiver> rederiver = {})
    {
        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        // The callback ignores its arguments and completes at once, so it adds no delay to a test.
        auto transport = std::make_shared<URLSessionPresignedAudioTransport>(
            network_, 1, [](qint64, std::stop_token) -> QCoro::Task<Cancellable<void>> { co_return {}; });
        coordinator_ = std::make_shared<ObservedCoordinator>(
            std::make_shared<LiveProjectFileUploadAPI>(client), transport, store_,
            std::make_shared<ProjectXMLUploadOperationGate>());
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QString::fromUtf8(token_);
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        dependencies.projectXMLUploadCoordinator = coordinator_;
        dependencies.timelineLocatorRederiver = std::move(rederiver);
        // Without this service the model has nothing to refresh from, and a successful upload must
        // then leave the hydration generation alone.
        if (withMaterialsAPI)
            dependencies.projectCurrentMaterialsAPI =
                std::make_shared<SilentCurrentMaterials>(materialsGate_);
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        timeline().xmlReceipt =
            LocalTimelineXMLReceipt{project_, QStringLiteral("Local cut.fcpxml"), 120, {}};
        // The counter is raised first and the same number goes into the state, so the attachment
        // belongs to the current generation.
        const auto generation = ++timeline().attachmentGeneration;
        timeline().attachmentState =
            LocalTimelineAttachmentState::make(AttachmentKind::localReady, project_, generation);
    }

    // Stamps the XML with the timeline generation of this moment, so call it after build() and
    // again after raising the counter. Passing no input digest makes the XML unverified, which
    // leads to a receipt of schema 1 instead of 2.
    void prepare(const QByteArray &data, std::optional<QString> input = inputDigest)
    {
        xml().prepared =
            PreparedProjectXML{data, QStringLiteral("Cut.fcpxml"), project_, xml().timelineGeneration, input};
    }

    // Keeps its own handle to the task and runs the event loop until it ends, which also lets the
    // coroutine's network replies arrive.
    void finish()
    {
        const TaskHandle task = model_->projectXMLUploadTask();
        QCoro::waitFor(task.waitForFinished());
    }

    // The uploading state must already be published when uploadProjectXML() returns, before the
    // event loop runs again.
    void uploadAndWait()
    {
        model_->uploadProjectXML();
        QCOMPARE(state().kind, UploadKind::uploading);
        finish();
    }

    // The cloud XML as the hydration would show it after the given receipt's upload.
    void resolveCloudXML(const ProjectXMLUploadReceipt &receipt)
    {
        // File and storage digest come from the receipt, so they agree with it. The context id is
        // random because the receipt has none to offer.
        model_->publishMaterials([&](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, receipt.fileID,
                                                                   QUuid::createUuid(), std::nullopt);
            draft.xmlStorageSHA256 = receipt.serverStorageSHA256;
        });
    }

    // The files the service holds for the project, reserved ones included.
    QJsonArray projectFiles() const
    {
        // Asks the service with a separate blocking client, so the answer does not depend on what
        // the model believes.
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        return http
            .get(cloud_->url(
                QStringLiteral("/projects/%1/files").arg(project_.toString(QUuid::WithoutBraces))))
            .array();
    }

    // Goes to the store through the coordinator rather than to the model's copy. A failed read and
    // a missing receipt both come back as nullopt.
    std::optional<ProjectXMLUploadReceipt> storedReceipt() const
    {
        const auto stored = coordinator_->storedReceipt(project_);
        return stored ? *stored : std::nullopt;
    }

private Q_SLOTS:
    // The process has to be running before the network session and the access token can be taken
    // from it. Both are then shared by all tests.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    // A new project and directory for every data row mean that a receipt left by one row cannot be
    // reused by the next. The null check catches a project id that did not parse.
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        store_ = std::make_shared<FileProjectXMLUploadReceiptStore>(root_->path());
        project_ = QUuid(cloud_->createProject(token_, QStringLiteral("XML upload")));
        QVERIFY(!project_.isNull());
    }

    // Destroys the model first, then removes the faults, which live in the shared process and
    // would otherwise hit the next test.
    void cleanup()
    {
        model_.reset();
        QVERIFY(cloud_->clearFaults());
    }

    void successCompletesAndRefreshes_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("withMaterialsAPI");
        QTest::newRow("plain") << false << true;
        QTest::newRow("confirmed replacement") << true << true;
        QTest::newRow("no materials service") << false << false;
    }

    // Success must finish three things: publish and store the receipt, settle a confirmed
    // replacement, and start a refresh if there is a materials service to ask.
    void successCompletesAndRefreshes()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, withMaterialsAPI);
        build(withMaterialsAPI);
        prepare(timelineXML(QStringLiteral("success")));
        const ProjectXMLReplacementRequest request{project_, QUuid::createUuid(), QStringLiteral("Old"),
                                                   QStringLiteral("New"), xml().timelineGeneration};
        if (confirmed)
            xml().replacementState = ProjectXMLReplacementState{ReplacementKind::confirmed, request, {}};
        // Set in every row, confirmed or not, because a successful upload has to clear the
        // candidate in both cases.
        xml().pendingReplacementCandidate = ProjectXMLReplacementCandidate{
            project_, request.existingFileID, std::nullopt, QStringLiteral("Old")};
        const auto hydration = audio().cloudHydrationGeneration;

        model_->uploadProjectXML();
        // Checked before the event loop runs: the attachment moves to verifying as part of the
        // start, not once the service answers.
        QCOMPARE(attachment(), AttachmentKind::cloudVerifying);
        finish();

        QCOMPARE(state().kind, UploadKind::completed);
        const ProjectXMLFileIdentity identity = state().completed;
        QCOMPARE(identity.projectID, project_);
        const auto stored = storedReceipt();
        QVERIFY(stored);
        QCOMPARE(stored->schemaVersion, 2);
        QCOMPARE(stored->fileID, identity.fileID);
        QCOMPARE(stored->inputSHA256, std::optional(inputDigest));
        QCOMPARE(xml().persistedReceipt, stored);
        QCOMPARE(attachment(), AttachmentKind::localReady);
        // A confirmed replacement ends as replaced, with its request and the new file's identity.
        // Without one, the state stays at its default.
        const ProjectXMLReplacementState expected =
            confirmed ? ProjectXMLReplacementState{ReplacementKind::replaced, request, identity}
                      : ProjectXMLReplacementState{};
        QCOMPARE(model_->projectXMLReplacementState(), expected);
        QCOMPARE(xml().pendingReplacementCandidate, std::nullopt);
        // The generation has to rise exactly when the materials service is present: true compares
        // with true in the first two rows, false with false in the last.
        QCOMPARE(audio().cloudHydrationGeneration > hydration, withMaterialsAPI);
        // The refresh can still be seen in progress because the materials gate stays shut.
        QCOMPARE(model_->scenarioComposer().isAuthoritativeRefreshInProgress(), withMaterialsAPI);
    }

    void unverifiedXMLShowsAReusedUploadAsCompleted()
    {
        build();
        // No input digest is given, so the receipt checked below has schema 1.
        prepare(timelineXML(QStringLiteral("unverified")), std::nullopt);
        uploadAndWait();
        QCOMPARE(state().kind, UploadKind::completed);
        const ProjectXMLFileIdentity first = state().completed;
        QCOMPARE(storedReceipt()->schemaVersion, 1);

        // The coordinator reuses its receipt without asking the service.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/*"), QStringLiteral("500")));
        // A completed upload blocks another start, so the state goes back to idle before the
        // second run. That run meets a 500 on every API path and can complete only by reusing the
        // receipt.
        xml().uploadState = ProjectXMLUploadState::idle();
        uploadAndWait();
        QCOMPARE(state(), ProjectXMLUploadState::completedWith(first));
    }

    // The before column is the state put in place, the after column what the refused call must
    // leave. They differ only where the local timeline is missing, which is reported as a
    // preparation failure.
    void refusedStartsLeaveTheRunAlone_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<ProjectXMLUploadState>("before");
        QTest::addColumn<ProjectXMLUploadState>("after");
        const auto uploadFailed = ProjectXMLUploadState::failedWith(Failure::uploadFailed);
        const auto receiptFailed = ProjectXMLUploadState::failedWith(Failure::receiptPersistenceFailed);
        const auto unprepared = ProjectXMLUploadState::failedWith(Failure::preparationUnavailable);
        QTest::newRow("replacement awaits confirmation") << 0 << uploadFailed << uploadFailed;
        QTest::newRow("uploading") << 1 << ProjectXMLUploadState::uploading()
                                   << ProjectXMLUploadState::uploading();
        QTest::newRow("receipt persistence failed") << 1 << receiptFailed << receiptFailed;
        QTest::newRow("no local timeline") << 2 << ProjectXMLUploadState::idle() << unprepared;
        QTest::newRow("no local timeline after failure") << 2 << uploadFailed << unprepared;
    }

    // An unchanged upload generation together with an untouched attachment shows that no run was
    // begun, even in the rows where the visible state turns into a failure.
    void refusedStartsLeaveTheRunAlone()
    {
        QFETCH(int, variant);
        QFETCH(ProjectXMLUploadState, before);
        QFETCH(ProjectXMLUploadState, after);
        build();
        prepare(timelineXML(QStringLiteral("refused")));
        if (variant == 0)
            xml().replacementState = ProjectXMLReplacementState{
                ReplacementKind::confirmationRequired, {project_, QUuid::createUuid(), {}, {}, 0}, {}};
        if (variant == 2)
            timeline().xmlReceipt.reset();
        xml().uploadState = before;
        const auto generation = model_->projectXMLUploadGeneration();

        model_->uploadProjectXML();
        QCOMPARE(state(), after);
        QCOMPARE(model_->projectXMLUploadGeneration(), generation);
        QCOMPARE(attachment(), AttachmentKind::localReady);
    }

    // An empty log text means that the row registers no expected message.
    void failuresEndTheRun_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<ProjectXMLUploadFailure>("failure");
        QTest::addColumn<QString>("log");
        QTest::newRow("no token") << 0 << Failure::authenticationRequired << QString();
        QTest::newRow("token read fails")
            << 1 << Failure::uploadFailed << QStringLiteral("project XML upload failed");
        QTest::newRow("bookmark missing") << 2 << Failure::preparationUnavailable
                                          << QStringLiteral("project XML local preparation unavailable");
        QTest::newRow("receipt store refuses")
            << 3 << Failure::receiptPersistenceFailed
            << QStringLiteral("project XML upload receipt persistence failed");
        QTest::newRow("service error")
            << 4 << Failure::uploadFailed << QStringLiteral("project XML upload failed");
    }

    // Every failure must leave the attachment marked as failed, publish no receipt and start no
    // refresh.
    void failuresEndTheRun()
    {
        QFETCH(int, variant);
        QFETCH(ProjectXMLUploadFailure, failure);
        QFETCH(QString, log);
        std::shared_ptr<TimelineLocatorRederiver> rederiver;
        // The bookmark store sits in a new directory and holds nothing for the project. Since no
        // XML is prepared either, the start is accepted because of the re-deriver and the run then
        // fails while preparing.
        if (variant == 2) {
            rederiver = std::make_shared<TimelineLocatorRederiver>();
            rederiver->store = std::make_shared<FileTimelineSourceBookmarkStore>(
                FileTimelineSourceBookmarkStore::forProject(project_, root_->path(), std::nullopt));
        }
        build(true, rederiver);
        if (variant != 2)
            prepare(timelineXML(QStringLiteral("failure")));
        if (variant == 0)
            tokens_->token.reset();
        if (variant == 1)
            tokens_->readFailure = TokenStoreError::invalidData;
        coordinator_->failSave = variant == 3;
        if (variant == 4)
            QVERIFY(cloud_->addFault(QStringLiteral("/api/*"), QStringLiteral("500")));
        // Qt Test fails a test when a message registered here does not arrive, so this checks the
        // log text as well as hiding it.
        if (!log.isEmpty())
            QTest::ignoreMessage(QtInfoMsg, qPrintable(log));
        const auto hydration = audio().cloudHydrationGeneration;

        uploadAndWait();
        QCOMPARE(state(), ProjectXMLUploadState::failedWith(failure));
        QCOMPARE(attachment(), AttachmentKind::cloudVerificationFailed);
        QCOMPARE(xml().persistedReceipt, std::nullopt);
        QCOMPARE(audio().cloudHydrationGeneration, hydration);
        // A second start would upload the same XML again although only its receipt is missing, so
        // it is refused and the failure stays.
        if (variant == 3) {
            // The service took the XML; the state stays until the timeline changes.
            model_->uploadProjectXML();
            QCOMPARE(state(), ProjectXMLUploadState::failedWith(failure));
        }
    }

    // The bytes are stored once the upload's confirmation fails: the user's retry only confirms
    // them, unless the service refused the confirmation outright.
    void aFailedConfirmationIsConfirmedByTheRetry_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("pending");
        QTest::newRow("service unavailable") << QStringLiteral("503") << true;
        QTest::newRow("applied, reply lost") << QStringLiteral("applied-drop") << true;
        QTest::newRow("refused") << QStringLiteral("422") << false;
    }

    // The count of files at the service tells a repeated confirmation from a repeated upload:
    // confirming keeps the reserved file, uploading again reserves another.
    void aFailedConfirmationIsConfirmedByTheRetry()
    {
        QFETCH(QString, action);
        QFETCH(bool, pending);
        build();
        prepare(timelineXML(QStringLiteral("confirm ") + action));
        // The fault applies once, so the first confirmation fails and the retry gets through.
        QVERIFY(cloud_->addFault(QStringLiteral("POST /api/projects/*/files/*/confirm"), action, 1));
        QTest::ignoreMessage(QtInfoMsg, "project XML upload failed");
        uploadAndWait();
        QCOMPARE(state(), ProjectXMLUploadState::failedWith(Failure::uploadFailed));
        // The file was reserved before the confirmation failed, so the service already lists it.
        // Its id is kept for comparison with what the retry completes.
        QCOMPARE(projectFiles().size(), 1);
        const QUuid reserved =
            QUuid(projectFiles().first().toObject().value(QStringLiteral("id")).toString());
        // A confirmation that may yet succeed is remembered with its file id. One refused with 422
        // is dropped, so the retry begins anew.
        QCOMPARE(xml().pendingConfirmation.has_value(), pending);
        if (pending)
            QCOMPARE(xml().pendingConfirmation->fileID, reserved);

        // The user's retry, as the materials panel offers it.
        model_->uploadProjectXML();
        QCOMPARE(state().kind, UploadKind::uploading);
        finish();
        QCOMPARE(state().kind, UploadKind::completed);
        // After a 503 or a lost reply the retry confirms the reserved file and the count stays at
        // 1. After a 422 it reserves a second file, which makes 2, and the completed id differs
        // from the first.
        QCOMPARE(projectFiles().size(), pending ? 1 : 2);
        QCOMPARE(state().completed.fileID == reserved, pending);
        QCOMPARE(xml().persistedReceipt->fileID, state().completed.fileID);
        QCOMPARE(xml().pendingConfirmation, std::nullopt);
    }

    void reusedUploadNeedsTheBaselineItWasCheckedAgainst_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("unchanged") << 0;
        QTest::newRow("another file") << 1;
        QTest::newRow("another storage digest") << 2;
        QTest::newRow("newer hydration") << 3;
    }

    // Reusing a receipt claims that the cloud still holds that file, so the claim has to be
    // checked again when the outcome reaches the model. The hook changes one part of the baseline
    // just before that.
    void reusedUploadNeedsTheBaselineItWasCheckedAgainst()
    {
        QFETCH(int, change);
        build();
        prepare(timelineXML(QStringLiteral("baseline")));
        uploadAndWait();
        const auto receipt = storedReceipt();
        QVERIFY(receipt && receipt->serverStorageSHA256);
        // Makes the cloud side agree with the first upload's receipt, which is the baseline the
        // second run starts from.
        resolveCloudXML(*receipt);
        xml().uploadState = ProjectXMLUploadState::idle();
        QVERIFY(model_->isProjectXMLBaselineCurrent(project_, receipt->fileID, receipt->serverStorageSHA256,
                                                    audio().cloudHydrationGeneration));

        // The cloud XML moves on after the coordinator agreed to reuse its receipt.
        coordinator_->afterUpload = [this, change] {
            if (change == 1)
                model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
                    draft.xml = CurrentXMLMaterialHydrationState::resolved(
                        draft.xml.projectID, QUuid::createUuid(), draft.xml.contextID, std::nullopt);
                });
            if (change == 2)
                model_->publishMaterials(
                    [](ProjectMaterialsState::Draft &draft) { draft.xmlStorageSHA256 = QString(64, u'e'); });
            // File and digest stay the same here; a newer hydration alone makes the earlier check
            // outdated.
            if (change == 3)
                ++audio().cloudHydrationGeneration;
        };
        // With every API path failing, the second run can succeed only through reuse.
        QVERIFY(cloud_->addFault(QStringLiteral("/api/*"), QStringLiteral("500")));
        uploadAndWait();
        if (change == 0) {
            QCOMPARE(state(), ProjectXMLUploadState::completedWith({project_, receipt->fileID}));
        } else {
            // An outdated reuse is neither a success nor an upload failure: the run returns to
            // idle, and the attachment shows that the cloud was not verified.
            QCOMPARE(state(), ProjectXMLUploadState::idle());
            QCOMPARE(attachment(), AttachmentKind::cloudVerificationFailed);
        }
    }

    void baselineCheck_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("current");
        QTest::newRow("same") << 0 << true;
        QTest::newRow("digest in upper case") << 1 << false;
        QTest::newRow("short digest") << 2 << false;
        QTest::newRow("no file") << 3 << false;
        QTest::newRow("other project selected") << 4 << false;
        QTest::newRow("XML not resolved") << 5 << false;
    }

    // Starts from a matching baseline and spoils one argument or one piece of state. The hydration
    // generation is read at the call, so it is current in every row.
    void baselineCheck()
    {
        QFETCH(int, variant);
        QFETCH(bool, current);
        build();
        // Two letters and 62 zeros make 64 characters. The letters matter because toUpper() would
        // leave a digest of digits unchanged.
        const QString digest = QStringLiteral("ab") + QString(62, u'0');
        const ProjectXMLUploadReceipt receipt{2, project_, QUuid::createUuid(), digest, digest, digest};
        resolveCloudXML(receipt);
        QCOMPARE(model_->currentXMLUploadBaseline(),
                 (AppModel::XMLUploadBaseline{receipt.fileID, receipt.serverStorageSHA256}));
        std::optional<QUuid> file = receipt.fileID;
        QString checked = digest;
        if (variant == 1)
            checked = digest.toUpper();
        // Leaves 63 characters, one short of a full digest.
        if (variant == 2)
            checked.chop(1);
        if (variant == 3)
            file.reset();
        // Writes the selection directly instead of calling setSelectedProjectID(), so the cloud
        // XML stays resolved for project_ and the selection is what differs.
        if (variant == 4)
            AppModelTestAccess::projects(*model_).selectedProjectID = QUuid::createUuid();
        if (variant == 5) {
            model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.xml = CurrentXMLMaterialHydrationState::idle();
            });
            // The storage digest is still in the materials, but without a resolved XML it belongs
            // to no file, so the baseline is empty.
            QCOMPARE(model_->currentXMLUploadBaseline(), AppModel::XMLUploadBaseline{});
        }
        QCOMPARE(
            model_->isProjectXMLBaselineCurrent(project_, file, checked, audio().cloudHydrationGeneration),
            current);
    }

    void lateResultsPublishNothing_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("selection changes before the commit") << 0;
        QTest::newRow("preparation reset") << 1;
        QTest::newRow("selection changes after the commit") << 2;
    }

    // Holds the run inside the coordinator, changes the model meanwhile and then lets it continue.
    // Whether a receipt is stored depends on which side of the commit the change falls.
    void lateResultsPublishNothing()
    {
        QFETCH(int, variant);
        build();
        prepare(timelineXML(QStringLiteral("late %1").arg(variant)));
        const QUuid other = QUuid::createUuid();
        coordinator_->gate = std::make_shared<Gate>();
        // Changes the selection once the real upload has returned, so the receipt is already
        // stored by then.
        if (variant == 2)
            coordinator_->afterUpload = [this, other] {
                AppModelTestAccess::projects(*model_).selectedProjectID = other;
            };
        const auto hydration = audio().cloudHydrationGeneration;

        model_->uploadProjectXML();
        // The change has to come after the run has entered the coordinator; otherwise it would
        // test a refused start, not a late result.
        QTRY_VERIFY(coordinator_->entered);
        if (variant == 0)
            AppModelTestAccess::projects(*model_).selectedProjectID = other;
        if (variant == 1)
            model_->resetProjectXMLPreparation(true, true);
        coordinator_->gate->open();
        finish();

        switch (variant) {
        case 0:
            // The commit refuses: the run, still current, ends as cancelled.
            QCOMPARE(state(), ProjectXMLUploadState::idle());
            QCOMPARE(storedReceipt(), std::nullopt);
            break;
        case 1:
            QCOMPARE(state(), ProjectXMLUploadState::idle());
            QCOMPARE(storedReceipt(), std::nullopt);
            QCOMPARE(xml().persistedReceipt, std::nullopt);
            break;
        // The commit went through while project_ was still selected, so its receipt remains. The
        // model then publishes nothing for a project that is no longer selected, and the state
        // stays at uploading.
        case 2:
            QVERIFY(storedReceipt());
            QCOMPARE(state(), ProjectXMLUploadState::uploading());
            break;
        }
        // In every variant the late result must not start a refresh of the cloud materials.
        QCOMPARE(audio().cloudHydrationGeneration, hydration);
    }

    void confirmingAReplacementUploads_data()
    {
        QTest::addColumn<bool>("timelineChanged");
        QTest::newRow("same timeline") << false;
        QTest::newRow("timeline changed again") << true;
    }

    // Confirming starts the upload by itself, but only if the timeline is still the one the
    // question was asked about.
    void confirmingAReplacementUploads()
    {
        QFETCH(bool, timelineChanged);
        build();
        prepare(timelineXML(QStringLiteral("replacement")));
        const ProjectXMLReplacementRequest request{project_, QUuid::createUuid(), QStringLiteral("Old"),
                                                   QStringLiteral("New"), xml().timelineGeneration};
        xml().replacementState =
            ProjectXMLReplacementState{ReplacementKind::confirmationRequired, request, {}};
        xml().pendingReplacementCandidate = ProjectXMLReplacementCandidate{
            project_, request.existingFileID, std::nullopt, QStringLiteral("Old")};
        // The XML is prepared again for the new generation, so it is current and the replacement
        // request is the one thing out of date.
        if (timelineChanged) {
            ++xml().timelineGeneration;
            prepare(timelineXML(QStringLiteral("replacement")));
        }
        const auto generation = model_->projectXMLUploadGeneration();

        model_->confirmProjectXMLReplacement();
        if (timelineChanged) {
            QCOMPARE(model_->projectXMLReplacementState(), ProjectXMLReplacementState{});
            QCOMPARE(xml().pendingReplacementCandidate, std::nullopt);
            // The unchanged generation shows that the outdated confirmation was discarded without
            // starting a run.
            QCOMPARE(model_->projectXMLUploadGeneration(), generation);
            QCOMPARE(state(), ProjectXMLUploadState::idle());
            return;
        }
        // The confirmed state is visible while the upload runs and becomes replaced once the new
        // file's identity is known.
        QCOMPARE(model_->projectXMLReplacementState().kind, ReplacementKind::confirmed);
        QCOMPARE(state(), ProjectXMLUploadState::uploading());
        finish();
        QCOMPARE(state().kind, UploadKind::completed);
        QCOMPARE(model_->projectXMLReplacementState(),
                 (ProjectXMLReplacementState{ReplacementKind::replaced, request, state().completed}));
    }

    void keepingTheCurrentXMLRestoresTheRememberedTimeline_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered this launch") << true;
        QTest::newRow("nothing remembered") << false;
    }

    // Declining the replacement gives up the newer local timeline. The one remembered for the
    // project comes back if there is one; otherwise no local timeline remains.
    void keepingTheCurrentXMLRestoresTheRememberedTimeline()
    {
        QFETCH(bool, remembered);
        build();
        const LocalTimelineXMLReceipt previous{project_, QStringLiteral("Previous.fcpxml"), 80, {}};
        // Stored with a null project and generation 0, neither of which would count as current, so
        // the restore has to fill in both.
        const PreparedProjectXML previousXML{timelineXML(QStringLiteral("previous")),
                                             QStringLiteral("Previous.fcpxml"), QUuid(), 0, inputDigest};
        if (remembered)
            xml().continuityByProjectID.insert(project_,
                                               ProjectLocalTimelineContinuity{previous, previousXML});
        prepare(timelineXML(QStringLiteral("newer")));
        xml().replacementState = ProjectXMLReplacementState{
            ReplacementKind::confirmationRequired, {project_, QUuid::createUuid(), {}, {}, 0}, {}};
        const auto hydration = audio().cloudHydrationGeneration;

        // Nothing to decline.
        xml().replacementState.kind = ReplacementKind::none;
        model_->keepCurrentProjectXML();
        QCOMPARE(timeline().xmlReceipt->filename, QStringLiteral("Local cut.fcpxml"));
        QCOMPARE(audio().cloudHydrationGeneration, hydration);

        xml().replacementState.kind = ReplacementKind::confirmationRequired;
        model_->keepCurrentProjectXML();
        QCOMPARE(model_->projectXMLReplacementState(), ProjectXMLReplacementState{});
        QCOMPARE(state(), ProjectXMLUploadState::idle());
        // Declining also reads the cloud's materials again, whether or not a timeline was
        // remembered.
        QVERIFY(audio().cloudHydrationGeneration > hydration);
        if (!remembered) {
            QCOMPARE(timeline().xmlReceipt, std::nullopt);
            QCOMPARE(xml().prepared, std::nullopt);
            QCOMPARE(attachment(), AttachmentKind::idle);
            return;
        }
        QCOMPARE(timeline().xmlReceipt, std::optional(previous));
        // The expected XML keeps the remembered bytes, name and digest and takes the current
        // project and generation, read after the restore.
        PreparedProjectXML restored = previousXML;
        restored.projectID = project_;
        restored.timelineGeneration = xml().timelineGeneration;
        QCOMPARE(model_->preparedProjectXML(project_), std::optional(restored));
        QCOMPARE(attachment(), AttachmentKind::localReady);
        // The restored timeline is a full starting point again, with no replacement question left
        // to hold an upload back.
        QVERIFY(model_->canStartProjectXMLUpload());
    }
};

TAVLIN_TEST(AppModelProjectXMLUploadTest)

} // namespace app_model_project_xml_upload_test

#include "AppModelProjectXMLUploadTest.moc"
