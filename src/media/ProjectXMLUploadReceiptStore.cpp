/*
 * Keeps one upload receipt per project, either as a small JSON file in the project's private
 * folder or in memory. Saving validates, encodes and writes atomically; reading decodes and then
 * checks the project and validity again, so a damaged or misplaced file is reported as invalidData
 * and not returned. A missing receipt is an empty optional, not an error. Each store guards its
 * data with its own lock.
 */
#include "media/ProjectXMLUploadReceiptStore.h"

#include "api/RecordCoding.h"
#include "api/TextPredicates.h"
#include "media/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <unistd.h>

#include <cmath>

namespace tavlin {

namespace {

using ReceiptStoreError = ProjectXMLUploadReceiptStoreError;
template<class T> using ReceiptResult = ProjectXMLUploadReceiptStore::Result<T>;

// These names are the file format. With a changed project_id key existing files would no longer
// decode, and with a changed schema_version key they would be read as schema 1.
const QString schemaVersionKey = QStringLiteral("schema_version");
const QString projectIDKey = QStringLiteral("project_id");
const QString fileIDKey = QStringLiteral("file_id");
const QString sha256Key = QStringLiteral("sha256");
const QString inputSHA256Key = QStringLiteral("input_sha256");
const QString serverStorageSHA256Key = QStringLiteral("server_storage_sha256");

std::optional<QUuid> uuidAt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return coding::uuidFromText(value.toString());
}

// Absent and null are both no digest; any other kind of value fails the decoding.
bool digestAt(const QJsonObject &object, const QString &key, std::optional<QString> &digest)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    digest = value.toString().toLower();
    return true;
}

} // namespace

// Schema 1 ignores the two optional digests, whatever they hold.
bool ProjectXMLUploadReceipt::isValid() const
{
    if (!isHexDigest(sha256))
        return false;
    if (schemaVersion == 1)
        return true;
    return schemaVersion == 2 && inputSHA256 && isHexDigest(*inputSHA256) && serverStorageSHA256 &&
           isHexDigest(*serverStorageSHA256);
}

// Does not validate; save does that first.
QByteArray encodeProjectXMLUploadReceipt(const ProjectXMLUploadReceipt &receipt)
{
    QJsonObject object;
    object.insert(schemaVersionKey, static_cast<qint64>(receipt.schemaVersion));
    object.insert(projectIDKey, coding::uuidText(receipt.projectID));
    object.insert(fileIDKey, coding::uuidText(receipt.fileID));
    object.insert(sha256Key, receipt.sha256);
    // Schema 1 drops both extra digests, so a schema 1 receipt that carries them does not read
    // back equal.
    if (receipt.schemaVersion >= 2) {
        if (receipt.inputSHA256)
            object.insert(inputSHA256Key, *receipt.inputSHA256);
        if (receipt.serverStorageSHA256)
            object.insert(serverStorageSHA256Key, *receipt.serverStorageSHA256);
    }
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Checks only the shape of the document. Whether the digests and schema make a usable receipt is
// left to isValid.
std::optional<ProjectXMLUploadReceipt> decodeProjectXMLUploadReceipt(const QByteArray &document)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();

    ProjectXMLUploadReceipt receipt;
    const QJsonValue version = object.value(schemaVersionKey);
    // A document without a version is taken as schema 1, which needs no further digests.
    if (version.isUndefined() || version.isNull()) {
        receipt.schemaVersion = 1;
    } else {
        // JSON numbers arrive as doubles: 2.0 becomes 2, while 2.5 truncates to 2, differs and is
        // refused. The 1e15 limit lies below 2^53, so the cast to an integer is exact.
        const double number = version.toDouble(std::nan(""));
        if (!version.isDouble() || std::trunc(number) != number || std::abs(number) > 1e15)
            return std::nullopt;
        receipt.schemaVersion = static_cast<std::int64_t>(number);
    }

    const std::optional<QUuid> projectID = uuidAt(object, projectIDKey);
    const std::optional<QUuid> fileID = uuidAt(object, fileIDKey);
    if (!projectID || !fileID)
        return std::nullopt;
    receipt.projectID = *projectID;
    receipt.fileID = *fileID;

    std::optional<QString> sha256;
    if (!digestAt(object, sha256Key, sha256) || !digestAt(object, inputSHA256Key, receipt.inputSHA256) ||
        !digestAt(object, serverStorageSHA256Key, receipt.serverStorageSHA256))
        return std::nullopt;
    // A missing sha256 does not fail the decoding; it becomes an empty string for isValid to
    // judge.
    receipt.sha256 = sha256.value_or(QString());
    return receipt;
}

// Made absolute once, so a later change of working directory does not move the store.
FileProjectXMLUploadReceiptStore::FileProjectXMLUploadReceiptStore(const QString &applicationSupportRoot)
    : m_applicationSupportRoot(QDir::cleanPath(QFileInfo(applicationSupportRoot).absoluteFilePath()))
{
}

