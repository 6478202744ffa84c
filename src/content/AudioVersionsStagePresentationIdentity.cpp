/*
 * Maps a story detail state to its identity and hashes identities in step with their equality.
 */
#include "content/AudioVersionsStagePresentationIdentity.h"

#include <QHashFunctions>

namespace tavlin {

AudioVersionsStagePresentationIdentity
AudioVersionsStagePresentationIdentity::of(const AudioStoryDetailState &state)
{
    switch (state.kind) {
    case AudioStoryDetailState::Kind::idle:
        return idle();
    case AudioStoryDetailState::Kind::loading:
        return loading(state.storyID);
    case AudioStoryDetailState::Kind::loaded:
        // A loaded state always carries its detail; without one there is nothing to show.
        return state.detail ? loaded(state.detail->id, state.detail->fileID) : idle();
    case AudioStoryDetailState::Kind::unavailable:
        return unavailable(state.storyID);
    }
    // Covers a kind that none of the cases names, which then counts as idle.
    return idle();
}

// Equal identities must hash equally, so each case mixes in just the ids that operator== compares
// for that kind. The leading number separates kinds: loading and unavailable for one story feed in
// 1 and 3.
size_t qHash(const AudioVersionsStagePresentationIdentity &identity, size_t seed)
{
    using Kind = AudioVersionsStagePresentationIdentity::Kind;
    switch (identity.kind) {
    case Kind::idle:
        return qHashMulti(seed, 0);
    case Kind::loading:
        return qHashMulti(seed, 1, identity.storyID);
    case Kind::loaded:
        return qHashMulti(seed, 2, identity.storyID, identity.fileID);
    case Kind::unavailable:
        return qHashMulti(seed, 3, identity.storyID);
    }
    return seed;
}

} // namespace tavlin
