#pragma once

#include "media/ProjectXMLUpload.h"
#include "media/ProjectXMLUploadReceiptStoreError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>

namespace tavlin {

// One project XML upload receipt per project.
class ProjectXMLUploadReceiptStore
{
public:
    template<class T> using Result = std::expected<T, ProjectXMLUploadReceiptStoreError>;

    virtual ~ProjectXMLUploadReceiptStore() = default;

    virtual Result<std::optional<ProjectXMLUploadReceipt>> receipt(QUuid projectID) = 0;
    // Proves that the project's receipt could be written now, without touching it.
    virtual Result<void> checkWritable(QUuid projectID) = 0;
    // Replaces the receipt of receipt.projectID.
    virtual Result<void> save(const ProjectXMLUploadReceipt &receipt) = 0;
};

// The receipt's JSON document: compact, keys sorted, upper-case UUIDs; the two schema-2 digests
// only from schema 2 on and when present.
QByteArray encodeProjectXMLUploadReceipt(const ProjectXMLUploadReceipt &receipt);
// Missing "schema_version" is 1, missing "sha256" is empty; digests are lower-cased. Nothing
// when the document is not an object or lacks either UUID.
std::optional<ProjectXMLUploadReceipt> decodeProjectXMLUploadReceipt(const QByteArray &document);

// "<root>/Tavlin/Projects/<project>/xml-upload-receipt.json" under the private-file rules, the
// root being the anchor. Calls are serialised; nothing is cached.
class FileProjectXMLUploadReceiptStore final : public ProjectXMLUploadReceiptStore
{
public:
    static constexpr QLatin1StringView fileName{"xml-upload-receipt.json"};
    static constexpr qsizetype largestDocument = 4096;

    explicit FileProjectXMLUploadReceiptStore(const QString &applicationSupportRoot);

    // The store at the platform's Application Support root (the parent of
    // applicationSupportFolder()); persistenceFailed when there is none.
    static Result<std::unique_ptr<FileProjectXMLUploadReceiptStore>> make();

    const QString &applicationSupportRoot() const { return m_applicationSupportRoot; }
    QString receiptFilePath(QUuid projectID) const;

    Result<std::optional<ProjectXMLUploadReceipt>> receipt(QUuid projectID) override;
    Result<void> checkWritable(QUuid projectID) override;
    Result<void> save(const ProjectXMLUploadReceipt &receipt) override;

private:
    std::mutex m_lock;
    QString m_applicationSupportRoot;
};

// Receipts in memory, for tests.
class VolatileProjectXMLUploadReceiptStore final : public ProjectXMLUploadReceiptStore
{
public:
    Result<std::optional<ProjectXMLUploadReceipt>> receipt(QUuid projectID) override;
    Result<void> checkWritable(QUuid projectID) override;
    Result<void> save(const ProjectXMLUploadReceipt &receipt) override;

private:
    std::mutex m_lock;
    QHash<QUuid, ProjectXMLUploadReceipt> m_receipts;
};

} // namespace tavlin
