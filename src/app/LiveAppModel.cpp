/*
 * Assembles the application's model and ties it to the interface. makeAppModel chooses between a
 * synthetic model and the live one; the live assembly settles on one storage root, fills the
 * factories the caller left empty and builds the services over one API client. The remaining
 * functions offer the model's operations as callbacks, copy its state into a plain value and
 * connect its change signals to the views. Callbacks that need the model hold it through a
 * QPointer and do nothing, or give an empty or failed answer, once it is gone. bindContentView
 * must run before bindContentViewHosts, so that the root view is updated ahead of its hosts.
 */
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
#include "api/operations/UploadOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "app/AppModelComposeSeam.h"
#include "app/AppModelExportSeam.h"
#include "app/AppModelMaterialsSeam.h"
#include "app/AppModelPlanSeam.h"
#include "app/AppModelScriptsSeam.h"
#include "app/AppModelTranscriptSeam.h"
#include "content/AudioExportController.h"
#include "content/FileAudioTranscriptReviewReceiptStore.h"
#include "content/ScenarioComposer.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "core/OncePerTurn.h"
#include "media/DefaultPortableXMLDownloadSession.h"
#include "media/PrivateFiles.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/ProjectAudioDownloadCoordinator.h"
#include "media/ProjectXMLUploadOperationGate.h"
#include "media/ProjectXMLUploadReceiptStore.h"
#include "model/AppModelStoreBuilders.h"
#include "model/LiveWebsiteHomeController.h"
#include "model/ProjectStorageHygiene.h"
#include "model/WebsiteHomeController.h"
#include "session/SessionTokenStore.h"
#include "session/VolatileTokenStore.h"
#include "ui/compose/AudioShortGenerationHostPresenter.h"
#include "ui/session/SessionActions.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace tavlin {

namespace {

// The presigned transfers' transport over session, with the application's attempts and waits.
std::shared_ptr<URLSessionPresignedAudioTransport> presignedTransport(std::shared_ptr<NetworkSession> session)
{
    return std::make_shared<URLSessionPresignedAudioTransport>(
        std::move(session), 3, URLSessionPresignedAudioTransport::exponentialSleep());
}

// Creates the missing folders of an absolute path with mode 0700, as a data folder is made; an
// existing folder is left as it is (the stores check it before use).
void createAnchorFolder(const QString &path)
{
    // Cleaning removes doubled slashes and resolves dot parts, so the loop meets no empty or ".."
    // component. A relative path is left alone, since it would depend on the current folder.
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean))
        return;
    // Starts behind the leading slash and makes one longer prefix per round. For "/a/bc" the first
    // slash found is at 2, which makes "/a" and sets next to 3; then no slash is left, end becomes
    // 5, "/a/bc" is made, and next = 6 ends the loop.
    qsizetype next = 1;
    while (next <= clean.size()) {
        qsizetype end = clean.indexOf(u'/', next);
        if (end < 0)
            end = clean.size();
        const QByteArray prefix = QFile::encodeName(clean.left(end));
        // EEXIST is the usual answer for the upper folders and lets the walk go on. After any
        // other error nothing can be made further down, so the walk ends, and the caller is not
        // told.
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return;
        next = end + 1;
    }
}

} // namespace

