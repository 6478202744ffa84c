#pragma once

#include "core/Expected.h"
#include "media/SanitizedTimeline.h"
#include "media/TimelineLocatorRederivationError.h"
#include "media/TimelineSanitizer.h"
#include "media/TimelineSourceBookmarkStore.h"
#include "platform/SecurityScopedBookmarkClient.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <expected>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// Keeps the attached timeline's source recoverable: bookmarks it, opens and sanitises it again
// after a relaunch (the project's key gives the same identities as before), and puts local
// locators back into a timeline that carries asset identities. Holds no mutable state.
struct TimelineLocatorRederiver
{
    struct PreparedSource
    {
        QByteArray bookmark;

        bool operator==(const PreparedSource &) const = default;
    };

    template<class T> using Result = std::expected<T, TimelineLocatorRederivationError>;

    static constexpr qsizetype largestBookmark = TimelineSourceBookmarkStore::largestBookmark;
    static constexpr qsizetype largestRehydratedDocument = 67'108'864;

    TimelineSanitizer sanitizer = defaultTimelineSanitizer();
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    std::shared_ptr<TimelineSourceBookmarkStore> store;

    // A bookmark of the chosen file or bundle with "." and ".." resolved; persistenceFailed when
    // none can be made or it is empty or too large.
    Result<PreparedSource> prepareSource(const QUrl &url) const;

    QCoro::Task<Result<std::optional<QByteArray>>> loadSourceBookmark() const;

    // The stored source sanitised again; the sanitising runs off the calling thread. A stale
    // bookmark is refused, never refreshed.
    QCoro::Task<std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>>
    reopenSource(std::stop_token stop = {}) const;
    // The same for given bookmark bytes; blocks while sanitising.
    std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>
    reopenSource(const QByteArray &bookmark, std::stop_token stop = {}) const;

    // The document with every "asset://" media reference replaced by its local locator; all or
    // nothing.
    static std::expected<QByteArray, TimelineLocatorRehydrationError>
    rehydrateLocators(const QByteArray &document, const QHash<QString, QString> &locatorByAssetID);

    // Whether the text names a local file: an absolute or network path, a drive path, or a
    // "file:" URL with a path.
    static bool isLocalLocator(const QString &text);
};

// The project's rederiver: its sanitizer under the project's identity key, the platform's
// bookmarks, and the project's file store (or the failing one when it cannot be built).
std::shared_ptr<TimelineLocatorRederiver> projectTimelineLocatorRederiver(QUuid projectID);

} // namespace tavlin
