/*
 * Hashes a playback preparation key by threading one seed through its fields in a fixed order. It
 * covers the fields that the defaulted equality compares, so equal keys must hash alike here.
 */
#include "content/TranscriptPlaybackTaskIdentity.h"

#include "content/PlaybackIdentityHashing.h"

namespace tavlin {

size_t qHash(const TranscriptPlaybackTaskIdentity &identity, size_t seed)
{
    seed = hashOptional(seed, identity.projectID);
    seed = hashOptional(seed, identity.audioFileID);
    seed = hashOptional(seed, identity.transcriptFileID);
    seed = hashOptional(seed, identity.artifactID);
    seed = hashOptional(seed, identity.fileURL);
    seed = hashSeconds(seed, identity.transcriptDuration);
    return qHashMulti(seed, identity.hasAuthoritativeLocalPlayback, quint64(identity.retryGeneration));
}

} // namespace tavlin