// Takes the factories by value because it fills in the empty ones and later moves most of them
// into the dependencies. transferSession is the one called repeatedly, once for each transport
// that needs a session, so it must stay in place until the last of them is built.
std::unique_ptr<AppModel> makeLiveAppModel(const TavlinRuntimeIdentityPolicy &identity,
                                           std::shared_ptr<HTTPTransport> requestTransport,
                                           LiveAppModelFactories factories,
                                           const QProcessEnvironment &environment)
{
    // Every default store of this process agrees on one storage root.
    const std::optional<QString> root = liveStorageRootOverride(environment);
    // An override changes more than paths: it also reaches the choice of token store, keeps the
    // project XML receipts in memory, leaves out the portable XML session and keeps the keychain
    // service name from the processing identity store.
    const bool testStorage = root.has_value();
    // The stores' private folders hang below an anchor that must exist: the harness's fresh root, or
    // the data folder that holds ours, which a fresh account may not have yet.
    if (root)
        createAnchorFolder(*root);
    else if (const std::optional<QString> support = applicationSupportFolder())
        createAnchorFolder(QFileInfo(*support).path());

    // Here and below a default is set only where the caller gave none, so a supplied factory wins.
    // The lambdas capture testStorage or root by value, because they are kept and called after
    // this function has returned.
    if (!factories.tokenStore)
        factories.tokenStore = [testStorage](QString service) {
            return makeTokenStore(service, testStorage);
        };
    if (!factories.transferSession)
        factories.transferSession = [] { return NetworkSession::forBuild(); };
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

    // Filled in completely, receipt store included, before the first service is made from it, so
    // that all of them start with the same endpoint, transport and receipts. A field set further
    // down would miss the services already built.
    APIClient client;
    client.baseURL = identity.apiEndpoint.baseURL();
    client.transport = std::move(requestTransport);
    // One receipt store for the model, which records edits, and the client, which consumes a
    // receipt once an approval based on it has been accepted.
    const std::optional<QString> applicationFolder =
        root ? std::optional(QDir(*root).filePath(QStringLiteral("Tavlin"))) : applicationSupportFolder();
    // With the root "/tmp/run" the receipts go to "/tmp/run/Tavlin/TranscriptReviews". When
    // neither a root nor an application folder is known, the unavailable store takes the place, so
    // the pointer is set in either case.
    std::shared_ptr<AudioTranscriptReviewReceiptStore> reviewReceipts;
    if (applicationFolder)
        reviewReceipts = std::make_shared<FileAudioTranscriptReviewReceiptStore>(
            QDir(*applicationFolder).filePath(QStringLiteral("TranscriptReviews")));
    else
        reviewReceipts = std::make_shared<UnavailableAudioTranscriptReviewReceiptStore>();
    client.transcriptReviewReceiptStore = reviewReceipts;

    // Stays null when the identity names no keychain service; the factory is not called then, and
    // the session store below is built around the null pointer.
    std::shared_ptr<TokenStore> persistent;
    if (identity.keychainService)
        persistent = factories.tokenStore(*identity.keychainService);

    // The order of the assignments matters where one service is built from another: the home API
    // and the token store come before the home controller, the stories API before both generation
    // services, the API client before the portable XML session, and the fingerprint service before
    // the binding store. Moving one of these up would hand over a null pointer.
    AppModelDependencies dependencies;
    dependencies.clocks = std::move(factories.clocks);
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
    // A transport given by the caller is used as it is, and no session is requested for it;
    // otherwise one is built over a session from the transfer factory.
    eventStreamClient.transport =
        factories.eventStreamTransport
            ? std::move(factories.eventStreamTransport)
            : std::make_shared<URLSessionEventStreamByteTransport>(factories.transferSession());
    // Uses eventStreamClient while it is still filled in; the story service after it takes the
    // same object by move, so these two statements cannot change places.
    dependencies.audioShortGenerationAPI =
        std::make_shared<LiveAudioShortGenerationAPI>(eventStreamClient, dependencies.audioStoriesAPI);
    auto scenarioGenerations = std::make_shared<LiveScenarioGenerationService>(std::move(eventStreamClient),
                                                                               dependencies.tokenStore);
    // Set before the next statement moves the pointer away. It is the same stories API that the
    // Short generation was given.
    scenarioGenerations->storyVersions = dependencies.audioStoriesAPI;
    dependencies.scenarioGenerationService = std::move(scenarioGenerations);
    dependencies.projectWorkspaceSummaryAPI = std::make_shared<LiveProjectWorkspaceSummaryAPI>(client);
    // Each upload has its own presigned transport; the project XML receipts live in memory under a harness.
    std::shared_ptr<ProjectXMLUploadReceiptStore> receiptStore;
    // Three outcomes: memory under a storage override, a file store otherwise, and null when the
    // file store cannot be made.
    if (testStorage)
        receiptStore = std::make_shared<VolatileProjectXMLUploadReceiptStore>();
    else if (auto fileStore = FileProjectXMLUploadReceiptStore::make())
        receiptStore = std::move(*fileStore);
    // Without a place for receipts no project XML coordinator is built and the dependency stays
    // unset. The audio upload coordinator below does not depend on this and is made in any case.
    if (receiptStore)
        dependencies.projectXMLUploadCoordinator = std::make_shared<ProjectXMLUploadCoordinator>(
            std::make_shared<LiveProjectFileUploadAPI>(client),
            presignedTransport(factories.transferSession()), std::move(receiptStore),
            ProjectXMLUploadOperationGate::shared(), ConfirmationRetryPolicy::standard());
    dependencies.audioUploadCoordinator = AudioUploadCoordinator::makeDefault(
        std::make_shared<LiveAudioUploadAPI>(client), presignedTransport(factories.transferSession()));
    dependencies.audioProcessingAPI = std::make_shared<LiveAudioProcessingAPI>(client);
    // Downloads land in the projects' audio folders, checked from the storage base down.
    std::optional<QString> downloadAnchor = root;
    // Falls back to the folder that holds the application's own, which is also the anchor created
    // at the start of this function: "/data/Tavlin" gives "/data". If no such folder is known, the
    // coordinator receives an empty anchor.
    if (!downloadAnchor)
        if (const auto applicationSupport = applicationSupportFolder())
            downloadAnchor = QFileInfo(*applicationSupport).path();
    dependencies.projectAudioDownloadCoordinator = std::make_shared<ProjectAudioDownloadCoordinator>(
        std::make_shared<LiveProjectAudioDownloadAPI>(client),
        std::make_shared<URLSessionPresignedAudioDownloadTransport>(factories.transferSession()),
        std::move(downloadAnchor));
    dependencies.existingProjectAudioAPI = std::make_shared<LiveExistingProjectAudioAPI>(client);
    dependencies.projectTimelineSummaryAPI = std::make_shared<LiveProjectTimelineSummaryAPI>(client);
    dependencies.legacyAudioApprovalAPI = std::make_shared<LiveLegacyAudioApprovalAPI>(client);
    // The last use of the local pointer, hence the move. The client has held its own reference to
    // the same store since it was set up, so an edit recorded by the model is visible to the
    // client.
    dependencies.transcriptReviewReceiptStore = std::move(reviewReceipts);
    // The portable XML artifacts are not per project: a harness, whose storage root is fresh
    // for each run, has none.
    if (!testStorage)
        dependencies.portableXMLDownloadSession =
            makeDefaultPortableXMLDownloadSession(dependencies.apiClient, factories.transferSession());
    // Receives the root as well as the caller's own hygiene value, so it works on the same storage
    // as the stores around it.
    dependencies.projectStorageHygiene = makeProjectStorageHygiene(std::move(factories.storageHygiene), root);
    dependencies.scenarioDraftStore = makeScenarioDraftStore(root);
    dependencies.projectTimelinePreviewSnapshotStore = std::move(factories.previewSnapshotStore);
    // Has no counterpart among the factories, so a caller cannot replace it. The root is fixed
    // here and the project's id comes with each call.
    dependencies.projectTimelineSelectionEvidenceStore = [root](QUuid id) {
        return makeProjectTimelineSelectionEvidenceStore(id, root);
    };
    // This store needs the service name, so without one the dependency is left unset.
    if (identity.keychainService)
        dependencies.projectTimelineSummaryStore =
            makeProjectTimelineSummaryStore(*identity.keychainService, root);
    dependencies.projectAudioArtifactFingerprintService =
        std::make_shared<ProjectAudioArtifactFingerprintService>();
    // Takes the optional service name as it is, so unlike its two neighbours this store is made in
    // every case. It shares the fingerprint service with the model.
    dependencies.projectAudioArtifactBindingStore = makeProjectAudioArtifactBindingStore(
        identity.keychainService, root, dependencies.projectAudioArtifactFingerprintService);
    // The override is tested first, so a run with its own storage root does not pass on the
    // keychain service name even when the identity has one.
    if (testStorage || !identity.keychainService)
        dependencies.audioProcessingIdentityStore = makeAudioProcessingIdentityStore({}, true);
    else
        dependencies.audioProcessingIdentityStore =
            makeAudioProcessingIdentityStore(*identity.keychainService, false);
    dependencies.projectLocalMediaResolver = std::move(factories.localMediaResolver);
    dependencies.projectTimelineSanitizer = std::move(factories.timelineSanitizer);
    dependencies.projectTimelineLocatorRederiver = std::move(factories.locatorRederiver);
    dependencies.projectAudioArtifactDirectory = std::move(factories.mixdownDirectory);
    dependencies.engineSidecarFactory = std::move(factories.engineSidecarFactory);
    // A callable that does nothing, so that the observer is not left empty.
    dependencies.audioWorkspaceSnapshotBuildObserver = [] {};
    return std::make_unique<AppModel>(std::move(dependencies));
}

