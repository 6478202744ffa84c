#include "engine/LocalAudioPlaybackPresentationIdentity.h"

namespace tavlin {

namespace {

template<class T> size_t hashOptional(size_t seed, const std::optional<T> &value)
{
    return value ? qHashMulti(seed, 1, *value) : ::qHash(0, seed);
}

} // namespace

size_t qHash(const LocalAudioPlaybackPresentationIdentity &identity, size_t seed) noexcept
{
    size_t hash = ::qHash(static_cast<int>(identity.surface), seed);
    hash = hashOptional(hash, identity.projectID);
    hash = hashOptional(hash, identity.fileID);
    hash = hashOptional(hash, identity.fileURL);
    return qHashMulti(hash, identity.isPresented, identity.hasAuthoritativeLocalPlayback);
}

} // namespace tavlin
