// The media identity store's file read back from arbitrary bytes, through the store's own load from
// a project's folder: no crash; the read leaves the folder and the file as they were; a file it
// refuses is a persistence failure (or an invalid asset identity); what it takes keeps the store's
// rules and writes out as a file that reads back as the same envelope.

#include "FuzzRequire.h"
#include "FuzzStoreFolder.h"
#include "media/FileLocalMediaFileIdentityStore.h"

#include <QByteArray>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::FileLocalMediaFileIdentityStore;
using tavlin::LocalMediaResolutionError;
using tavlin::fuzz::require;

const QUuid project{QStringLiteral("3b2f6c1e-0d7a-4e58-9a41-5c6d7e8f9012")};
const QUuid writtenProject{QStringLiteral("8e0a4d21-6b3c-4f7e-a1d2-93b4c5d6e7f8")};

struct Stores
{
    QString root;
    FileLocalMediaFileIdentityStore read;
    FileLocalMediaFileIdentityStore written;
};

const Stores &stores()
{
    static const Stores instance = [] {
        const QString &anchor = tavlin::fuzz::storeFolder();
        const QString applicationSupport = anchor + QStringLiteral("/Tavlin");
        auto read = FileLocalMediaFileIdentityStore::forProject(project, applicationSupport, anchor);
        auto written =
            FileLocalMediaFileIdentityStore::forProject(writtenProject, applicationSupport, anchor);
        tavlin::fuzz::makePrivateFolder(QFileInfo(read.fileURL()).path());
        tavlin::fuzz::makePrivateFolder(QFileInfo(written.fileURL()).path());
        return Stores{applicationSupport, std::move(read), std::move(written)};
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const Stores &store = stores();
    tavlin::fuzz::putPrivateFile(store.read.fileURL(), document);
    ::unlink(QFile::encodeName(store.written.fileURL()).constData());
    const QStringList before = tavlin::fuzz::folderState(store.root);

    const auto envelope = store.read.loadEnvelope();
    require(tavlin::fuzz::folderState(store.root) == before);
    require(tavlin::fuzz::fileBytes(store.read.fileURL()) == document);
    if (!envelope) {
        require(envelope.error() == LocalMediaResolutionError::persistenceFailed ||
                envelope.error() == LocalMediaResolutionError::invalidAssetID);
        return 0;
    }
    require(envelope->schemaVersion == 1 &&
            envelope->entries.size() <= FileLocalMediaFileIdentityStore::largestEntryCount);

    require(store.written.writeEnvelope(*envelope).has_value());
    const auto again = store.written.loadEnvelope();
    require(again && *again == *envelope);
    return 0;
}