// Only the exact value "1" selects the synthetic model. That branch returns before the identity
// policy and the network session are made, so neither comes into being. The second member of the
// result is false there and true for the live model, which is built with empty factories and so
// gets every default.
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

// The coroutine lambdas read self through the lambda object, not through their own frame. They use
// it only before they first suspend; code added after a co_await would need the actions to be
// still alive, or a copy of the pointer made beforehand.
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
    // Works without the model, so it keeps working after the model is gone. The result tells
    // whether the desktop accepted the address.
    actions.openWebsiteURL = [](QUrl url) { return QDesktopServices::openUrl(url); };
    return actions;
}

// Pushes five values into the presenter once at once, then again on every change of the model,
// without gathering several changes of one turn. The lambda holds both objects by reference; the
// presenter is the connection's context, so the connection ends when either of them is destroyed.
void bindSessionArea(AppModel &model, SessionAreaPresenter &presenter)
{
    auto update = [&model, &presenter] {
        presenter.setSessionState(model.sessionState());
        presenter.setSessionTokenPersistence(model.sessionTokenPersistence());
        presenter.setSessionTokenKeychainLost(model.isSessionTokenKeychainLost());
        presenter.setUnavailableRecoveryPersistence(model.unavailableRecoveryPersistence());
        presenter.setEngineState(model.engineState());
    };
    update();
    QObject::connect(&model, &AppModel::changed, &presenter, update);
}

