#include "app/LiveAppModel.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AudioShortGenerationOperations.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/LegacyAudioApprovalOperations.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/LiveScenarioGenerationService.h"
#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/ProjectOperations.h"
#include "api/operations/SpeakerIdentityOperations.h"
#include "api/operations/StoryAlternativeOperations.h"
#include "api/operations/StoryOperations.h"
#include "api/operations/StoryPlanOperations.h"
#include "api/operations/StoryWriteOperations.h"
#include "api/operations/TimelineXMLOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "content/FileAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "api/operations/UploadOperations.h"
#include "media/DefaultPortableXMLDownloadSession.h"
#include "media/ProjectXMLUploadOperationGate.h"
#include "media/ProjectXMLUploadReceiptStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/ProjectAudioDownloadCoordinator.h"
#include "media/PrivateFiles.h"
#include "model/AppModelStoreBuilders.h"
#include "model/LiveWebsiteHomeController.h"
#include "model/ProjectStorageHygiene.h"
#include "session/SessionTokenStore.h"
#include "session/VolatileTokenStore.h"
#include "ui/ContentView.h"
#include "ui/SessionActions.h"
#include "ui/SessionAreaPresenter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tavlin {

std::unique_ptr<AppModel> makeLiveAppModel(const TavlinRuntimeIdentityPolicy &identity,
                                           std::shared_ptr<HTTPTransport> requestTransport,
                                           LiveAppModelFactories factories,
                                           const QProcessEnvironment &environment)
{
    // Every default store of this process agrees on one storage root.
    const std::optional<QString> root = liveStorageRootOverride(environment);
    const bool testStorage = root.has_value();

    if (!factories.tokenStore)
        factories.tokenStore = [testStorage](QString service) {
            return makeTokenStore(service, testStorage);
        };
    if (!factories.previewSnapshotStore)
        factories.previewSnapshotStore = [root](QUuid id) {
            return makeProjectTimelinePreviewSnapshotStore(id, root);
        };
    if (!factories.localMediaResolver)
        factories.localMediaResolver = [root](QUuid id) { return makeLocalMediaRoots(id, root); };
    if (!factories.timelineSanitizer)
        factories.timelineSanitizer = [root](QUuid id) { return makeProjectTimelineSanitizer(id, root); };
    if (!factories.locatorRederiver)
        factories.locatorRederiver = [root](QUuid id) {
            return makeProjectTimelineLocatorRederiver(id, root);
        };
    if (!factories.mixdownDirectory)
        factories.mixdownDirectory = [root](QUuid id) { return makeAudioMixdownDirectory(id, root); };

    APIClient client;
    client.baseURL = identity.apiEndpoint.baseURL();
    client.transport = std::move(requestTransport);
    // One receipt store for the model, which records edits, and the client, which consumes a
    // receipt once an approval based on it has been accepted.
    const std::optional<QString> applicationFolder =
        root ? std::optional(QDir(*root).filePath(QStringLiteral("Tavlin"))) : applicationSupportFolder();
    std::shared_ptr<AudioTranscriptReviewReceiptStore> reviewReceipts;
    if (applicationFolder)
        reviewReceipts = std::make_shared<FileAudioTranscriptReviewReceiptStore>(
            QDir(*applicationFolder).filePath(QStringLiteral("TranscriptReviews")));
    else
        reviewReceipts = std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>();
    client.transcriptReviewReceiptStore = reviewReceipts;

    std::shared_ptr<TokenStore> persistent;
    if (identity.keychainService)
        persistent = factories.tokenStore(*identity.keychainService);

    AppModelDependencies dependencies;
    dependencies.apiClient = std::make_shared<LiveAPIClientSignIn>(client);
    dependencies.tokenStore = std::make_shared<SessionTokenStore>(std::move(persistent));
    dependencies.sessionTokenPersistence = identity.sessionTokenPersistence;
    dependencies.websiteHomeAPI = std::make_shared<LiveWebsiteHomeAPI>(client);
    dependencies.websiteHome =
        std::make_shared<LiveWebsiteHomeController>(dependencies.websiteHomeAPI, dependencies.tokenStore);
    dependencies.projectCurrentMaterialsAPI = std::make_shared<LiveProjectCurrentMaterialsAPI>(client);
    dependencies.audioTranscriptAPI = std::make_shared<LiveAudioTranscriptAPI>(client);
    dependencies.audioMaterialSummaryAPI = std::make_shared<LiveAudioMaterialSummaryAPI>(client);
    dependencies.audioQuotesAPI = std::make_shared<LiveAudioQuotesAPI>(client);
    dependencies.audioStoriesAPI = std::make_shared<LiveAudioStoriesAPI>(client);
    dependencies.audioSpeakerIdentityAPI = std::make_shared<LiveAudioSpeakerIdentityAPI>(client);
    dependencies.audioStoryPlanAPI = std::make_shared<LiveAudioStoryPlanAPI>(client);
    dependencies.audioStoryAlternativeAPI = std::make_shared<LiveAudioStoryAlternativeAPI>(client);
    dependencies.audioTranscriptTextEditAPI = std::make_shared<LiveAudioTranscriptTextEditAPI>(client);
    dependencies.audioTranscriptSpeakerEditAPI = std::make_shared<LiveAudioTranscriptSpeakerEditAPI>(client);
    dependencies.audioStoryMutationAPI = std::make_shared<LiveAudioStoryMutationAPI>(client);
    dependencies.narrativeFCPXMLAPI = std::make_shared<LiveNarrativeFCPXMLAPI>(client);
    dependencies.audioExportAPI = std::make_shared<LiveAudioExportAPI>(client);
    // One event-stream client for story and Short generations.
    ScenarioEventStreamClient eventStreamClient;
    eventStreamClient.baseURL = client.baseURL;
    eventStreamClient.transport = factories.eventStreamTransport ? std::move(factories.eventStreamTransport)
                                                                 : URLSessionEventStreamByteTransport::forBuild();
    dependencies.audioShortGenerationAPI = std::make_shared<LiveAudioShortGenerationAPI>(eventStreamClient);
    dependencies.scenarioGenerationService =
        std::make_shared<LiveScenarioGenerationService>(std::move(eventStreamClient), dependencies.tokenStore);
    dependencies.projectWorkspaceSummaryAPI = std::make_shared<LiveProjectWorkspaceSummaryAPI>(client);
    // Each upload has its own presigned transport; the project XML receipts live in memory under a harness.
    std::shared_ptr<ProjectXMLUploadReceiptStore> receiptStore;
    if (testStorage)
        receiptStore = std::make_shared<VolatileProjectXMLUploadReceiptStore>();
    else if (auto fileStore = FileProjectXMLUploadReceiptStore::make())
        receiptStore = std::move(*fileStore);
    if (receiptStore)
        dependencies.projectXMLUploadCoordinator = std::make_shared<ProjectXMLUploadCoordinator>(
            std::make_shared<LiveProjectFileUploadAPI>(client), URLSessionPresignedAudioTransport::makeDefault(),
            std::move(receiptStore), ProjectXMLUploadOperationGate::shared());
    dependencies.audioUploadCoordinator = AudioUploadCoordinator::makeDefault(
        std::make_shared<LiveAudioUploadAPI>(client), URLSessionPresignedAudioTransport::makeDefault());
    dependencies.audioProcessingAPI = std::make_shared<LiveAudioProcessingAPI>(client);
    // Downloads land in the projects' audio folders, checked from the storage base down.
    std::optional<QString> downloadAnchor = root;
    if (!downloadAnchor)
        if (const auto applicationSupport = applicationSupportFolder())
            downloadAnchor = QFileInfo(*applicationSupport).path();
    dependencies.projectAudioDownloadCoordinator = std::make_shared<ProjectAudioDownloadCoordinator>(
        std::make_shared<LiveProjectAudioDownloadAPI>(client), URLSessionPresignedAudioDownloadTransport::makeDefault(),
        std::move(downloadAnchor));
    dependencies.existingProjectAudioAPI = std::make_shared<LiveExistingProjectAudioAPI>(client);
    dependencies.projectTimelineSummaryAPI = std::make_shared<LiveProjectTimelineSummaryAPI>(client);
    dependencies.legacyAudioApprovalAPI = std::make_shared<LiveLegacyAudioApprovalAPI>(client);
    dependencies.transcriptReviewReceiptStore = std::move(reviewReceipts);
    // The portable XML artifacts are not per project: a harness, whose storage root is fresh
    // for each run, has none.
    if (!testStorage)
        dependencies.portableXMLDownloadSession =
            makeDefaultPortableXMLDownloadSession(dependencies.apiClient);
    dependencies.projectStorageHygiene = makeProjectStorageHygiene(std::move(factories.storageHygiene), root);
    dependencies.projectTimelinePreviewSnapshotStore = std::move(factories.previewSnapshotStore);
    dependencies.projectTimelineSelectionEvidenceStore = [root](QUuid id) {
        return makeProjectTimelineSelectionEvidenceStore(id, root);
    };
    if (identity.keychainService)
        dependencies.projectTimelineSummaryStore = makeProjectTimelineSummaryStore(*identity.keychainService, root);
    dependencies.projectAudioArtifactFingerprintService = std::make_shared<ProjectAudioArtifactFingerprintService>();
    dependencies.projectAudioArtifactBindingStore = makeProjectAudioArtifactBindingStore(
        identity.keychainService, root, dependencies.projectAudioArtifactFingerprintService);
    if (testStorage || !identity.keychainService)
        dependencies.audioProcessingIdentityStore = makeAudioProcessingIdentityStore({}, true);
    else
        dependencies.audioProcessingIdentityStore = makeAudioProcessingIdentityStore(*identity.keychainService, false);
    dependencies.projectLocalMediaResolver = std::move(factories.localMediaResolver);
    dependencies.projectTimelineSanitizer = std::move(factories.timelineSanitizer);
    dependencies.projectTimelineLocatorRederiver = std::move(factories.locatorRederiver);
    dependencies.projectAudioArtifactDirectory = std::move(factories.mixdownDirectory);
    dependencies.engineSidecarFactory = std::move(factories.engineSidecarFactory);
    dependencies.audioWorkspaceSnapshotBuildObserver = [] {};
    return std::make_unique<AppModel>(std::move(dependencies));
}

