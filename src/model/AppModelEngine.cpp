// Starting the local engine and checking it with one ping.
#include "model/AppModelFlowStates.h"

#include "engine/BundledToolchainResolver.h"
#include "engine/EventBus.h"
#include "engine/Sidecar.h"
#include "engine/SidecarLifecycleEvent.h"
#include "platform/LogCategories.h"

#include <QProcessEnvironment>

namespace tavlin {

// The returned factory builds a new sidecar on each call and resolves the toolchain through the
// callback handed to Sidecar::create. A resolver error is reduced to its message.
EngineSidecarFactory defaultEngineSidecarFactory()
{
    return []() -> SidecarResult<std::shared_ptr<EngineSidecar>> {
        using namespace std::chrono_literals;
        auto made = Sidecar::create(std::nullopt, {QStringLiteral("serve")}, 30s, QProcessEnvironment::systemEnvironment(),
                                    BundledToolchainResolver::applicationResourcesPath(),
                                    [](const QProcessEnvironment &environment,
                                       const QString &resources) -> std::expected<QString, QString> {
                                        auto toolchain = BundledToolchainResolver::resolve(environment, resources);
                                        if (!toolchain)
                                            return std::unexpected(toolchain.error().message);
                                        return toolchain->engine;
                                    });
        if (!made)
            return std::unexpected(made.error());
        return std::shared_ptr<EngineSidecar>(*made);
    };
}

// Brings the engine up in steps: make the client, store it, watch its lifecycle, start it, then
// ping it. Ready is published only after a ping that yields a version. Each wait is followed by a
// currency check, because stopEngine may have run in between.
QCoro::Task<void> AppModel::startEngine()
{
    // A stored client makes a further call do nothing. stopEngine is what empties this slot.
    if (m_engine.sidecar)
        co_return;
    QPointer<AppModel> self(this);
    // stopEngine raises this number. If 3 is captured here and a stop makes it 4, both isCurrent
    // and fail turn silent, so an abandoned start cannot overwrite the newer state.
    const Generation g = m_engine.lifecycleGeneration;
    auto fail = [&](const SidecarFailure &failure) {
        if (!self || m_engine.lifecycleGeneration != g)
            return;
        const QString description = failure.localizedDescription();
        setEngineState(EngineState::failed(description));
        qCWarning(lcApp, "sidecar startup failed: %s", qUtf8Printable(description));
    };

    // An empty factory is turned into an ordinary notFound failure, so both cases share the error
    // path below.
    auto made = m_engine.factory ? m_engine.factory()
                                 : SidecarResult<std::shared_ptr<EngineSidecar>>(std::unexpected(
                                       SidecarFailure::notFound(QStringLiteral("no engine in this build"))));
    if (!made) {
        fail(made.error());
        co_return;
    }
    const std::shared_ptr<EngineSidecar> client = *made;
    // Must precede observeEngineLifecycle, which returns without watching when the stored sidecar
    // is not the client it was given.
    m_engine.sidecar = client;
    observeEngineLifecycle(client);
    auto isCurrent = [&] { return self && m_engine.lifecycleGeneration == g && m_engine.sidecar == client; };
    if (!isCurrent())
        co_return;
    // A mixdown sidecar that is already set is kept. Otherwise both slots share this one client.
    if (!m_engine.mixdownSidecar)
        m_engine.mixdownSidecar = client;

    const auto started = co_await client->start();
    if (!isCurrent())
        co_return;
    if (!started) {
        fail(started.error());
        co_return;
    }
    const auto reply = co_await client->send(QStringLiteral("ping"), {});
    if (!isCurrent())
        co_return;
    if (!reply) {
        fail(reply.error());
        co_return;
    }
    // A reply alone is not enough: without a version in it the start counts as a protocol
    // violation.
    const std::optional<QString> version = pingEngineVersion(*reply);
    if (!version) {
        fail(SidecarFailure::protocolViolation(QStringLiteral("ping result is incomplete")));
        co_return;
    }
    setEngineState(EngineState::ready(*version));
    qCInfo(lcApp) << "sidecar ping succeeded";
}

// Replaces the previous watcher with one for this client. The task carries the lifecycle ID rather
// than the client, so watching does not extend the client's lifetime.
void AppModel::observeEngineLifecycle(const std::shared_ptr<EngineSidecar> &client)
{
    m_engine.lifecycleTask.cancel();
    // Subscribed before the engine starts, so no record of this client can be missed.
    std::shared_ptr<SidecarEventStream> stream = EventBus::shared().subscribe();
    if (!client || m_engine.sidecar != client)
        return;
    const QUuid watched = client->lifecycleID();
    m_engine.lifecycleTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self = QPointer<AppModel>(this), stream, watched](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->watchEngineLifecycle(stream, watched, stop);
        });
}

// Reads events until the stream yields nothing, a stop is requested, the watched client is no
// longer the stored one, or an unexpected stop has been reported. It reports at most one such
// stop.
QCoro::Task<void> AppModel::watchEngineLifecycle(std::shared_ptr<SidecarEventStream> events, QUuid lifecycleID,
                                                 std::stop_token stop)
{
    QPointer<AppModel> self(this);
    while (true) {
        auto reading = events->next(stop);
        const std::optional<SidecarEvent> event = co_await std::move(reading);
        if (!event || stop.stop_requested())
            co_return;
        const auto lifecycle = SidecarLifecycleEvent::from(*event);
        // The subscription is to the shared bus, so records of other sidecars and of expected
        // shutdowns are skipped and the loop keeps waiting.
        if (!lifecycle || lifecycle->sidecarID != lifecycleID || lifecycle->expectedShutdown)
            continue;
        if (!self)
            co_return;
        const auto &current = m_engine.sidecar;
        // The event may arrive after the client was cleared or replaced, and its end must not mark
        // a newer engine as failed.
        if (!current || current->lifecycleID() != lifecycleID)
            co_return;
        setEngineState(EngineState::failed(QStringLiteral("The local engine stopped unexpectedly.")));
        qCCritical(lcApp, "sidecar stopped unexpectedly");
        co_return;
    }
}

// Everything that depends on the engine is reset before the only wait. The generation is raised
// first, so a startEngine still waiting on this client drops its result.
QCoro::Task<void> AppModel::stopEngine()
{
    ++m_engine.lifecycleGeneration;
    setEngineState(EngineState::starting());
    resetProjectCreation(true);
    cancelMaterialsAudioDeduplication();
    resetAudioUpload(true, false, false, false);
    resetMixdown();
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.clearLocalMixdown(false, false); });
    m_engine.mixdownSidecar.reset();
    m_engine.lifecycleTask.cancel();
    m_engine.lifecycleTask = {};
    // Cleared before the wait, so nothing reaches the stopping client through the model.
    if (const auto client = std::exchange(m_engine.sidecar, nullptr)) {
        using namespace std::chrono_literals;
        // The local pointer keeps the client alive until its stop has finished, although the model
        // no longer refers to it.
        co_await client->stop(1s, 2s);
    }
}

} // namespace tavlin