namespace {

// A free coroutine rather than a lambda: its parameters, the guarded pointer among them, are moved
// or copied into the coroutine's frame and so outlive the action that started it. The other
// coroutines in this namespace are built the same way.
QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
renameOnModel(QPointer<AppModel> model, QUuid projectID, QString title)
{
    if (!model)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await model->renameProject(projectID, std::move(title));
}

// When the model is already gone, deleted is dropped without being called and the caller sees only
// the failure.
QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> deleteOnModel(QPointer<AppModel> model, QUuid projectID,
                                                                    std::function<void(QUuid)> deleted)
{
    if (!model)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    co_return co_await model->deleteProject(projectID, std::move(deleted));
}

// Runs a model operation while the model exists; the call does nothing afterwards.
template<class Call> auto onModel(QPointer<AppModel> model, Call call)
{
    // The pointer is tested at each call, not when the action is made. The returned callable
    // yields nothing, so it suits operations without an answer; actions that return a value test
    // the pointer themselves. It is not mutable either, so call must be usable as const, as the
    // plain lambdas passed below are.
    return [model, call](auto &&...arguments) {
        if (model)
            call(*model, std::forward<decltype(arguments)>(arguments)...);
    };
}

// An awaiting caller is released at once when the model is gone, since the task then finishes
// without doing anything.
QCoro::Task<void> refreshAccountOnModel(QPointer<AppModel> model, std::stop_token stop)
{
    if (model)
        co_await model->refreshDesktopAccount(std::move(stop));
}

QCoro::Task<void> resendVerificationOnModel(QPointer<AppModel> model, QDateTime now)
{
    if (model)
        co_await model->resendEmailVerification(std::move(now));
}

QCoro::Task<void> attachTimelineOnModel(QPointer<AppModel> model, QUrl url)
{
    if (model)
        co_await model->attachTimeline(std::move(url));
}

} // namespace

