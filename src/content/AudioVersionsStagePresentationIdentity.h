/*
 * Reduces a detail state to a kind and the ids that matter for it, so that two states can be
 * compared for showing the same thing. The factories fill in the ids their kind uses, of() chooses
 * among them, and equality and qHash() read those same ids.
 */
#pragma once

#include "content/AppModelContentStates.h"

#include <QUuid>

namespace tavlin {

// What the scripts stage's story detail shows, by identity only: editing a loaded story keeps
// it, another story changes it.
struct AudioVersionsStagePresentationIdentity
{
    enum class Kind { idle, loading, loaded, unavailable };
    Kind kind = Kind::idle;
    QUuid storyID; // every case but idle
    QUuid fileID;  // loaded only

    static AudioVersionsStagePresentationIdentity idle() { return {}; }
    static AudioVersionsStagePresentationIdentity loading(QUuid storyID)
    {
        return {Kind::loading, storyID, {}};
    }
    static AudioVersionsStagePresentationIdentity loaded(QUuid storyID, QUuid fileID)
    {
        // The values go by position, and both ids have the same type, so swapping them or
        // reordering the fields would still compile.
        return {Kind::loaded, storyID, fileID};
    }
    static AudioVersionsStagePresentationIdentity unavailable(QUuid storyID)
    {
        return {Kind::unavailable, storyID, {}};
    }
    static AudioVersionsStagePresentationIdentity of(const AudioStoryDetailState &state);

    // Ids that a kind does not use are ignored, which a defaulted comparison would not do. A new
    // field needs adding here and in qHash().
    friend bool operator==(const AudioVersionsStagePresentationIdentity &a,
                           const AudioVersionsStagePresentationIdentity &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::idle:
            return true;
        case Kind::loading:
        case Kind::unavailable:
            return a.storyID == b.storyID;
        case Kind::loaded:
            return a.storyID == b.storyID && a.fileID == b.fileID;
        }
        return false;
    }
};

size_t qHash(const AudioVersionsStagePresentationIdentity &identity, size_t seed = 0);

} // namespace tavlin
