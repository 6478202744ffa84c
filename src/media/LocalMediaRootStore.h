#pragma once

#include "core/Expected.h"
#include "media/LocalMediaRootRecord.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// The ordered list of a project's media roots. No list (never saved, or removed) differs from
// an empty list.
class LocalMediaRootStore
{
public:
    template<class T> using Result = std::expected<T, LocalMediaResolutionError>;

    virtual ~LocalMediaRootStore() = default;

    virtual QCoro::Task<Result<std::optional<QList<LocalMediaRootRecord>>>> loadRoots() = 0;
    // A list replaces the stored one; nothing removes it.
    virtual QCoro::Task<Result<void>> saveRoots(std::optional<QList<LocalMediaRootRecord>> roots) = 0;
};

} // namespace tavlin