// Each action carries its own guarded pointer, so the set can be kept and called after the model
// is destroyed.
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
    // Answers with the model's selection after the attempt instead of repeating projectID, so the
    // caller should compare the two before it treats the project as open.
    actions.openProject = [self](QUuid projectID) -> std::optional<QUuid> {
        if (!self)
            return std::nullopt;
        self->openProject(projectID);
        return self->selectedProjectID();
    };
    // Nothing comes back when the model is gone, when it has no website home, or when that home
    // has no such project loaded, and the caller cannot tell these cases apart.
    actions.loadedHomeProject = [self](QUuid projectID) -> std::optional<GeneratedAPI::ProjectResponse> {
        if (!self || !self->websiteHome())
            return std::nullopt;
        return self->websiteHome()->loadedProject(projectID);
    };
    actions.createProject =
        onModel(self, [](AppModel &m, QString title, QString keyPeople, AudioProjectType type) {
            m.createProject(std::move(title), std::move(keyPeople), type);
        });
    actions.cancelProjectCreation = onModel(self, [](AppModel &m) { m.cancelProjectCreation(); });
    actions.acknowledgeProjectCreated = onModel(self, [](AppModel &m) { m.acknowledgeProjectCreation(); });
    actions.refreshDesktopAccount = [self](std::stop_token stop) {
        return refreshAccountOnModel(self, std::move(stop));
    };
    actions.resendEmailVerification = [self](QDateTime now) {
        return resendVerificationOnModel(self, std::move(now));
    };
    actions.attachTimeline =
        onModel(self, [](AppModel &m, QUrl url) { m.attachChosenTimeline(std::move(url)); });
    actions.failTimelineImport =
        onModel(self, [](AppModel &m, QString message) { m.rejectChosenTimeline(std::move(message)); });
    actions.finishTimelinePicker = onModel(self, [](AppModel &m) { m.endTimelineChoiceWithoutFile(); });
    actions.relinkLocalMedia = onModel(self, [](AppModel &m, TimelineAssetID assetID, QUrl url) {
        m.relinkLocalMedia(std::move(assetID), std::move(url));
    });
    // Adding a folder and replacing a root start the same resolution in the model and differ only
    // in the search handed to it; the replacement also names the root it is for.
    actions.addMediaRoot = onModel(self, [](AppModel &m, QUrl folder) {
        m.startLocalMediaRelativeResolution(AppModel::searchNewMediaFolder(std::move(folder)));
    });
    actions.replaceMediaRoot = onModel(self, [](AppModel &m, LocalMediaRootID rootID, QUrl folder) {
        m.startLocalMediaRelativeResolution(
            AppModel::searchReplacedMediaRoot(std::move(rootID), std::move(folder)));
    });
    actions.failLocalMediaRelink = onModel(self, [](AppModel &m, TimelineAssetID assetID, QString message) {
        m.reportLocalMediaPickerFailure(std::move(assetID), std::move(message));
    });
    // The same report as for a failed relink, but with no asset, because a folder search is not
    // about a single one.
    actions.failLocalMediaSearch = onModel(self, [](AppModel &m, QString message) {
        m.reportLocalMediaPickerFailure(std::nullopt, std::move(message));
    });
    // Returns a task, so the caller can wait for the end of the attachment. The attachTimeline
    // action above calls another method of the model, attachChosenTimeline, and returns nothing.
    actions.reconnectTimelineFromEvidence = [self](QUrl url) {
        return attachTimelineOnModel(self, std::move(url));
    };
    // A missing model gives a default-made set of actions, so the caller gets a value in both
    // cases.
    actions.speakerIdentityActions = [self] {
        return self ? self->makeAudioSpeakerIdentityActions() : AudioSpeakerIdentityActions{};
    };
    // Looks the store up at each call and may return null, either because the model is gone or
    // because it has no such store.
    actions.shortGenerationStore = [self]() -> AudioShortGenerationStore * {
        return self ? self->audioShortGeneration() : nullptr;
    };
    // Runs the model's Shorts store with the model's three answers; nothing once the model is gone
    // or when it has no Shorts store.
    actions.generateShort = [self] {
        if (!self)
            return;
        // Both the store and its callbacks are fetched when the action runs, not when it is made,
        // so a generation uses what the model has at that moment.
        if (AudioShortGenerationStore *store = self->audioShortGeneration())
            store->generate(self->makeShortGenerationCallbacks());
    };
    return actions;
}

