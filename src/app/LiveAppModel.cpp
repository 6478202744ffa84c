#include "app/LiveAppModel.h"

#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/LiveAPIClientSignIn.h"
#include "api/operations/ProjectOperations.h"
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "media/FileTimelinePreviewSnapshotStore.h"
#include "media/PrivateFiles.h"
#include "media/UnreadableTimelinePreviewSnapshotStore.h"
#include "model/ProjectStorageHygiene.h"
#include "platform/KeychainItems.h"
#include "session/KeychainTokenStore.h"
#include "session/SessionTokenStore.h"
#include "ui/SessionActions.h"
#include "ui/SessionAreaPresenter.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

namespace tavlin {

namespace {

// Under a test harness everything lives in a fresh temporary folder.
QString storageRoot()
{
    if (qEnvironmentVariableIsSet("XCTestConfigurationFilePath")) {
        const QString root = QDir(QDir::tempPath())
                                 .filePath(QStringLiteral("tavlin-live-test-")
                                           + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(root);
        return root;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

std::unique_ptr<AppModel> makeLiveAppModel(const TavlinRuntimeIdentityPolicy &identity)
{
    APIClient client;
    client.baseURL = identity.apiEndpoint.baseURL();
    client.transport = std::make_shared<URLSessionTransport>(NetworkSession::forBuild());
    client.transcriptReviewReceiptStore = std::make_shared<InMemoryAudioTranscriptReviewReceiptStore>();

    std::shared_ptr<TokenStore> keychain;
    if (identity.keychainService)
        keychain = std::make_shared<KeychainTokenStore>(std::make_shared<SecretServiceKeychainItems>(),
                                                        *identity.keychainService);

    AppModelDependencies dependencies;
    dependencies.apiClient = std::make_shared<LiveAPIClientSignIn>(client);
    dependencies.tokenStore = std::make_shared<SessionTokenStore>(std::move(keychain));
    dependencies.sessionTokenPersistence = identity.sessionTokenPersistence;
    dependencies.websiteHomeAPI = std::make_shared<LiveWebsiteHomeAPI>(client);
    dependencies.projectTimelinePreviewSnapshotStore = [](QUuid projectID) -> std::shared_ptr<TimelinePreviewSnapshotStore> {
        if (auto store = FileTimelinePreviewSnapshotStore::forProject(projectID))
            return std::make_shared<FileTimelinePreviewSnapshotStore>(std::move(*store));
        return std::make_shared<UnreadableTimelinePreviewSnapshotStore>();
    };
    if (const QString root = storageRoot(); !root.isEmpty()) {
        dependencies.projectStorageHygiene = std::make_shared<FileProjectStorageHygiene>(root);
        dependencies.projectAudioArtifactDirectory = [root](QUuid projectID) -> std::optional<QString> {
            return projectFolderPath(QDir(root).filePath(QStringLiteral("Tavlin")), projectID)
                   + QStringLiteral("/audio-mixdowns");
        };
    }
    if (!qEnvironmentVariableIsSet("XCTestConfigurationFilePath")) {
        dependencies.projectTimelineSanitizer = [](QUuid projectID) -> std::optional<TimelineSanitizer> {
            return TimelineSanitizer{projectTimelineAssetIdentityGenerator(projectID), {}};
        };
        dependencies.projectLocalMediaResolver = [](QUuid projectID) -> std::optional<LocalMediaResolver> {
            return makeProjectLocalMediaStores(projectID);
        };
        dependencies.projectTimelineLocatorRederiver = projectTimelineLocatorRederiver;
    }
    return std::make_unique<AppModel>(std::move(dependencies));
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

} // namespace tavlin
