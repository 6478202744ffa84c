/*
 * Converts identity states to and from their text form and checks that an identity's optional
 * fields fit its state. resolving applies the same audio rule as isConsistentAudioIdentity but
 * returns a classified result, so a change to one rule needs the same change in the other.
 */
#include "api/operations/ProjectCurrentMaterials.h"

namespace tavlin {

QString rawValue(CurrentMaterialIdentityState state)
{
    switch (state) {
    case CurrentMaterialIdentityState::empty:
        return QStringLiteral("empty");
    case CurrentMaterialIdentityState::resolved:
        return QStringLiteral("resolved");
    case CurrentMaterialIdentityState::unresolved:
        return QStringLiteral("unresolved");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

std::optional<CurrentMaterialIdentityState> currentMaterialIdentityState(QStringView rawValue)
{
    if (rawValue == u"empty")
        return CurrentMaterialIdentityState::empty;
    if (rawValue == u"resolved")
        return CurrentMaterialIdentityState::resolved;
    if (rawValue == u"unresolved")
        return CurrentMaterialIdentityState::unresolved;
    return std::nullopt;
}

ProjectAudioMaterialResolution
ProjectAudioMaterialResolution::resolving(const CurrentAudioMaterialIdentity &current, const QUuid &projectID)
{
    using Kind = ProjectAudioMaterialResolution::Kind;
    // The digest is left out of this test, so an empty identity that carries one still resolves to
    // empty.
    const bool namesNothing = !current.fileID && !current.lifecycle;
    switch (current.state) {
    case CurrentMaterialIdentityState::resolved:
        if (!current.fileID)
            return of(Kind::invalid);
        // A missing lifecycle does not spoil a resolved identity; it becomes unknown.
        return resolved({projectID, *current.fileID, current.lifecycle.value_or(FileLifecycleStatus::unknown),
                         current.storageSha256});
    case CurrentMaterialIdentityState::empty:
        return of(namesNothing ? Kind::empty : Kind::invalid);
    case CurrentMaterialIdentityState::unresolved:
        return of(namesNothing ? Kind::unresolved : Kind::invalid);
    }
    return of(Kind::invalid);
}

bool isConsistentAudioIdentity(const CurrentAudioMaterialIdentity &identity)
{
    if (identity.state == CurrentMaterialIdentityState::resolved)
        return identity.fileID.has_value();
    return !identity.fileID && !identity.lifecycle;
}

bool isConsistentXMLIdentity(const CurrentXMLMaterialIdentity &identity)
{
    if (identity.state == CurrentMaterialIdentityState::resolved)
        return identity.fileID && identity.contextID;
    // Unlike the audio rule, this one does not look at the lifecycle.
    return !identity.fileID && !identity.contextID;
}

} // namespace tavlin
