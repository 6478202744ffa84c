/*
 * Writes and reads the "sidecar.lifecycle" event, which shares the SidecarEvent shape with
 * messages from the engine. record() builds the payload and from() recognises it, so the key names
 * and the two phase words must match between them. from() returns nothing for another event or for
 * one with a missing or mistyped field.
 */
#include "engine/SidecarLifecycleEvent.h"

#include "engine/ArtifactRefText.h"
#include "engine/SidecarEventCoding.h"

namespace tavlin {

std::optional<SidecarLifecycleEvent> SidecarLifecycleEvent::from(const SidecarEvent &event)
{
    if (event.type != SidecarEvent::Type::event)
        return std::nullopt;
    const QString *name = sidecarEventName(event);
    if (!name || *name != QLatin1String("sidecar.lifecycle"))
        return std::nullopt;
    auto member = [&](const char *key) -> const JSONValue * {
        const auto found = event.payload.find(QString::fromLatin1(key));
        return found == event.payload.end() ? nullptr : &found->second;
    };
    const JSONValue *id = member("sidecarID");
    const JSONValue *phase = member("phase");
    const JSONValue *expected = member("expectedShutdown");
    const auto uuid = id && id->asString() ? canonicalUuid(*id->asString()) : std::nullopt;
    if (!uuid || !phase || !phase->asString() || !expected || !expected->asBool())
        return std::nullopt;
    // Starts as eof, so only "process-exited" changes the phase; any other word is refused rather
    // than read as eof.
    SidecarLifecycleEvent result{*uuid, SidecarLifecyclePhase::eof, *expected->asBool()};
    if (*phase->asString() == QLatin1String("process-exited"))
        result.phase = SidecarLifecyclePhase::processExited;
    else if (*phase->asString() != QLatin1String("eof"))
        return std::nullopt;
    return result;
}

SidecarEvent SidecarLifecycleEvent::record(QUuid sidecarID, SidecarLifecyclePhase phase,
                                           bool expectedShutdown, std::optional<qint32> terminationStatus)
{
    SidecarEvent event;
    event.version = 1;
    event.type = SidecarEvent::Type::event;
    event.payload = {
        {QStringLiteral("name"), QStringLiteral("sidecar.lifecycle")},
        {QStringLiteral("sidecarID"), sidecarID.toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("phase"),
         phase == SidecarLifecyclePhase::eof ? QStringLiteral("eof") : QStringLiteral("process-exited")},
        {QStringLiteral("expectedShutdown"), expectedShutdown},
    };
    // A status passed with eof is dropped. For processExited with status 9 the payload gains
    // "terminationStatus": 9, which from() does not read back.
    if (phase == SidecarLifecyclePhase::processExited && terminationStatus)
        event.payload.emplace(QStringLiteral("terminationStatus"), *terminationStatus);
    return event;
}

} // namespace tavlin
