/*
 * Turns a failure into a fixed word that spells its enumerator, so the two must be changed
 * together.
 */
#include "media/ProjectAudioArtifactDeduplicationState.h"

namespace tavlin {

std::string_view name(ProjectAudioArtifactDeduplicationFailure failure)
{
    using F = ProjectAudioArtifactDeduplicationFailure;
    switch (failure) {
    case F::cancelled:
        return "cancelled";
    case F::unsafeCatalog:
        return "unsafeCatalog";
    case F::unreadableBindingStore:
        return "unreadableBindingStore";
    case F::artifactUnavailable:
        return "artifactUnavailable";
    case F::artifactChanged:
        return "artifactChanged";
    case F::bindingConflict:
        return "bindingConflict";
    case F::persistenceUnavailable:
        return "persistenceUnavailable";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a word; this
    // line serves values outside the enumeration.
    return "unknown";
}

} // namespace tavlin