// Builds a complete new value from the model on each call and compares it with nothing. Parts that
// do not apply keep their defaults, so an empty optional means "not now", and something shown
// earlier disappears with the next state.
ContentViewModelState contentViewModelState(const AppModel &model)
{
    ContentViewModelState state;
    state.sessionGeneration = model.sessionGeneration();
    state.selectedProjectID = model.selectedProjectID();
    state.pendingProjectDeletionIDs = model.pendingProjectDeletionIDs();
    state.isTimelineLoading = model.timelineState().kind == TimelinePreviewState::Kind::loading;
    state.timelineImportPhase = model.timelineImportPhase();
    state.projectCreationState = model.projectCreationState();
    state.canStartProjectCreation = model.canCreateProject();
    state.hasWebsiteHome = model.websiteHome() != nullptr;
    // Settled means that loading has ended, well or badly. When the home offers no observable
    // controller this keeps its default, even though hasWebsiteHome may be true.
    if (const LiveWebsiteHomeController *home = LiveWebsiteHomeController::observable(model.websiteHome()))
        state.isWebsiteHomeSettled = home->state().is(WebsiteHomeLoadState::Kind::loaded) ||
                                     home->state().is(WebsiteHomeLoadState::Kind::failed);
    state.audioUploadFailure = model.audioUploadFailure();
    state.desktopAccountUser = model.desktopAccountUser();
    state.emailVerificationRequest = model.emailVerificationRequest();

    state.workspaceSnapshot = model.makeAudioWorkspaceSnapshot();
    const ScenarioComposerState &composer = model.scenarioComposer().state();
    state.composerState = composer.kind;
    // A finished generation is not enough: the story is passed on once the model's story list
    // contains it too, so the view does not point to a story that is not listed yet. The kind is
    // tested first, so the result is read only in the completed state.
    if (composer.kind == ScenarioComposerState::Kind::completed &&
        model.audioStoriesContainGeneratedStory(composer.result))
        state.listedGeneratedStory = composer.result;
    const NarrativeFCPXMLExportState &narrative = model.narrativeFCPXMLExportState();
    // Both tests are needed: the kind says that the export is ready, and the payload is
    // dereferenced on the next line.
    if (narrative.kind == NarrativeFCPXMLExportState::Kind::ready && narrative.payload)
        state.readyNarrativeExportTarget = narrative.payload->target();
    state.hasNarrativeExportService = model.hasNarrativeFCPXMLAPI();
    state.timelineSummaryForExport = model.timelineVerifiedForExport();
    state.exportSettingsWriteFailureProjectID = model.audioExport().settingsWriteFailureProjectID();

    state.speakerIdentityContext = model.speakerIdentityContext();
    state.hasShortGenerationStore = model.audioShortGeneration() != nullptr;
    state.shortGenerationOwner = model.makeShortGenerationOwner();
    state.speakerNames = model.audioSpeakerNames();

    state.playbackRecovery = model.materials().playbackRecovery;
    // The artifact is copied, so the state does not point into the model and stays valid when the
    // mixdown changes.
    if (const LocalAudioMixdownArtifact *artifact = model.materials().mixdown.readyArtifact())
        state.localMixdownArtifact = *artifact;
    const AudioTranscriptState &transcript = model.audioTranscriptState();
    // Only the file's id and the duration are taken, not the text, which keeps this frequently
    // built value small.
    if (transcript.kind == AudioTranscriptState::Kind::loaded && transcript.transcript)
        state.loadedTranscript = ContentViewLoadedTranscript{transcript.transcript->fileID,
                                                             transcript.transcript->durationSeconds};
    state.exactWaveformIdentity = model.exactWaveformIdentityOfMaterials();
    state.preparedProjectXMLInputSHA256 = model.currentPreparedProjectXMLInputSHA256();
    return state;
}

