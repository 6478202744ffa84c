// A project's portable XML artifact record read back from arbitrary bytes, through the file store's
// own read from its private folder: no crash; the read leaves the folder and the record as they
// were; a record it refuses is a decoding failure or invalid metadata (an empty file is no private
// record, a longer one too large); a record it takes keeps the record's rules, is never taken for
// another project's, and saved again reads back the same.

#include "FuzzRequire.h"
#include "FuzzStoreFolder.h"
#include "media/PortableXMLArtifactStore.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

using tavlin::FilePortableXMLArtifactStore;
using tavlin::PortableXMLStoreFileError;
using tavlin::ProjectXMLDownloadError;
using tavlin::fuzz::require;

// The project of the seeds in corpus/portable_xml_record.
const QUuid project{QStringLiteral("6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22")};
const QUuid otherProject{QStringLiteral("0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11")};

struct Store
{
    QString root;
    FilePortableXMLArtifactStore records;
};

Store &store()
{
    static Store instance = [] {
        const QString root = tavlin::fuzz::storeFolder() + QStringLiteral("/PortableXML");
        require(tavlin::prepareArtifactRoot(root).has_value());
        return Store{root, FilePortableXMLArtifactStore(QUrl::fromLocalFile(root))};
    }();
    return instance;
}

// A refusal of the record's bytes, as opposed to one of the folder: an empty record file counts
// as no private record at all.
bool refusesContent(const tavlin::PortableXMLStoreError &error, const QByteArray &document)
{
    if (const auto *file = std::get_if<PortableXMLStoreFileError>(&error))
        return file->kind == PortableXMLStoreFileError::Kind::decoding && file->errorNumber == 0;
    const auto kind = std::get<ProjectXMLDownloadError>(error).kind;
    if (document.isEmpty())
        return kind == ProjectXMLDownloadError::Kind::destinationNotPrivate;
    return kind == ProjectXMLDownloadError::Kind::invalidMetadata ||
           (kind == ProjectXMLDownloadError::Kind::responseTooLarge &&
            document.size() > tavlin::maximumPortableXMLRecordBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    Store &records = store();
    const QString path = records.root + u'/' + tavlin::portableXMLRecordFilename(project);
    const QString otherPath = records.root + u'/' + tavlin::portableXMLRecordFilename(otherProject);
    tavlin::fuzz::putPrivateFile(path, document);
    tavlin::fuzz::putPrivateFile(otherPath, document);
    const QStringList before = tavlin::fuzz::folderState(records.root);

    const auto record = records.records.record(project);
    const auto other = records.records.record(otherProject);
    require(tavlin::fuzz::folderState(records.root) == before);
    require(tavlin::fuzz::fileBytes(path) == document);
    if (!record) {
        require(refusesContent(record.error(), document));
        return 0;
    }
    require(record->has_value() && (*record)->identity.projectID == project &&
            tavlin::isValidPortableXMLRecord(**record));
    require(!other && refusesContent(other.error(), document));

    require(records.records.save(**record).has_value());
    const auto again = records.records.record(project);
    require(again && *again == *record);
    return 0;
}
