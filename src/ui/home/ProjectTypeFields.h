#pragma once

#include "api/AudioProjectType.h"

namespace tavlin {

// The member of a per-type record (a catalog, the type colours) that belongs to a project type; the
// records name their members after the types.
template<class Record> const auto &projectTypeField(const Record &record, AudioProjectType type)
{
    switch (type) {
    case AudioProjectType::wedding:
        return record.wedding;
    case AudioProjectType::celebration:
        return record.celebration;
    case AudioProjectType::event:
        return record.event;
    case AudioProjectType::documentary:
        return record.documentary;
    case AudioProjectType::commercial:
        return record.commercial;
    case AudioProjectType::creator:
        break;
    }
    return record.creator;
}

} // namespace tavlin
