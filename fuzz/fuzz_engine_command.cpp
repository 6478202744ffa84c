// The audio engine's command lines and its "audio.mixdown" request on arbitrary lines: no crash;
// a command writes back to the same command, a refusal is a well-formed error reply, and a
// mixdown request that passes holds only clips the engine can mix, with a plan that gives every
// clip its own input and ends in the temporary output.

#include "EngineWire.h"
#include "FuzzRequire.h"
#include "MixdownPlan.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace tavlin::engine;

using tavlin::fuzz::require;

void checkPlan(const MixdownRequest &request, const QByteArray &line)
{
    const std::vector<QString> sources = request.sources();
    require(!sources.empty() && sources.size() <= request.clips.size());
    // Streams and their channel counts from the line's own bytes: 1 to 4 streams of 1 to 8.
    std::vector<SourceSound> channels;
    for (size_t index = 0; index < sources.size(); ++index) {
        const std::uint8_t byte = index < size_t(line.size()) ? std::uint8_t(line[qsizetype(index)]) : 0;
        channels.push_back(SourceSound(std::vector<int>(1 + byte / 64, 1 + byte % 8)));
    }
    const QString temporary = QStringLiteral("/tmp/out.m4a.partial");
    const MixdownPlan plan = planMixdown(request, channels, QStringLiteral("pipe:0"), temporary);
    require(plan.laneCount >= 1 && size_t(plan.laneCount) <= request.clips.size());
    require(plan.totalSamples == request.totalMs() * (outputSampleRate / 1000) && plan.totalSamples > 0);
    require(plan.arguments.count(QStringLiteral("-i")) == qsizetype(request.clips.size()));
    require(plan.arguments.last() == QStringLiteral("file:") + temporary);
    require(plan.filterGraph.endsWith(QStringLiteral("[out]\n")));
}

void checkMixdown(const QJsonObject &payload, const QByteArray &line)
{
    const auto request = parseMixdownRequest(payload);
    if (!request) {
        require(request.error().code == u"invalid-payload" || request.error().code == u"invalid-clip");
        return;
    }
    require(isArtifactReference(request->artifact) && request->output.startsWith(u'/') &&
            !request->output.endsWith(u'/') && !request->clips.empty());
    for (const MixdownClip &clip : request->clips) {
        require(clip.source.startsWith(u'/'));
        require(clip.startMs >= 0 && clip.offsetMs >= 0 && clip.durationMs >= 1);
        require(!clip.sourceChannel || *clip.sourceChannel >= 1);
        require(!clip.sourceDurationMs ||
                (*clip.sourceDurationMs >= 1 && *clip.sourceDurationMs != clip.durationMs &&
                 *clip.sourceDurationMs <= clip.durationMs * 64 &&
                 *clip.sourceDurationMs * 64 >= clip.durationMs));
    }
    checkPlan(*request, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto command = parseCommandLine(line);
    if (!command) {
        const QJsonDocument reply =
            QJsonDocument::fromJson(errorLine(command.error().id, command.error().error));
        require(reply.isObject() && reply.object().value(QStringLiteral("type")).toString() == u"error");
        require(!command.error().error.code.isEmpty());
        // Whatever the line says, the payload is still read as a mixdown request.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            checkMixdown(document.object().value(QStringLiteral("payload")).toObject(), line);
        return 0;
    }
    const QJsonObject written{{QStringLiteral("version"), protocolVersion},
                              {QStringLiteral("id"), command->id},
                              {QStringLiteral("command"), command->command},
                              {QStringLiteral("payload"), command->payload}};
    const auto again = parseCommandLine(QJsonDocument(written).toJson(QJsonDocument::Compact));
    require(again && again->id == command->id && again->command == command->command &&
            again->payload == command->payload);
    checkMixdown(command->payload, line);
    return 0;
}
