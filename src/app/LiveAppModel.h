#pragma once

#include "api/EventStreamByteTransport.h"
#include "api/TavlinRuntimeIdentity.h"
#include "model/AppModel.h"

#include <QProcessEnvironment>

#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

class ContentView;
class HTTPTransport;
class NetworkSession;
class SessionAreaPresenter;
struct ContentViewActions;
struct ContentViewModelState;
struct SessionActions;

// Factories that replace one default store of the live model; each one left empty falls back to
// the model's default builder over the process's storage root.
struct LiveAppModelFactories
{
    std::function<std::shared_ptr<TokenStore>(QString service)> tokenStore;
    std::function<std::shared_ptr<TimelinePreviewSnapshotStore>(QUuid)> previewSnapshotStore;
    std::function<std::optional<LocalMediaResolver>(QUuid)> localMediaResolver;
    std::function<std::optional<TimelineSanitizer>(QUuid)> timelineSanitizer;
    std::function<std::shared_ptr<TimelineLocatorRederiver>(QUuid)> locatorRederiver;
    std::function<std::optional<QString>(QUuid)> mixdownDirectory;
    std::shared_ptr<ProjectStorageHygiene> storageHygiene;
    EngineSidecarFactory engineSidecarFactory;
    // The transport of the generation event streams; none: the build's own session.
    std::shared_ptr<APIEventStreamByteTransport> eventStreamTransport;
    // Makes the session of each presigned transfer, event stream and portable XML fetch; none:
    // sessions trusting what the build's API session trusts.
    std::function<std::shared_ptr<NetworkSession>()> transferSession;
    // The model's timers and long operations; each one left empty takes its default.
    AppModelClocks clocks;
};

// The model of a real run: its storage root (a fresh temporary folder under a test harness),
// every store, the API client over the request transport, and the engine client factory.
std::unique_ptr<AppModel>
makeLiveAppModel(const TavlinRuntimeIdentityPolicy &identity, std::shared_ptr<HTTPTransport> requestTransport,
                 LiveAppModelFactories factories = {},
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

struct AppModelFactoryResult
{
    std::unique_ptr<AppModel> model;
    // False for the synthetic test host: no start-up work runs for it.
    bool startsModel = false;
};

// The synthetic test host (TAVLIN_XCTEST_HOST is exactly "1") gets a model that reaches neither
// the network nor the keychain; any other process gets the live model of its runtime identity.
AppModelFactoryResult makeAppModel(const QProcessEnvironment &environment);

// The session area's actions, run on the model.
SessionActions sessionActions(AppModel &model);
// Keeps the presenter's copy of the model's published session state current.
void bindSessionArea(AppModel &model, SessionAreaPresenter &presenter);
// The root view's project operations, run on the model while it exists.
ContentViewActions contentViewActions(AppModel &model);
// The model's published values that the root view reads.
ContentViewModelState contentViewModelState(const AppModel &model);
// Keeps the root view's copy of the model's published state current, read once per event-loop turn
// in which the model, its composer, its export or its home dashboard changed. Bind it before the
// hosts are made.
void bindContentView(AppModel &model, ContentView &view);
// Gives the root view its stage hosts and home screen over the model, once; they take the root
// view's updater as it is then.
void bindContentViewHosts(AppModel &model, ContentView &view);

} // namespace tavlin
