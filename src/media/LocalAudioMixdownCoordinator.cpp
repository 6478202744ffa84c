/*
 * Runs one audio mixdown from a list of clips to a checked file on disk. mixdown() hands over to
 * runMixdown, which prepares the folder, opens the source files, lets mixWithOpenAccesses send the
 * engine command and read its reply, then closes the files and cleans up after a failure. Accesses
 * must stay open until the engine has answered, and the engine must have let go of its output
 * before that is removed. The static helpers build the command's payload and sort engine failures
 * into error kinds and states for display.
 */
#include "media/LocalAudioMixdownCoordinator.h"

#include "engine/ArtifactRefText.h"
#include "media/FoundationLocalMediaFileInspection.h"

#include "core/Sleep.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

namespace tavlin {

namespace {

using Failure = LocalAudioMixdownFailure;
template<class T> using Outcome = std::expected<T, Failure>;

// LocalAudioMixdownFailure converts implicitly from its error kinds, so callers can pass a
// resolver error, an engine failure or a cancellation as it is.
std::unexpected<Failure> failure(Failure value)
{
    return std::unexpected(std::move(value));
}

// Zero is allowed for start and offset but not for duration: a clip of 0 ms is refused, one of 1
// ms passes. One clip that fails this test fails the whole run as invalidTimeline.
bool isMixable(const TimelineAudioMixdownClip &clip)
{
    return clip.startMilliseconds >= 0 && clip.offsetMilliseconds >= 0 && clip.durationMilliseconds >= 1;
}

// Looks up, resolves and starts access to one asset's bookmarked file. On success the caller
// owns the access and stops it.
QCoro::Task<Outcome<QUrl>> openScopedAccess(LocalMediaResolver resolver, TimelineAssetID assetID,
                                            std::stop_token stop)
{
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto stored = co_await resolver.store->bookmark(assetID);
    if (!stored)
        co_return failure(LocalMediaResolutionError::persistenceFailed);
    // The outer result tells whether the store could be read, the inner optional whether it holds
    // a bookmark for the asset; the two end in different errors.
    if (!*stored)
        co_return failure(LocalMediaResolutionError::bookmarkMissing);
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
    if (!resolution)
        co_return failure(LocalMediaResolutionError::bookmarkResolutionFailed);
    // A stale bookmark is refused even though it resolved to a URL, and access to that URL is
    // never started.
    if (resolution->isStale)
        co_return failure(LocalMediaResolutionError::staleBookmark);
    if (stop.stop_requested())
        co_return failure(cancelled);
    const QUrl url = resolution->url;
    if (!resolver.bookmarks->startAccessing(url))
        co_return failure(LocalMediaResolutionError::accessDenied);
    // From here on access is open. The caller gets no URL on cancellation and so could not close
    // it, which is why it is closed here.
    if (stop.stop_requested()) {
        resolver.bookmarks->stopAccessing(url);
        co_return failure(cancelled);
    }
    co_return url;
}

// What the engine part of a run came to. commandSent tells runMixdown whether the engine may have
// left files behind, which the result alone does not show for a cancellation.
struct EngineStep
{
    Outcome<LocalAudioMixdownResult> result;
    bool commandSent = false;
};

// Builds the inputs, runs the engine command and checks its reply, with every asset's access open.
QCoro::Task<EngineStep> mixWithOpenAccesses(LocalAudioMixdownCoordinator coordinator,
                                            QList<TimelineAudioMixdownClip> clips,
                                            QHash<TimelineAssetID, QUrl> table, ArtifactRef reference,
                                            QString artifact, QString outputPath, std::stop_token stop)
{
    QList<LocalMixdownInput> inputs;
    inputs.reserve(clips.size());
    for (const TimelineAudioMixdownClip &clip : clips) {
        // Clips that share an asset get the same URL here, while the inputs keep the number and
        // order of the clips.
        const auto found = table.constFind(clip.assetID);
        if (found == table.constEnd())
            co_return EngineStep{failure(LocalAudioMixdownError::invalidTimeline), false};
        inputs.append({*found, clip.startMilliseconds, clip.offsetMilliseconds, clip.durationMilliseconds,
                       clip.sourceChannel, clip.sourceDurationMilliseconds, clip.level});
    }

    JSONValue::Object payload = LocalAudioMixdownCoordinator::commandPayload(artifact, outputPath, inputs);
    auto sending =
        coordinator.sidecar->sendCancellable(QStringLiteral("audio.mixdown"), std::move(payload), stop);
    const SidecarResult<SidecarEvent> reply = co_await std::move(sending);

    // A stop request wins over the reply: even a successful answer counts as cancelled if the stop
    // was requested by the time it arrived.
    const bool cancelledWhileMixing =
        (!reply && reply.error().kind == SidecarFailure::Kind::cancelled) || stop.stop_requested();
    if (cancelledWhileMixing) {
        // The engine may still be writing the output: end it before removing the file.
        co_await coordinator.sidecar->stop(LocalAudioMixdownCoordinator::cancelExitWait,
                                           LocalAudioMixdownCoordinator::cancelTerminateWait);
        co_return EngineStep{failure(cancelled), true};
    }
    if (!reply) {
        // These two refusals become errors of the mixdown's own, so that failedState can show them
        // apart; other engine failures are passed on unchanged below.
        if (LocalAudioMixdownCoordinator::isDiskFull(reply.error()))
            co_return EngineStep{failure(LocalAudioMixdownError::diskFull), true};
        if (LocalAudioMixdownCoordinator::passesFileSizeLimit(reply.error()))
            co_return EngineStep{failure(LocalAudioMixdownError::fileTooLarge), true};
        co_return EngineStep{failure(reply.error()), true};
    }
    if (reply->type != SidecarEvent::Type::result)
        co_return EngineStep{failure(LocalAudioMixdownError::invalidResponse), true};
    // A reply without the member, with a value that is not a string, or with text that is no
    // artifact reference ends in invalidResponse, as no reference can be read from it.
    const auto member = reply->payload.find(QStringLiteral("artifact"));
    const QString *text = member == reply->payload.end() ? nullptr : member->second.asString();
    const auto answered = text ? artifactRefFromText(*text) : std::nullopt;
    if (!answered)
        co_return EngineStep{failure(LocalAudioMixdownError::invalidResponse), true};
    // A well-formed reference is not enough: it must be the one this run sent, or the result would
    // tie this run's output path to another artifact.
    if (!(*answered == reference))
        co_return EngineStep{failure(LocalAudioMixdownError::artifactMismatch), true};
    LocalAudioMixdownResult mixed{{*answered, QUrl::fromLocalFile(outputPath)}, {}};
    // The member is optional, and without it the list stays empty. When present it must be an
    // array of strings; one other value makes the whole reply invalid.
    const auto silent = reply->payload.find(QStringLiteral("silentSources"));
    if (silent != reply->payload.end()) {
        const JSONValue::Array *paths = silent->second.asArray();
        if (!paths)
            co_return EngineStep{failure(LocalAudioMixdownError::invalidResponse), true};
        for (const JSONValue &path : *paths) {
            const QString *text = path.asString();
            if (!text)
                co_return EngineStep{failure(LocalAudioMixdownError::invalidResponse), true};
            mixed.silentSourcePaths.append(*text);
        }
    }
    co_return EngineStep{std::move(mixed), true};
}

// Whether the run failed because the engine itself went away (killed, crashed) mid-command.
bool engineEnded(const LocalAudioMixdownFailure &failure)
{
    // get_if gives null when the failure is of another kind, so a resolver error or a cancellation
    // answers false.
    const auto *sidecar = std::get_if<SidecarFailure>(&failure.value);
    return sidecar &&
           (sidecar->kind == SidecarFailure::Kind::eof || sidecar->kind == SidecarFailure::Kind::notRunning);
}

// A dead engine's output ends before the system has closed its other files, so its lock on the
// run's partial file can outlive the end of its output by a moment: the sweep is tried again
// until the partial file is gone, for at most a second.
QCoro::Task<void> sweepAfterEngineExit(LocalAudioMixdownCoordinator coordinator, QString name)
{
    using namespace std::chrono_literals;
    const QString partial =
        QDir(coordinator.artifactDirectory).filePath(u'.' + name + QStringLiteral(".m4a.partial"));
    // 20 attempts of 50 ms make the one second. When the partial file is already gone, the loop
    // ends without waiting.
    for (int attempt = 0; attempt < 20 && QFileInfo::exists(partial); ++attempt) {
        // The empty stop token keeps the wait from being cut short, so a cancelled run sweeps as
        // patiently as a failed one.
        co_await sleepFor(50ms, std::stop_token());
        coordinator.files->removeAbandonedPartialFiles(coordinator.artifactDirectory);
    }
}

// Carries out a whole run. After the sources are opened, failures are stored in step instead of
// being returned at once, so that every path from there passes the closing of the accesses and the
// cleanup below.
QCoro::Task<Outcome<LocalAudioMixdownResult>> runMixdown(LocalAudioMixdownCoordinator coordinator,
                                                         QList<TimelineAudioMixdownClip> clips,
                                                         std::optional<QUuid> artifactID,
                                                         std::stop_token stop)
{
    // The empty list needs its own test, because all_of is true for no clips at all.
    if (clips.isEmpty() || !std::all_of(clips.cbegin(), clips.cend(), isMixable))
        co_return failure(LocalAudioMixdownError::invalidTimeline);
    if (stop.stop_requested())
        co_return failure(cancelled);
    if (const auto prepared = coordinator.files->prepareDirectory(coordinator.artifactDirectory); !prepared)
        co_return failure(prepared.error());
    // An engine killed mid-mix (or with the application) leaves its partial file behind.
    coordinator.files->removeAbandonedPartialFiles(coordinator.artifactDirectory);

    const QUuid identity = artifactID ? *artifactID : coordinator.makeArtifactID();
    const QString name = identity.toString(QUuid::WithoutBraces).toLower();
    const QString artifact = LocalAudioMixdownCoordinator::artifactText(identity);
    const auto reference = artifactRefFromText(artifact);
    if (!reference)
        co_return failure(LocalAudioMixdownError::invalidResponse);
    const QString outputPath = QDir(coordinator.artifactDirectory).filePath(name + QStringLiteral(".m4a"));

    // Every distinct asset is opened once, in the order of its first clip, and all stay open
    // until the engine has answered, so that the engine can read them.
    QList<TimelineAssetID> assets;
    // The set answers whether an asset was met before, and the list keeps the order, which a QSet
    // does not. Clips using assets A, B, A give the list A, B.
    QSet<TimelineAssetID> seen;
    for (const TimelineAudioMixdownClip &clip : clips) {
        if (!seen.contains(clip.assetID)) {
            seen.insert(clip.assetID);
            assets.append(clip.assetID);
        }
    }

    // The table finds a clip's URL by asset and is moved into the engine step; the vector stays
    // here and remembers the opening order for the closing loop.
    QHash<TimelineAssetID, QUrl> table;
    std::vector<QUrl> opened;
    opened.reserve(size_t(assets.size()));
    // The cancelled result is only a starting value: a failed opening replaces it in the loop, and
    // otherwise the engine step does.
    EngineStep step{failure(cancelled), false};
    bool allOpened = true;
    for (const TimelineAssetID &asset : assets) {
        auto opening = openScopedAccess(coordinator.resolver, asset, stop);
        const Outcome<QUrl> access = co_await std::move(opening);
        if (!access) {
            step.result = failure(access.error());
            allOpened = false;
            // Later assets are not tried. Those opened before the failing one are in the vector
            // and are closed below like after a full run.
            break;
        }
        table.insert(asset, *access);
        opened.push_back(*access);
    }
    if (allOpened) {
        auto mixing =
            mixWithOpenAccesses(coordinator, clips, std::move(table), *reference, artifact, outputPath, stop);
        step = co_await std::move(mixing);
    }

    // Innermost first, each after its own cancellation test.
    for (auto url = opened.rbegin(); url != opened.rend(); ++url) {
        // A stop request turns a success into a cancellation but leaves an earlier failure as it
        // is, so the first cause is reported. As commandSent stays true, the finished output is
        // then removed below.
        if (step.result && stop.stop_requested())
            step.result = failure(cancelled);
        coordinator.resolver.bookmarks->stopAccessing(*url);
    }

    if (!step.result) {
        // Nothing but this run's engine command can have written the output.
        if (!step.result.error().isCancelled() || step.commandSent) {
            coordinator.files->removeItemIfPresent(outputPath);
            if (step.commandSent) {
                coordinator.files->removeAbandonedPartialFiles(coordinator.artifactDirectory);
                if (engineEnded(step.result.error())) {
                    auto sweeping = sweepAfterEngineExit(coordinator, name);
                    co_await std::move(sweeping);
                }
            }
        }
        if (step.result.error().isCancelled())
            co_return failure(cancelled);
    }
    co_return std::move(step.result);
}

} // namespace

QCoro::Task<std::expected<LocalAudioMixdownResult, LocalAudioMixdownFailure>>
LocalAudioMixdownCoordinator::mixdown(QList<TimelineAudioMixdownClip> clips, std::optional<QUuid> artifactID,
                                      std::stop_token stop) const
{
    // This method is no coroutine itself. It copies the coordinator into runMixdown's parameters,
    // so a run still being awaited does not depend on this object staying alive.
    return runMixdown(*this, std::move(clips), artifactID, std::move(stop));
}

bool LocalAudioMixdownCoordinator::isDiskFull(const SidecarFailure &failure)
{
    // The code alone does not tell a full disk: "output-unwritable" with another message stays an
    // ordinary engine failure. Only the start of the message is compared, so what follows "no
    // space left" may vary.
    return failure.kind == SidecarFailure::Kind::remote &&
           failure.code == QLatin1StringView("output-unwritable") &&
           failure.message.startsWith(QLatin1StringView("no space left"), Qt::CaseInsensitive);
}

bool LocalAudioMixdownCoordinator::passesFileSizeLimit(const SidecarFailure &failure)
{
    return failure.kind == SidecarFailure::Kind::remote &&
           failure.code == QLatin1StringView("output-too-large");
}

// Tests the mixdown's own errors first, then the engine's codes. Resolver errors and engine
// failures that are not remote carry no finding about a source and end in the general failed
// state, as do unknown codes.
LocalAudioMixdownState LocalAudioMixdownCoordinator::failedState(const LocalAudioMixdownFailure &failure)
{
    if (const auto *own = std::get_if<LocalAudioMixdownError>(&failure.value)) {
        if (*own == LocalAudioMixdownError::diskFull)
            return LocalAudioMixdownState::failedForWantOfSpace();
        if (*own == LocalAudioMixdownError::fileTooLarge)
            return LocalAudioMixdownState::failedOverFileSizeLimit();
    }
    const auto *engine = std::get_if<SidecarFailure>(&failure.value);
    if (!engine || engine->kind != SidecarFailure::Kind::remote)
        return LocalAudioMixdownState::failed();
    if (engine->code == QLatin1StringView("source-without-audio"))
        return LocalAudioMixdownState::failedWithoutAudio();
    // The window names the file by its name alone, as the editor's media folder shows it.
    const QString fileName = engine->source.isEmpty() ? QString() : QFileInfo(engine->source).fileName();
    // The resolver found the file; "missing" here means it went between the search and the mix.
    if (engine->code == QLatin1StringView("source-unreadable") ||
        engine->code == QLatin1StringView("source-missing"))
        return LocalAudioMixdownState::failedOnSource(LocalAudioMixdownSourceFault::unreadable, fileName);
    if (engine->code == QLatin1StringView("source-channel-missing"))
        return LocalAudioMixdownState::failedOnSource(LocalAudioMixdownSourceFault::channelMissing, fileName);
    return LocalAudioMixdownState::failed();
}

QString LocalAudioMixdownCoordinator::artifactText(QUuid artifactID)
{
    return QStringLiteral("artifact://mixdown/") + artifactID.toString(QUuid::WithoutBraces).toLower();
}

// Turns the inputs into the JSON members the engine reads, one object per clip in the given order.
// Numbers go out as doubles, and optional members are left out instead of being sent as null or
// zero.
JSONValue::Object LocalAudioMixdownCoordinator::commandPayload(const QString &artifact,
                                                               const QString &outputPath,
                                                               const QList<LocalMixdownInput> &inputs)
{
    JSONValue::Array clips;
    clips.reserve(size_t(inputs.size()));
    for (const LocalMixdownInput &input : inputs) {
        JSONValue::Object clip{
            // A file URL may name "localhost" as its host; the engine wants the path alone.
            {QStringLiteral("source"), FoundationLocalMediaFileInspection::localPath(input.sourceURL)
                                           .value_or(input.sourceURL.toLocalFile())},
            {QStringLiteral("startMs"), double(input.startMilliseconds)},
            {QStringLiteral("offsetMs"), double(input.offsetMilliseconds)},
            {QStringLiteral("durationMs"), double(input.durationMilliseconds)},
        };
        // Tests whether a channel is set, not its value, so a channel of 0 is sent too.
        if (input.sourceChannel)
            clip.emplace(QStringLiteral("sourceChannel"), double(*input.sourceChannel));
        // Only a clip played faster or slower than its source says how much of the source it takes.
        if (input.sourceDurationMilliseconds)
            clip.emplace(QStringLiteral("sourceDurationMs"), double(*input.sourceDurationMilliseconds));
        // Only a clip the editor set a level or fades for carries them.
        if (!input.level.gain.isEmpty()) {
            JSONValue::Array points;
            for (const MixdownGainPoint &point : input.level.gain)
                points.emplace_back(JSONValue::Object{{QStringLiteral("atMs"), double(point.atMilliseconds)},
                                                      {QStringLiteral("dB"), point.decibels}});
            clip.emplace(QStringLiteral("gain"), std::move(points));
        }
        // A fade of 0 ms is no fade and is left out.
        if (input.level.fadeInMilliseconds > 0)
            clip.emplace(QStringLiteral("fadeInMs"), double(input.level.fadeInMilliseconds));
        if (input.level.fadeOutMilliseconds > 0)
            clip.emplace(QStringLiteral("fadeOutMs"), double(input.level.fadeOutMilliseconds));
        // A straight fade says nothing more, as before curves were sent.
        if (input.level.fadeInMilliseconds > 0 && input.level.fadeInCurve != MixdownFadeCurve::linear)
            clip.emplace(QStringLiteral("fadeInCurve"), mixdownFadeCurveName(input.level.fadeInCurve));
        // The curve goes out only along with its fade. A 500 ms linear fade-out sends fadeOutMs
        // alone, another curve adds fadeOutCurve, and a curve set with a 0 ms fade is not sent.
        if (input.level.fadeOutMilliseconds > 0 && input.level.fadeOutCurve != MixdownFadeCurve::linear)
            clip.emplace(QStringLiteral("fadeOutCurve"), mixdownFadeCurveName(input.level.fadeOutCurve));
        clips.emplace_back(std::move(clip));
    }
    return JSONValue::Object{
        {QStringLiteral("artifact"), artifact},
        {QStringLiteral("output"), outputPath},
        {QStringLiteral("clips"), std::move(clips)},
    };
}

} // namespace tavlin
