#pragma once

#include "core/Expected.h"
#include "media/TimelineLocatorRederivationError.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// Keeps the security-scoped bookmark of a project's attached timeline source.
class TimelineSourceBookmarkStore
{
public:
    template<class T> using Result = std::expected<T, TimelineLocatorRederivationError>;

    static constexpr qsizetype largestBookmark = 1'048'576;

    virtual ~TimelineSourceBookmarkStore() = default;

    // Replaces the stored bookmark.
    virtual QCoro::Task<Result<void>> save(QByteArray bookmark) = 0;
    // Nothing when no bookmark was saved yet.
    virtual QCoro::Task<Result<std::optional<QByteArray>>> load() = 0;
};

} // namespace tavlin
