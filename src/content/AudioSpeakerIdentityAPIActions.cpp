/*
 * Turns a speaker identity API object into the three actions a review runs. Each action asks for
 * the session token and starts a coroutine that makes at most one API call and hands back the
 * reply, or the error wrapped in AudioSpeakerIdentityActionError. A reply is returned only after
 * it was checked against the values of its own request, so one that decodes but does not match
 * ends as a failure. Identify and save also check their arguments before calling.
 */
#include "content/AudioSpeakerIdentityAPIActions.h"

#include <utility>

namespace tavlin {

namespace {

using Envelope = AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>;
using Proposals = AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals>;

QCoro::Task<Envelope> readIdentities(std::shared_ptr<AudioSpeakerIdentityAPI> api, QString token,
                                     AudioSpeakerIdentityContext context, std::stop_token stop)
{
    // The stop token travels with the call, so a requested stop can reach the running read.
    // `context` is a by-value parameter and lives in the coroutine frame, so its fileID is still
    // valid for the check after the suspension.
    auto pending = api->read(context.projectID, context.fileID, std::move(token), std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(AudioSpeakerIdentityActionError(std::move(reply.error())));
    if (auto valid = reply->validate(context.fileID); !valid)
        co_return std::unexpected(AudioSpeakerIdentityActionError(valid.error()));
    co_return std::move(*reply);
}

QCoro::Task<Proposals> identifySpeakers(std::shared_ptr<AudioSpeakerIdentityAPI> api, QString token,
                                        AudioSpeakerIdentityContext context, qint64 sourceRevision,
                                        std::stop_token stop)
{
    // A revision of 0, the default of an envelope that was never filled, ends here.
    if (sourceRevision < 1)
        co_return std::unexpected(AudioSpeakerIdentityActionError(APIError::validation));
    auto pending = api->identify(context.projectID, context.fileID, std::move(token), std::move(stop));
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(AudioSpeakerIdentityActionError(std::move(reply.error())));
    // Passing the revision too refuses proposals made for another state of the file: asked at
    // revision 7, a reply at 8 fails.
    if (auto valid = reply->validate(context.fileID, sourceRevision); !valid)
        co_return std::unexpected(AudioSpeakerIdentityActionError(valid.error()));
    co_return std::move(*reply);
}

QCoro::Task<Envelope> saveIdentities(std::shared_ptr<AudioSpeakerIdentityAPI> api, QString token,
                                     AudioSpeakerIdentityContext context, qint64 expectedSourceRevision,
                                     QList<AudioSpeakerIdentityChange> changes,
                                     std::optional<QString> sourceToken)
{
    // Runs before the body is built, so an empty list or one of 201 changes never reaches the API.
    if (auto allowed = checkSpeakerIdentityChangeLimits(expectedSourceRevision, changes, sourceToken);
        !allowed)
        co_return std::unexpected(AudioSpeakerIdentityActionError(allowed.error()));
    GeneratedAPI::SpeakerIdentityBatch body =
        makeSpeakerIdentityBatch(expectedSourceRevision, changes, sourceToken);
    // The empty stop token can never be triggered, which keeps a save from being cancelled
    // halfway.
    auto pending = api->save(context.projectID, context.fileID, std::move(body), std::move(token), {});
    auto reply = co_await std::move(pending);
    if (!reply)
        co_return std::unexpected(AudioSpeakerIdentityActionError(std::move(reply.error())));
    // `changes` was only read to build the body, so it can be compared with the reply here. Sent
    // at revision 7, a reply at 7 or 8 can pass, one at 9 cannot.
    if (auto valid = validateSpeakerIdentityChanges(*reply, context.fileID, expectedSourceRevision, changes);
        !valid)
        co_return std::unexpected(AudioSpeakerIdentityActionError(valid.error()));
    co_return std::move(*reply);
}

} // namespace

AudioSpeakerIdentityActions makeAudioSpeakerIdentityAPIActions(std::shared_ptr<AudioSpeakerIdentityAPI> api,
                                                               std::function<QString()> sessionToken)
{
    // The closures only forward: every coroutine holds its own copies, not the closure's.
    AudioSpeakerIdentityActions actions;
    actions.read = [api, sessionToken](AudioSpeakerIdentityContext context, std::stop_token stop) {
        // Asked at call time, so a token renewed since the actions were made is picked up. The
        // test is needed because calling an empty std::function throws.
        return readIdentities(api, sessionToken ? sessionToken() : QString(), context, std::move(stop));
    };
    actions.identify = [api, sessionToken](AudioSpeakerIdentityContext context, qint64 sourceRevision,
                                           std::stop_token stop) {
        return identifySpeakers(api, sessionToken ? sessionToken() : QString(), context, sourceRevision,
                                std::move(stop));
    };
    actions.save = [api, sessionToken](AudioSpeakerIdentityContext context, qint64 expectedSourceRevision,
                                       QList<AudioSpeakerIdentityChange> changes,
                                       std::optional<QString> sourceToken) {
        return saveIdentities(api, sessionToken ? sessionToken() : QString(), context, expectedSourceRevision,
                              std::move(changes), std::move(sourceToken));
    };
    return actions;
}

} // namespace tavlin
