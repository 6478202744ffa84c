/*
 * Gives the binding tests a resolver whose records live in memory and whose files are real ones in
 * a temporary folder. A fixture shares its stores, bookmark client and reader with the resolver
 * through shared pointers, so a test can arm a fault or hook before a call and look at the records
 * afterwards. The stores' mutexes guard the stored values alone; set counters and hooks while no
 * save is running, or from within a hook.
 */
#pragma once

#include "media/LocalMediaFileIdentityReader.h"
#include "media/LocalMediaResolver.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <mutex>

namespace tavlin::test {

inline const TimelineAssetID bindingTestAsset{QStringLiteral("asset://6b1f0c52-0d1b-5c55-9a43-3c0f6e1d2a10")};

// Runs an event loop until the task is done. The task is taken by value, so a named one has to be
// moved in.
template<class T> auto await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

template<class T> std::expected<T, LocalMediaFailure> failed(LocalMediaFailure failure)
{
    return std::unexpected(failure);
}

// Bookmarks in memory; the test can fail the next saves and act after each save.
class MemoryBookmarkStore final : public LocalBookmarkStore
{
public:
    // Saves still to be refused: 1 fails the next save and lets the one after it through. A
    // refused save stores nothing and does not run afterSave.
    int failSaves = 0;
    std::function<void()> afterSave;

    QCoro::Task<Result<void>> saveBookmark(QByteArray bookmark, TimelineAssetID assetID) override
    {
        if (failSaves > 0) {
            --failSaves;
            co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
        }
        set(assetID, bookmark);
        // Runs after set() has given up the mutex, so the hook may call set() or get() on this
        // store without a deadlock.
        if (afterSave)
            afterSave();
        co_return Result<void>();
    }
    QCoro::Task<Result<std::optional<QByteArray>>> bookmark(TimelineAssetID assetID) override
    {
        std::optional<QByteArray> value = get(assetID);
        co_return value;
    }
    QCoro::Task<Result<void>> removeBookmark(TimelineAssetID assetID) override
    {
        const std::lock_guard lock(m_mutex);
        m_values.remove(assetID);
        co_return Result<void>();
    }

    void set(const TimelineAssetID &assetID, const QByteArray &value)
    {
        const std::lock_guard lock(m_mutex);
        m_values.insert(assetID, value);
    }
    std::optional<QByteArray> get(const TimelineAssetID &assetID) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_values.constFind(assetID);
        return found == m_values.cend() ? std::nullopt : std::optional<QByteArray>(*found);
    }

private:
    mutable std::mutex m_mutex;
    QHash<TimelineAssetID, QByteArray> m_values;
};

class MemoryIdentityStore final : public LocalMediaFileIdentityStore
{
public:
    int failSaves = 0;
    // Counts saves that went through; refused ones and direct set() calls leave it alone.
    int saves = 0;
    std::function<void()> afterSave;

    QCoro::Task<Result<void>> saveIdentity(LocalMediaFileIdentity identity) override
    {
        if (failSaves > 0) {
            --failSaves;
            // A different error from the bookmark store's, so a test can tell which of the two
            // saves failed.
            co_return std::unexpected(LocalMediaResolutionError::invalidAssetID);
        }
        ++saves;
        set(identity);
        if (afterSave)
            afterSave();
        co_return Result<void>();
    }
    QCoro::Task<Result<std::optional<LocalMediaFileIdentity>>> identity(TimelineAssetID assetID) override
    {
        std::optional<LocalMediaFileIdentity> value = get(assetID);
        co_return value;
    }
    QCoro::Task<Result<void>> removeIdentity(TimelineAssetID assetID) override
    {
        const std::lock_guard lock(m_mutex);
        m_values.remove(assetID);
        co_return Result<void>();
    }

