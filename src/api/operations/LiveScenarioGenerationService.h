#pragma once

#include "api/TokenStore.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "api/operations/ScenarioGenerationContinuationRegistry.h"
#include "api/operations/ScenarioGenerationService.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <stop_token>

namespace tavlin {

class AudioStoriesAPI;

// The generation service of the cloud API: opens the generation's event stream with the session
// token and relays its events with every error translated. A generation stays resumable while
// its stream has not delivered a terminal event, failed for any reason but a lost connection, or
// been cancelled, and only under the session token it was started with. A value: copies share
// the registry, and each call works on a copy.
class LiveScenarioGenerationService final : public ScenarioGenerationService
{
public:
    LiveScenarioGenerationService(ScenarioEventStreamClient eventStreamClient,
                                  std::shared_ptr<TokenStore> tokenStore,
                                  std::shared_ptr<ScenarioGenerationContinuationRegistry> registry =
                                      std::make_shared<ScenarioGenerationContinuationRegistry>());

    ScenarioEventStreamClient eventStreamClient;
    std::shared_ptr<TokenStore> tokenStore;
    std::shared_ptr<ScenarioGenerationContinuationRegistry> registry;
    // The file's story versions. With it, a start whose connection is lost before any reply
    // (the service may hold the request) is not reported as unreachable: the versions read
    // before the start let a later reopening tell the generation's own version apart, so the
    // run follows what the service did instead of sending the request on top of a finished one.
    std::shared_ptr<AudioStoriesAPI> storyVersions;

    // Fails with authorization without a session token; a token store error is passed on.
    QCoro::Task<ScenarioGenerationStreamResult> startGeneration(ScenarioGenerationRequest request,
                                                                std::stop_token stop) override;
    // Fails with unavailable for a handle that is not registered, and forgets the handle when the
    // session token is gone or is another one. A failed reopening keeps it. The reopening of an
    // unconfirmed start first reads the versions: a version that appeared since the start ends
    // the stream with it; an unreadable list fails with connection and sends nothing.
    QCoro::Task<ScenarioGenerationStreamResult>
    resumeGeneration(ScenarioGenerationContinuationHandle continuation, std::stop_token stop) override;
    void discardContinuation(ScenarioGenerationContinuationHandle continuation) override;

    // SHA-256 of the token's UTF-8 bytes, unkeyed: 32 raw bytes.
    static QByteArray tokenFingerprint(const QString &token);
};

} // namespace tavlin
