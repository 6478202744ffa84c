#include "api/operations/LiveScenarioGenerationService.h"

#include "api/operations/GenerationRequestBody.h"
#include "api/operations/StoryOperations.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using Registry = ScenarioGenerationContinuationRegistry;
using FailureKind = ScenarioGenerationFailure::Kind;

ScenarioGenerationStreamResult serviceFailWith(ScenarioGenerationServiceError error)
{
    return std::unexpected(std::move(error));
}

// The events of an opened stream with its errors translated. A terminal event forgets the
// continuation before the reader sees it, so a finished generation can never be resumed; a lost
// connection keeps it. Releasing the relay before the stream ended cancels it: the connection
// is closed and the continuation forgotten.
class RelayedGenerationEvents final : public ScenarioGenerationEvents
{
public:
    RelayedGenerationEvents(ScenarioGenerationEventStream stream,
                            ScenarioGenerationContinuationHandle continuation,
                            std::shared_ptr<Registry> registry)
        : m_stream(std::move(stream)), m_continuation(continuation), m_registry(std::move(registry))
    {
    }

    ~RelayedGenerationEvents() override
    {
        if (!m_ending)
            m_registry->remove(m_continuation);
    }

    QCoro::Task<Next> next(std::stop_token stop) override
    {
        if (m_ending) {
            Next ending = *m_ending;
            co_return ending;
        }
        auto reading = m_stream.next(stop);
        const ScenarioGenerationEventStream::Next read = co_await std::move(reading);
        if (!read) {
            Next failure = std::unexpected(translate(read.error()));
            m_ending.emplace(failure);
            co_return failure;
        }
        if (!*read) {
            m_ending.emplace(std::nullopt);
            co_return Next(std::nullopt);
        }
        const ScenarioGenerationEvent &event = **read;
        if (event.as<ScenarioGenerationEvent::Done>() || event.as<ScenarioGenerationEvent::Error>())
            m_registry->remove(m_continuation);
        co_return Next(event);
    }

private:
    ScenarioGenerationStreamFailure translate(const ScenarioGenerationEventStreamFailure &failure)
    {
        if (const auto *error = std::get_if<APIError>(&failure); error && *error == APIError::transport)
            return ScenarioGenerationTransportInterruption{};
        m_registry->remove(m_continuation);
        if (std::holds_alternative<Cancelled>(failure))
            return cancelled;
        if (const auto *error = std::get_if<ScenarioEventStreamError>(&failure))
            return ScenarioGenerationEventError::fromStreamError(*error);
        return ScenarioGenerationFailure::fromError(std::get<APIError>(failure));
    }

    ScenarioGenerationEventStream m_stream;
    ScenarioGenerationContinuationHandle m_continuation;
    std::shared_ptr<Registry> m_registry;
    std::optional<Next> m_ending;
};

// One retrying event, then the answer that makes the run wait for the running generation.
std::unique_ptr<ScenarioGenerationEvents> inProgressRetryEvents()
{
    return std::make_unique<ScenarioGenerationScriptedEvents>(
        QList<ScenarioGenerationEvent>{ScenarioGenerationEvent{ScenarioGenerationEvent::Retrying{}}},
        ScenarioGenerationInProgressRetry{});
}

ScenarioGenerationServiceError translateOpenFailure(const ScenarioEventStreamOpenFailure &failure,
                                                    bool isResume)
{
    struct Translate
    {
        bool isResume;

        ScenarioGenerationServiceError operator()(Cancelled) const { return cancelled; }
        ScenarioGenerationServiceError operator()(const APIError &error) const
        {
            if (error != APIError::transport)
                return ScenarioGenerationFailure::fromError(error);
            if (isResume)
                return ScenarioGenerationFailure::of(FailureKind::connection);
            return ScenarioGenerationEventError{
                ScenarioGenerationEventErrorCategory::handshakeTransportFailure,
                ScenarioGenerationEventKind::stream,
                {},
                {}};
        }
        ScenarioGenerationServiceError operator()(const ScenarioGenerationFailure &failure) const
        {
            return failure;
        }
        ScenarioGenerationServiceError operator()(ScenarioEventStreamError error) const
        {
            return ScenarioGenerationEventError::fromStreamError(error);
        }
        ScenarioGenerationServiceError operator()(const coding::CodingError &) const
        {
            return ScenarioGenerationFailure::fromOtherError();
        }
    };
    return std::visit(Translate{isResume}, failure);
}

using VersionsRead = std::expected<QList<AudioStorySummary>, APICallError>;