// The view is the context of every connection here, so they end with it, and update may hold it by
// reference. The model is held weakly because a requested update can run later in the turn, when
// the model may be gone.
void bindContentView(AppModel &model, ContentView &view)
{
    const QPointer<AppModel> weak(&model);
    const auto update = [weak, &view] {
        if (weak)
            view.setModelState(contentViewModelState(*weak));
    };
    // Fills the view at once, without waiting for a first change signal.
    update();
    // The root view reads the model once per turn, however many changes the turn held. Bound
    // before the hosts are made, its turn comes before theirs.
    const auto turn = std::make_shared<OncePerTurn>(&view, update);
    // The signals below share one turn object, so a model change, a composer change and an export
    // change in the same turn lead to one reading of the model. Each connection holds a copy of
    // the shared pointer, which keeps the object alive for as long as one of them exists.
    const auto request = [turn] { turn->request(); };
    // The state also contains values of the composer, the export controller and the website home,
    // which have change signals of their own. Without the connections that follow, the view would
    // keep the old values until the model itself next reported a change.
    QObject::connect(&model, &AppModel::changed, &view, request);
    QObject::connect(&model.scenarioComposer(), &ScenarioComposer::changed, &view, request);
    QObject::connect(&model.audioExport(), &AudioExportController::changed, &view, request);
    // Connects to the controller the model has now; without an observable one there is nothing to
    // follow.
    if (LiveWebsiteHomeController *home = LiveWebsiteHomeController::observable(model.websiteHome()))
        QObject::connect(home, &LiveWebsiteHomeController::changed, &view, request);
}

// Builds the seams between the model and the view's hosts, and the hosts on top of them.
void bindContentViewHosts(AppModel &model, ContentView &view)
{
    // A view that already has its hosts is left as it is, so a repeated call makes no second set
    // of seams.
    if (view.hosts())
        return;
    auto *materials = new AppModelMaterialsSeam(&model);
    auto *transcript = new AppModelTranscriptSeam(&model);
    auto *exportSeam = new AppModelExportSeam(&model);
    auto *compose = new AppModelComposeSeam(model);
    auto *plan = new AppModelPlanSeam(model);
    // Dereferences the view's presentation settings, so the view must have them before this call.
    auto *scripts = new AppModelScriptsSeam(model, *view.presentationSettings(), view.generatorPlan());
    // The seams must exist first, because the hosts receive plain pointers to them. Apart from the
    // home controller, each object fills two places, once as the source that is read and once as
    // the receiver of actions, so both sides work on the same seam.
    auto *hosts = new ContentViewHosts(
        view, ContentViewStageSeams{.materials = materials,
                                    .materialsActions = materials,
                                    .transcript = transcript,
                                    .transcriptActions = transcript,
                                    .exportSource = exportSeam,
                                    .exportActions = exportSeam,
                                    .compose = compose,
                                    .composeActions = compose,
                                    .plan = plan,
                                    .planActions = plan,
                                    .scripts = scripts,
                                    .scriptsActions = scripts,
                                    .home = LiveWebsiteHomeController::observable(model.websiteHome())});
    // Children after the hosts, so that they go after the hosts that read them.
    for (QObject *seam :
         std::initializer_list<QObject *>{materials, transcript, exportSeam, compose, plan, scripts})
        seam->setParent(hosts);
}

} // namespace tavlin
