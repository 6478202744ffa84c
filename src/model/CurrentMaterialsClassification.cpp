/*
 * Reduces a current-materials read to one word per side and writes it as a log line.
 * fromMaterials() judges audio and XML separately, so an invalid side does not hide the other, and
 * text() spells the result for logCurrentMaterialsClassification(). Values outside the known
 * enumerators read as invalid throughout.
 */
#include "model/CurrentMaterialsClassification.h"

#include "platform/LogCategories.h"

namespace tavlin {

namespace {

// These words are part of the logged line, so renaming one changes what a search of the log finds.
QLatin1StringView word(CurrentMaterialsClassification::Side side)
{
    using Side = CurrentMaterialsClassification::Side;
    switch (side) {
    case Side::empty:
        return QLatin1StringView("empty");
    case Side::resolved:
        return QLatin1StringView("resolved");
    case Side::unresolved:
        return QLatin1StringView("unresolved");
    case Side::invalid:
        return QLatin1StringView("invalid");
    }
    return QLatin1StringView("invalid");
}

QLatin1StringView word(CurrentMaterialsClassification::FailureReason reason)
{
    using Reason = CurrentMaterialsClassification::FailureReason;
    switch (reason) {
    case Reason::authenticationRequired:
        return QLatin1StringView("authenticationRequired");
    case Reason::connectionUnavailable:
        return QLatin1StringView("connectionUnavailable");
    case Reason::invalidServerState:
        return QLatin1StringView("invalidServerState");
    }
    return QLatin1StringView("invalidServerState");
}

// The resolution is asked with the materials' own project ID, and its `material` kind becomes
// `resolved` here; the other kinds keep their names.
CurrentMaterialsClassification::Side audioSide(const ProjectCurrentMaterials &materials)
{
    using Side = CurrentMaterialsClassification::Side;
    using Kind = ProjectAudioMaterialResolution::Kind;
    switch (ProjectAudioMaterialResolution::resolving(materials.audio, materials.projectID).kind) {
    case Kind::material:
        return Side::resolved;
    case Kind::empty:
        return Side::empty;
    case Kind::unresolved:
        return Side::unresolved;
    case Kind::invalid:
        return Side::invalid;
    }
    return Side::invalid;
}

// The declared state is believed only when the identifiers agree with it: resolved needs both,
// empty and unresolved need neither.
CurrentMaterialsClassification::Side xmlSide(const CurrentXMLMaterialIdentity &xml)
{
    using Side = CurrentMaterialsClassification::Side;
    // With only one identifier set both flags are false, so every state comes out invalid. A file
    // ID without a context ID under `resolved` is one such case, and so is `empty` that still
    // names a file.
    const bool both = xml.fileID && xml.contextID;
    const bool neither = !xml.fileID && !xml.contextID;
    switch (xml.state) {
    case CurrentMaterialIdentityState::empty:
        return neither ? Side::empty : Side::invalid;
    case CurrentMaterialIdentityState::resolved:
        return both ? Side::resolved : Side::invalid;
    case CurrentMaterialIdentityState::unresolved:
        return neither ? Side::unresolved : Side::invalid;
    }
    return Side::invalid;
}

} // namespace

// The outer result is `resolved` even when both sides are invalid; it says that the read gave an
// answer, not that the answer is usable.
CurrentMaterialsClassification
CurrentMaterialsClassification::fromMaterials(const ProjectCurrentMaterials &materials)
{
    return resolved(audioSide(materials), xmlSide(materials.xml));
}

// Idle is the last case left once the other three alternatives are ruled out, so a new alternative
// would print as idle until it gets a branch here.
QString CurrentMaterialsClassification::text() const
{
    if (const auto *resolved = std::get_if<Resolved>(&value))
        return QStringLiteral("state=resolved,audio=") + word(resolved->audio) + QStringLiteral(",xml=") +
               word(resolved->xml);
    if (const auto *failed = std::get_if<Failed>(&value))
        return QStringLiteral("state=failed,reason=") + word(failed->reason);
    if (std::holds_alternative<Resolving>(value))
        return QStringLiteral("state=resolving");
    return QStringLiteral("state=idle");
}

void logCurrentMaterialsClassification(const CurrentMaterialsClassification &classification)
{
    // qCInfo evaluates its arguments only when the level is enabled.
    qCInfo(lcApp, "current-materials classification %s", qUtf8Printable(classification.text()));
}

} // namespace tavlin
