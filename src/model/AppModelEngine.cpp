// Starting the local engine and checking it with one ping.
#include "model/AppModel.h"

#include "engine/BundledToolchainResolver.h"
#include "engine/Sidecar.h"
#include "platform/LogCategories.h"

#include <QProcessEnvironment>

namespace tavlin {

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

QCoro::Task<void> AppModel::startEngine()
{
    if (m_engine.sidecar)
        co_return;
    QPointer<AppModel> self(this);
    const Generation g = m_engine.lifecycleGeneration;
    auto fail = [&](const SidecarFailure &failure) {
        if (!self || m_engine.lifecycleGeneration != g)
            return;
        const QString description = failure.localizedDescription();
        setEngineState(EngineState::failed(description));
        qCWarning(lcApp, "sidecar startup failed: %s", qUtf8Printable(description));
    };

    auto made = m_engine.factory ? m_engine.factory()
                                 : SidecarResult<std::shared_ptr<EngineSidecar>>(std::unexpected(
                                       SidecarFailure::notFound(QStringLiteral("no engine in this build"))));
    if (!made) {
        fail(made.error());
        co_return;
    }
    const std::shared_ptr<EngineSidecar> client = *made;
    m_engine.sidecar = client;
    if (!m_engine.mixdownSidecar)
        m_engine.mixdownSidecar = client;

    auto isCurrent = [&] { return self && m_engine.lifecycleGeneration == g && m_engine.sidecar == client; };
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
    const auto &payload = reply->payload;
    const auto ok = payload.find(QStringLiteral("ok"));
    const auto version = payload.find(QStringLiteral("engineVersion"));
    if (reply->type != SidecarEvent::Type::result || payload.empty() || ok == payload.end()
        || ok->second.asBool() != std::optional(true) || version == payload.end() || !version->second.asString()) {
        fail(SidecarFailure::protocolViolation(QStringLiteral("ping result is incomplete")));
        co_return;
    }
    setEngineState(EngineState::ready(*version->second.asString()));
    qCInfo(lcApp) << "sidecar ping succeeded";
}

QCoro::Task<void> AppModel::endEngineLifecycle()
{
    ++m_engine.lifecycleGeneration;
    setEngineState(EngineState::starting());
    m_engine.mixdownSidecar.reset();
    resetProjectCreation(true);
    cancelMaterialsAudioDeduplication();
    m_audio.mixdownTask.cancel();
    m_audio.mixdownTask = {};
    ++m_audio.mixdownGeneration;
    // The client is not used again; the next engine start makes a new one.
    if (const auto client = std::exchange(m_engine.sidecar, nullptr)) {
        using namespace std::chrono_literals;
        co_await client->stop(1s, 2s);
    }
}

} // namespace tavlin