AppModelFactoryResult makeAppModel(const QProcessEnvironment &environment)
{
    if (environment.value(QString::fromLatin1(testHostVariable)) == QLatin1String("1")) {
        AppModelDependencies dependencies;
        dependencies.apiClient = std::make_shared<TavlinSyntheticXCTestHostAPI>();
        dependencies.tokenStore = std::make_shared<TavlinSyntheticXCTestHostTokenStore>();
        dependencies.audioWorkspaceSnapshotBuildObserver = [] {};
        return {std::make_unique<AppModel>(std::move(dependencies)), false};
    }
    const auto identity = makeRuntimeIdentityPolicy();
    auto transport = std::make_shared<URLSessionTransport>(NetworkSession::forBuild());
    return {makeLiveAppModel(identity, std::move(transport), {}, environment), true};
}

SessionActions sessionActions(AppModel &model)
{
    QPointer<AppModel> self(&model);
    SessionActions actions;
    actions.signIn = [self](QString email, QString password) -> QCoro::Task<void> {
        if (self)
            co_await self->signIn(std::move(email), std::move(password));
    };
    actions.signOut = [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->signOut();
    };
    actions.startSession = [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->startSession();
    };
    actions.returnToSignIn = [self] {
        if (self)
            self->returnToSignIn();
    };
    actions.openWebsiteURL = [](QUrl url) { return QDesktopServices::openUrl(url); };
    return actions;
}

