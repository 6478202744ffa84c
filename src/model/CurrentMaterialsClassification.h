#pragma once

#include "api/operations/ProjectCurrentMaterials.h"

#include <QString>

#include <variant>

namespace tavlin {

// What a current-materials read gave, as the flows log it.
struct CurrentMaterialsClassification
{
    enum class Side { empty, resolved, unresolved, invalid };
    enum class FailureReason { authenticationRequired, connectionUnavailable, invalidServerState };

    struct Resolved
    {
        Side audio = Side::empty;
        Side xml = Side::empty;
        bool operator==(const Resolved &) const = default;
    };
    struct Failed
    {
        FailureReason reason = FailureReason::invalidServerState;
        bool operator==(const Failed &) const = default;
    };
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };
    struct Resolving
    {
        bool operator==(const Resolving &) const = default;
    };

    std::variant<Idle, Resolving, Resolved, Failed> value;

    static CurrentMaterialsClassification resolved(Side audio, Side xml) { return {Resolved{audio, xml}}; }
    static CurrentMaterialsClassification failed(FailureReason reason) { return {Failed{reason}}; }
    static CurrentMaterialsClassification idle() { return {Idle{}}; }
    static CurrentMaterialsClassification resolving() { return {Resolving{}}; }
    // Always `resolved`: the audio side by its resolution, the XML side by its state and which
    // of its two identifiers it names (its lifecycle and digest are not looked at).
    static CurrentMaterialsClassification fromMaterials(const ProjectCurrentMaterials &materials);

    // "state=resolved,audio=empty,xml=invalid", "state=failed,reason=…", "state=idle", "state=resolving".
    QString text() const;

    bool operator==(const CurrentMaterialsClassification &) const = default;
};

// One line at the default level of the "app" category; nothing is formatted when it is filtered out.
void logCurrentMaterialsClassification(const CurrentMaterialsClassification &classification);

} // namespace tavlin
