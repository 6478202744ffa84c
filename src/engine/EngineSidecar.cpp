/*
 * Puts engine failures into words and reads the engine version out of a ping reply. Both text
 * methods switch over the same kinds, one giving a sentence for people and the other the bare case
 * name for logs, and they add stored texts only for the kinds that carry them. Nothing here keeps
 * state or talks to the engine.
 */
#include "engine/EngineSidecar.h"

namespace tavlin {

QString SidecarFailure::localizedDescription() const
{
    switch (kind) {
    case Kind::notFound:
        return QStringLiteral("The local engine was not found: ") + message;
    case Kind::launchFailed:
        return QStringLiteral("The local engine could not be started: ") + message;
    case Kind::commandTimedOut:
        // For this kind message holds the command that went unanswered, not a description.
        return QStringLiteral("The local engine did not answer in time: ") + message;
    case Kind::protocolViolation:
        return QStringLiteral("The local engine broke its protocol: ") + message;
    case Kind::remote:
        return QStringLiteral("The local engine reported an error: ") + message;
    case Kind::notRunning:
        return QStringLiteral("The local engine is not running.");
    case Kind::eof:
        return QStringLiteral("The local engine stopped unexpectedly.");
    case Kind::cancelled:
        return QStringLiteral("The command to the local engine was cancelled.");
    case Kind::unencodable:
        return QStringLiteral("The command for the local engine could not be written: ") + message;
    }
    // Reached only if kind holds a value outside the enumeration. With no default label, compilers
    // that check switches can report a newly added kind.
    return {};
}

QString SidecarFailure::logDescription() const
{
    auto quoted = [](const QString &text) { return u'"' + text + u'"'; };
    switch (kind) {
    case Kind::notFound:
        return QStringLiteral("notFound(%1)").arg(quoted(message));
    case Kind::launchFailed:
        return QStringLiteral("launchFailed(%1)").arg(quoted(message));
    case Kind::commandTimedOut:
        return QStringLiteral("commandTimedOut(%1)").arg(quoted(message));
    case Kind::protocolViolation:
        return QStringLiteral("protocolViolation(%1)").arg(quoted(message));
    case Kind::remote:
        // One arg call with both texts replaces the markers in a single pass. A code of "a%2" is
        // therefore printed as it stands, where chained calls would put the message inside it.
        return QStringLiteral("remote(%1, %2)").arg(quoted(code), quoted(message));
    case Kind::notRunning:
        return QStringLiteral("notRunning");
    case Kind::eof:
        return QStringLiteral("eof");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::unencodable:
        return QStringLiteral("unencodable(%1)").arg(quoted(message));
    }
    return {};
}

std::optional<QString> pingEngineVersion(const SidecarEvent &reply)
{
    const auto &payload = reply.payload;
    const auto ok = payload.find(QStringLiteral("ok"));
    const auto version = payload.find(QStringLiteral("engineVersion"));
    // The tests run left to right, so each iterator is compared with end() before it is
    // dereferenced. Comparing with an optional holding true rejects a missing boolean just as it
    // rejects false.
    if (reply.type != SidecarEvent::Type::result || ok == payload.end() ||
        ok->second.asBool() != std::optional(true) || version == payload.end() || !version->second.asString())
        return std::nullopt;
    return *version->second.asString();
}

} // namespace tavlin