    void set(const LocalMediaFileIdentity &identity)
    {
        const std::lock_guard lock(m_mutex);
        m_values.insert(identity.assetID, identity);
    }
    std::optional<LocalMediaFileIdentity> get(const TimelineAssetID &assetID) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_values.constFind(assetID);
        return found == m_values.cend() ? std::nullopt : std::optional<LocalMediaFileIdentity>(*found);
    }

private:
    mutable std::mutex m_mutex;
    QHash<TimelineAssetID, LocalMediaFileIdentity> m_values;
};

// The real reader that counts its full reads and may act during one.
class WatchedReader final : public LocalMediaFileIdentityReading
{
public:
    // Mutable because identity() is const. Calls to resourceIdentity() are not counted.
    mutable std::atomic<int> reads = 0;
    std::function<void()> duringRead;

    std::expected<LocalMediaResourceIdentity, LocalMediaResolutionError>
    resourceIdentity(const QUrl &url) const override
    {
        auto read = m_reader.resourceIdentity(url);
        if (read && !read->volumeIdentifier)
            read->volumeIdentifier = fallbackVolume;
        return read;
    }
    std::expected<LocalMediaFileIdentity, LocalMediaFailure>
    identity(const QUrl &url, const TimelineAssetID &assetID, std::stop_token stop) const override
    {
        ++reads;
        // Comes before the file is read, so what the hook changes is already in place when the
        // real reader starts.
        if (duringRead)
            duringRead();
        auto read = m_reader.identity(url, assetID, stop);
        if (read && !read->volumeIdentifier)
            read->volumeIdentifier = fallbackVolume;
        return read;
    }
    // Temporary folders here often lie on volumes without a UUID; tests give them one.
    static inline const QString fallbackVolume = QStringLiteral("0123456789abcdef0123456789abcdef");

private:
    LocalMediaFileIdentityReader m_reader;
};

struct Fixture
{
    // Declared first and so destroyed last: the folder is deleted after the other members are
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks =
        std::make_shared<VolatileSecurityScopedBookmarkClient>();
    std::shared_ptr<MemoryBookmarkStore> store = std::make_shared<MemoryBookmarkStore>();
    std::shared_ptr<MemoryIdentityStore> identities = std::make_shared<MemoryIdentityStore>();
    std::shared_ptr<WatchedReader> reader = std::make_shared<WatchedReader>();
    LocalMediaResolver resolver = makeEphemeralLocalMediaStores();

    // Without the identity store, identities still exists but the resolver is not given it.
    explicit Fixture(bool withIdentityStore = true)
    {
        resolver.bookmarks = bookmarks;
        resolver.store = store;
        resolver.fileIdentityReader = reader;
        if (withIdentityStore)
            resolver.fileIdentityStore = identities;
    }

    // A file below the folder; its URL with links resolved.
    QUrl file(const QString &relative, const QByteArray &bytes = "media bytes")
    {
        const QString path = dir.filePath(relative);
        // QFile does not create folders, so a path such as Footage/A001.mov needs its parent
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return url(relative);
    }
    QUrl url(const QString &relative) const
    {
        // Only the folder is canonicalised. A link named by relative stays a link, and a file that
        // does not exist still gets a URL, where canonicalFilePath() on it would give an empty
        // string.
        const QString base = QFileInfo(dir.path()).canonicalFilePath();
        return QUrl::fromLocalFile(relative.isEmpty() ? base : base + u'/' + relative);
    }
    QByteArray bookmarkOf(const QUrl &url) const { return *bookmarks->makeBookmark(url); }
    LocalMediaFileIdentity identityOf(const QUrl &url, const TimelineAssetID &asset = bindingTestAsset) const
    {
        // Uses a reader of its own, so the counter and hook of the watched one are not touched,
        // and fills in the same fallback volume so that the result can equal what the resolver
        // recorded. The file must be readable, as the result is taken without a check.
        auto read = *LocalMediaFileIdentityReader().identity(url, asset, {});
        if (!read.volumeIdentifier)
            read.volumeIdentifier = WatchedReader::fallbackVolume;
        return read;
    }
};

} // namespace tavlin::test