QCoro::Task<VersionsRead> readVersions(const LiveScenarioGenerationService &service,
                                       const ScenarioGenerationRequest &request, QString token,
                                       std::stop_token stop)
{
    return service.storyVersions->stories(request.projectID, request.fileID, std::move(token),
                                          std::move(stop));
}

// The end of a generation the service finished while no stream of ours was reading it.
std::unique_ptr<ScenarioGenerationEvents> finishedEvents(const AudioStorySummary &version)
{
    ScenarioGenerationEvent::Done done{version.id.toString(QUuid::WithoutBraces),
                                       std::clamp<qint64>(version.beatsCount, 0, 10000)};
    return std::make_unique<ScenarioGenerationScriptedEvents>(
        QList<ScenarioGenerationEvent>{ScenarioGenerationEvent{std::move(done)}});
}

// With unconfirmedStartVersions, the versions read before a start whose reply was lost: an opened
// stream is relayed only if the versions read after its head still show no new story.
QCoro::Task<ScenarioGenerationStreamResult>
openStream(LiveScenarioGenerationService service, ScenarioGenerationRequest request,
           ScenarioGenerationContinuationHandle continuation, QString token, bool isResume,
           std::optional<QSet<QUuid>> unconfirmedStartVersions, std::stop_token stop)
{
    const ScenarioGenerationPins &pins = request.generationPins;
    const auto target = ScenarioEventStreamTarget::of(request.projectID, request.fileID, pins);
    auto opening =
        service.eventStreamClient.openStream(storyGenerateRequest(request), token, target.pathParameters,
                                             pins.identityFields(), target.identity, stop);
    auto opened = co_await std::move(opening);
    if (!opened)
        co_return serviceFailWith(translateOpenFailure(opened.error(), isResume));

    if (auto *events = std::get_if<ScenarioEventStreamOpenResult::Events>(&opened->value)) {
        if (unconfirmedStartVersions && service.storyVersions) {
            // The started generation may have ended between the look before this copy and its
            // arrival, its end read by whoever held the lost connection; the service then took
            // the copy for a new request. It lists a version before it writes the end, so this
            // look finds it, and the copy's stream is dropped at once, which stops the generation
            // it started before that writes a second version.
            auto reading = readVersions(service, request, token, stop);
            const VersionsRead since = co_await std::move(reading);
            const AudioStorySummary *made =
                since ? storyVersionMadeSince(*since, *unconfirmedStartVersions, false) : nullptr;
            if (!since || made || stop.stop_requested()) {
                opened = std::unexpected(ScenarioEventStreamOpenFailure(cancelled)); // drops the stream
                if (made) {
                    service.registry->remove(continuation);
                    co_return ScenarioGenerationStream{continuation, finishedEvents(*made)};
                }
                if (!since && !since.error().isCancelled() && !stop.stop_requested())
                    co_return serviceFailWith(ScenarioGenerationFailure::of(FailureKind::connection));
                co_return serviceFailWith(cancelled);
            }
        }
        ScenarioGenerationStream stream{
            continuation, std::make_unique<RelayedGenerationEvents>(std::move(events->stream), continuation,
                                                                    service.registry)};
        co_return stream;
    }
    ScenarioGenerationStream stream{continuation, inProgressRetryEvents()};
    co_return stream;
}

// A stream that breaks before its first event: the run waits and reopens the continuation.
std::unique_ptr<ScenarioGenerationEvents> lostStartEvents()
{
    return std::make_unique<ScenarioGenerationScriptedEvents>(QList<ScenarioGenerationEvent>{},
                                                              ScenarioGenerationTransportInterruption{});
}

bool isLostStart(const ScenarioGenerationServiceError &error)
{
    const auto *eventError = std::get_if<ScenarioGenerationEventError>(&error);
    return eventError &&
           eventError->category == ScenarioGenerationEventErrorCategory::handshakeTransportFailure;
}

