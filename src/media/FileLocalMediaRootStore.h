#pragma once

#include "media/LocalMediaRootStore.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

namespace tavlin {

// "media-roots.plist" in a project's folder: a binary property list {"version": 1, "roots":
// [{"id", "bookmark"}, ...]} in the user's order. Nothing is cached; calls on one store (and
// its copies) run one at a time, off the calling thread. Every failure is persistenceFailed.
class FileLocalMediaRootStore final : public LocalMediaRootStore
{
public:
    static constexpr qsizetype largestFile = 16 * 1024 * 1024;

    FileLocalMediaRootStore(QString fileURL, std::optional<QString> managedDirectoryAnchorURL);
    static Result<FileLocalMediaRootStore> forProject(QUuid projectID);
    static FileLocalMediaRootStore forProject(QUuid projectID, const QString &applicationSupport,
                                              std::optional<QString> anchor);

    const QString &fileURL() const { return m_shared->fileURL; }
    const std::optional<QString> &managedDirectoryAnchorURL() const { return m_shared->anchor; }

    QCoro::Task<Result<std::optional<QList<LocalMediaRootRecord>>>> loadRoots() override;
    // Writes without reading first, so it also replaces a damaged file.
    QCoro::Task<Result<void>> saveRoots(std::optional<QList<LocalMediaRootRecord>> roots) override;

private:
    struct Shared
    {
        QString fileURL;
        std::optional<QString> anchor;
        std::mutex serial;
    };

    static Result<std::optional<QList<LocalMediaRootRecord>>> load(const Shared &shared);
    static Result<void> save(const Shared &shared, const std::optional<QList<LocalMediaRootRecord>> &roots);

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
