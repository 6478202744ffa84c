/*
 * Hashes a presentation identity by feeding each field's result in as the seed of the next, over
 * the same six fields that equality compares.
 */
#include "engine/LocalAudioPlaybackPresentationIdentity.h"

namespace tavlin {

namespace {

template<class T> size_t hashPresentationOptional(size_t seed, const std::optional<T> &value)
{
    // The extra 1 sets a present value apart from an empty optional.
    return value ? qHashMulti(seed, 1, *value) : ::qHash(0, seed);
}

} // namespace

size_t qHash(const LocalAudioPlaybackPresentationIdentity &identity, size_t seed) noexcept
{
    size_t hash = ::qHash(static_cast<int>(identity.surface), seed);
    hash = hashPresentationOptional(hash, identity.projectID);
    hash = hashPresentationOptional(hash, identity.fileID);
    hash = hashPresentationOptional(hash, identity.fileURL);
    return qHashMulti(hash, identity.isPresented, identity.hasAuthoritativeLocalPlayback);
}

} // namespace tavlin