void bindSessionArea(AppModel &model, SessionAreaPresenter &presenter)
{
    auto update = [&model, &presenter] {
        presenter.setSessionState(model.sessionState());
        presenter.setSessionTokenPersistence(model.sessionTokenPersistence());
        presenter.setUnavailableRecoveryPersistence(model.unavailableRecoveryPersistence());
        presenter.setEngineState(model.engineState());
    };
    update();
    QObject::connect(&model, &AppModel::changed, &presenter, update);
}

namespace {

QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
renameOnModel(QPointer<AppModel> model, QUuid projectID, QString title)
{
    if (!model)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await model->renameProject(projectID, std::move(title));
}

QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> deleteOnModel(QPointer<AppModel> model, QUuid projectID,
                                                                    std::function<void(QUuid)> deleted)
{
    if (!model)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await model->deleteProject(projectID, std::move(deleted));
}

} // namespace

ContentViewActions contentViewActions(AppModel &model)
{
    QPointer<AppModel> self(&model);
    ContentViewActions actions;
    actions.renameProject = [self](QUuid projectID, QString title) {
        return renameOnModel(self, projectID, std::move(title));
    };
    actions.deleteProject = [self](QUuid projectID, std::function<void(QUuid)> deleted) {
        return deleteOnModel(self, projectID, std::move(deleted));
    };
    return actions;
}

void bindContentView(AppModel &model, ContentView &view)
{
    auto update = [&model, &view] {
        view.setSelectedProjectID(model.selectedProjectID());
        view.setAudioUploadFailure(model.audioUploadFailure());
        view.setTimelineLoading(model.timelineState().kind == TimelinePreviewState::Kind::loading);
    };
    update();
    QObject::connect(&model, &AppModel::changed, &view, update);
}

} // namespace tavlin