ReceiptResult<std::unique_ptr<FileProjectXMLUploadReceiptStore>> FileProjectXMLUploadReceiptStore::make()
{
    const std::optional<QString> applicationSupport = applicationSupportFolder();
    if (!applicationSupport)
        return std::unexpected(ReceiptStoreError::persistenceFailed);
    // Passes the parent folder, because receiptFilePath appends the application's folder name
    // itself.
    return std::make_unique<FileProjectXMLUploadReceiptStore>(QFileInfo(*applicationSupport).path());
}

QString FileProjectXMLUploadReceiptStore::receiptFilePath(QUuid projectID) const
{
    return projectFolderPath(m_applicationSupportRoot + QStringLiteral("/Tavlin"), projectID) + u'/' +
           fileName;
}

ReceiptResult<std::optional<ProjectXMLUploadReceipt>> FileProjectXMLUploadReceiptStore::receipt(QUuid projectID)
{
    std::lock_guard lock(m_lock);
    const auto bytes = readPrivateFile(receiptFilePath(projectID), m_applicationSupportRoot);
    if (!bytes)
        return std::unexpected(ReceiptStoreError::persistenceFailed);
    // The outer result tells whether reading worked, the inner one whether there was a file.
    if (!*bytes)
        return std::optional<ProjectXMLUploadReceipt>();
    if ((*bytes)->size() > largestDocument)
        return std::unexpected(ReceiptStoreError::invalidData);
    std::optional<ProjectXMLUploadReceipt> decoded = decodeProjectXMLUploadReceipt(**bytes);
    // The ID inside must match the one asked for, so a file copied from another project's folder
    // is not accepted.
    if (!decoded || decoded->projectID != projectID || !decoded->isValid())
        return std::unexpected(ReceiptStoreError::invalidData);
    return decoded;
}

// Tries a real write in the folder the receipt will use, creating that folder if needed. The
// random name keeps the probe away from the receipt and from other probes.
ReceiptResult<void> FileProjectXMLUploadReceiptStore::checkWritable(QUuid projectID)
{
    std::lock_guard lock(m_lock);
    const QString folder = QFileInfo(receiptFilePath(projectID)).path();
    const QString probe = folder + QStringLiteral("/.xml-upload-receipt-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() +
                          QStringLiteral(".probe");
    const bool written = ensurePrivateDirectory(folder, m_applicationSupportRoot).has_value() &&
                         writePrivateFileAtomically(QByteArray(1, '\0'), probe, folder).has_value();
    // Runs even after a failed write, so that a partly successful one leaves nothing behind. A
    // probe that cannot be removed also counts as failure.
    const bool removed = ::unlink(QFile::encodeName(probe).constData()) == 0;
    if (!written || !removed)
        return std::unexpected(ReceiptStoreError::persistenceFailed);
    return {};
}

ReceiptResult<void> FileProjectXMLUploadReceiptStore::save(const ProjectXMLUploadReceipt &receipt)
{
    std::lock_guard lock(m_lock);
    if (!receipt.isValid())
        return std::unexpected(ReceiptStoreError::invalidData);
    const QByteArray document = encodeProjectXMLUploadReceipt(receipt);
    // The same limit as in receipt, so no document is saved that would be too large to read back.
    if (document.isEmpty() || document.size() > largestDocument)
        return std::unexpected(ReceiptStoreError::invalidData);
    const QString filePath = receiptFilePath(receipt.projectID);
    const QString folder = QFileInfo(filePath).path();
    // The folder has to exist before the write, and the short-circuit skips the write when it
    // cannot be made.
    if (!ensurePrivateDirectory(folder, m_applicationSupportRoot) ||
        !writePrivateFileAtomically(document, filePath, folder))
        return std::unexpected(ReceiptStoreError::persistenceFailed);
    return {};
}

ReceiptResult<std::optional<ProjectXMLUploadReceipt>> VolatileProjectXMLUploadReceiptStore::receipt(QUuid projectID)
{
    std::lock_guard lock(m_lock);
    const auto found = m_receipts.constFind(projectID);
    if (found == m_receipts.constEnd())
        return std::optional<ProjectXMLUploadReceipt>();
    // Returns a copy, so the caller's receipt stays unaffected by later saves.
    return std::optional(*found);
}

ReceiptResult<void> VolatileProjectXMLUploadReceiptStore::checkWritable(QUuid)
{
    return {};
}

ReceiptResult<void> VolatileProjectXMLUploadReceiptStore::save(const ProjectXMLUploadReceipt &receipt)
{
    if (!receipt.isValid())
        return std::unexpected(ReceiptStoreError::invalidData);
    std::lock_guard lock(m_lock);
    // Replaces any earlier receipt of the same project.
    m_receipts.insert(receipt.projectID, receipt);
    return {};
}

} // namespace tavlin