QCoro::Task<ScenarioGenerationStreamResult> start(LiveScenarioGenerationService service,
                                                  ScenarioGenerationRequest request, std::stop_token stop)
{
    auto reading = service.tokenStore->read();
    const TokenStoreResult<std::optional<QString>> token = co_await std::move(reading);
    if (!token)
        co_return serviceFailWith(token.error());
    if (!*token || (*token)->isEmpty())
        co_return serviceFailWith(ScenarioGenerationFailure::of(FailureKind::authorization));
    if (stop.stop_requested())
        co_return serviceFailWith(cancelled);

    // Unreadable versions leave nothing to tell a lost start by: it is reported as it happened.
    std::optional<QSet<QUuid>> versionsBefore;
    if (service.storyVersions) {
        auto reading = readVersions(service, request, **token, stop);
        const VersionsRead versions = co_await std::move(reading);
        if (!versions && versions.error().isCancelled())
            co_return serviceFailWith(cancelled);
        if (versions)
            versionsBefore = storyVersionIDs(*versions);
        if (stop.stop_requested())
            co_return serviceFailWith(cancelled);
    }

    const ScenarioGenerationContinuationHandle continuation{QUuid::createUuid()};
    const QByteArray fingerprint = LiveScenarioGenerationService::tokenFingerprint(**token);
    service.registry->store({request, fingerprint, std::nullopt}, continuation);
    auto opening = openStream(service, request, continuation, **token, false, std::nullopt, stop);
    ScenarioGenerationStreamResult opened = co_await std::move(opening);
    if (opened)
        co_return opened;
    // The connection closed before any reply: the service may be running the generation. It is
    // followed as a broken stream, and the reopening looks for its version before sending again.
    if (versionsBefore && isLostStart(opened.error()) && !stop.stop_requested() &&
        service.registry->entry(continuation)) {
        service.registry->store({request, fingerprint, std::move(versionsBefore)}, continuation);
        co_return ScenarioGenerationStream{continuation, lostStartEvents()};
    }
    service.registry->remove(continuation);
    co_return opened;
}

QCoro::Task<ScenarioGenerationStreamResult> resume(LiveScenarioGenerationService service,
                                                   ScenarioGenerationContinuationHandle continuation,
                                                   std::stop_token stop)
{
    const std::optional<Registry::Entry> entry = service.registry->entry(continuation);
    if (!entry)
        co_return serviceFailWith(ScenarioGenerationFailure::of(FailureKind::unavailable));
    auto reading = service.tokenStore->read();
    const TokenStoreResult<std::optional<QString>> token = co_await std::move(reading);
    if (!token)
        co_return serviceFailWith(token.error());

    // The stored request is never sent under another session.
    if (!*token || (*token)->isEmpty() ||
        LiveScenarioGenerationService::tokenFingerprint(**token) != entry->tokenFingerprint) {
        service.registry->remove(continuation);
        co_return serviceFailWith(ScenarioGenerationFailure::of(FailureKind::unavailable));
    }
    if (stop.stop_requested())
        co_return serviceFailWith(cancelled);
    if (entry->unconfirmedStartVersions && service.storyVersions) {
        // Sent again only once the versions show the generation has not already ended.
        auto reading = readVersions(service, entry->request, **token, stop);
        const VersionsRead versions = co_await std::move(reading);
        if (!versions) {
            if (versions.error().isCancelled())
                co_return serviceFailWith(cancelled);
            co_return serviceFailWith(ScenarioGenerationFailure::of(FailureKind::connection));
        }
        // A Short is never a story generation's.
        if (const AudioStorySummary *made =
                storyVersionMadeSince(*versions, *entry->unconfirmedStartVersions, false)) {
            service.registry->remove(continuation);
            co_return ScenarioGenerationStream{continuation, finishedEvents(*made)};
        }
        if (stop.stop_requested())
            co_return serviceFailWith(cancelled);
    }
    auto opening = openStream(service, entry->request, continuation, **token, true,
                              entry->unconfirmedStartVersions, stop);
    ScenarioGenerationStreamResult opened = co_await std::move(opening);
    co_return opened;
}

} // namespace

LiveScenarioGenerationService::LiveScenarioGenerationService(
    ScenarioEventStreamClient eventStreamClient, std::shared_ptr<TokenStore> tokenStore,
    std::shared_ptr<ScenarioGenerationContinuationRegistry> registry)
    : eventStreamClient(std::move(eventStreamClient)), tokenStore(std::move(tokenStore)),
      registry(std::move(registry))
{
}

QCoro::Task<ScenarioGenerationStreamResult>
LiveScenarioGenerationService::startGeneration(ScenarioGenerationRequest request, std::stop_token stop)
{
    return start(*this, std::move(request), std::move(stop));
}

QCoro::Task<ScenarioGenerationStreamResult>
LiveScenarioGenerationService::resumeGeneration(ScenarioGenerationContinuationHandle continuation,
                                                std::stop_token stop)
{
    return resume(*this, continuation, std::move(stop));
}

void LiveScenarioGenerationService::discardContinuation(ScenarioGenerationContinuationHandle continuation)
{
    registry->remove(continuation);
}

QByteArray LiveScenarioGenerationService::tokenFingerprint(const QString &token)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(token.toUtf8());
    return digest.result();
}

} // namespace tavlin
