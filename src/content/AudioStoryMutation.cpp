/*
 * Reads the file and story ids out of whichever case the mutation holds, through a generic
 * visitor.
 */
#include "content/AudioStoryMutation.h"

namespace tavlin {

QUuid AudioStoryMutation::fileID() const
{
    return std::visit([](const auto &mutation) { return mutation.fileID; }, value);
}

QUuid AudioStoryMutation::storyID() const
{
    return std::visit([](const auto &mutation) { return mutation.storyID; }, value);
}

} // namespace tavlin
