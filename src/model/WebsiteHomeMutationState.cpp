/*
 * Tells project actions from folder actions, so that the shared id field is taken for a project's
 * only when it is one.
 */
#include "model/WebsiteHomeMutationState.h"

namespace tavlin {

std::optional<QUuid> WebsiteHomeMutation::projectID() const
{
    switch (kind) {
    case Kind::starProject:
    case Kind::moveProject:
    case Kind::changeProjectType:
    case Kind::archiveProject:
    case Kind::resolveProject:
        return id;
    case Kind::renameFolder:
    case Kind::deleteFolder:
    case Kind::createFolder:
        break;
    }
    return std::nullopt;
}

} // namespace tavlin
