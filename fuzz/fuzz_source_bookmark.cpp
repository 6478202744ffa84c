// The timeline source bookmark file read back from arbitrary bytes, through the store's own load
// from a project's folder: no crash; the read leaves the folder and the file as they were; a file it
// refuses is a persistence failure; a bookmark it takes is one the store would save, and saving it
// gives a file that loads as the same bookmark.

#include "FuzzRequire.h"
#include "FuzzStoreFolder.h"
#include "media/FileTimelineSourceBookmarkStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using tavlin::FileTimelineSourceBookmarkStore;
using tavlin::TimelineLocatorRederivationError;
using tavlin::fuzz::require;

const QUuid project{QStringLiteral("5d4c3b2a-1f0e-4d9c-8b7a-695847362514")};
const QUuid writtenProject{QStringLiteral("a1b2c3d4-e5f6-4789-9abc-def012345678")};

struct Stores
{
    QString root;
    FileTimelineSourceBookmarkStore read;
    FileTimelineSourceBookmarkStore written;
};

Stores &stores()
{
    static Stores instance = [] {
        const QString &anchor = tavlin::fuzz::storeFolder();
        const QString applicationSupport = anchor + QStringLiteral("/Tavlin");
        auto read = FileTimelineSourceBookmarkStore::forProject(project, applicationSupport, anchor);
        auto written =
            FileTimelineSourceBookmarkStore::forProject(writtenProject, applicationSupport, anchor);
        tavlin::fuzz::makePrivateFolder(QFileInfo(read.fileURL()).path());
        tavlin::fuzz::makePrivateFolder(QFileInfo(written.fileURL()).path());
        return Stores{applicationSupport, std::move(read), std::move(written)};
    }();
    return instance;
}

} // namespace

// The store's calls finish through the event loop.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    Stores &store = stores();
    tavlin::fuzz::putPrivateFile(store.read.fileURL(), document);
    ::unlink(QFile::encodeName(store.written.fileURL()).constData());
    const QStringList before = tavlin::fuzz::folderState(store.root);

    const auto bookmark = QCoro::waitFor(store.read.load());
    require(tavlin::fuzz::folderState(store.root) == before);
    require(tavlin::fuzz::fileBytes(store.read.fileURL()) == document);
    if (!bookmark) {
        require(bookmark.error() == TimelineLocatorRederivationError::persistenceFailed);
        return 0;
    }
    // The file exists, so a bookmark is there.
    require(bookmark->has_value() && !(*bookmark)->isEmpty() &&
            (*bookmark)->size() <= tavlin::TimelineSourceBookmarkStore::largestBookmark);

    require(QCoro::waitFor(store.written.save(**bookmark)).has_value());
    const auto again = QCoro::waitFor(store.written.load());
    require(again && *again == *bookmark);
    return 0;
}
