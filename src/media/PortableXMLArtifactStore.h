#pragma once

#include "media/PortableXMLArtifact.h"
#include "media/ProjectXMLDownloadError.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <mutex>
#include <optional>
#include <variant>

namespace tavlin {

// A failure the record store passes on as it met it: a file-system call or the decoding of a
// record.
struct PortableXMLStoreFileError
{
    enum class Kind { fileSystem, decoding };

    Kind kind = Kind::fileSystem;
    int errorNumber = 0; // errno of the failed call; 0 for decoding
    QString detail;      // the call's name, or what the decoding refused; never a path

    bool operator==(const PortableXMLStoreFileError &) const = default;
};

using PortableXMLStoreError = std::variant<ProjectXMLDownloadError, PortableXMLStoreFileError>;

// One record per project describing its stored portable XML artifact. Calls block; the
// download session runs them off the main thread.
class PortableXMLArtifactStore
{
public:
    template<class T> using Result = std::expected<T, PortableXMLStoreError>;

    virtual ~PortableXMLArtifactStore() = default;

    virtual Result<std::optional<PortableXMLArtifactRecord>> record(QUuid projectID) const = 0;
    // Replaces any previous record of record.identity.projectID.
    virtual Result<void> save(const PortableXMLArtifactRecord &record) = 0;
    // The file store also removes the artifact file the record names.
    virtual Result<void> removeRecord(QUuid projectID) = 0;
};

// In memory, for previews and tests: applies no rule and never fails.
class VolatilePortableXMLArtifactStore final : public PortableXMLArtifactStore
{
public:
    Result<std::optional<PortableXMLArtifactRecord>> record(QUuid projectID) const override;
    Result<void> save(const PortableXMLArtifactRecord &record) override;
    Result<void> removeRecord(QUuid projectID) override;

private:
    mutable std::mutex m_lock;
    QHash<QUuid, PortableXMLArtifactRecord> m_records;
};

// The records as JSON files in one flat private folder shared by all projects (the folder
// "PortableXML" beside "Projects"). Holds no lock and no state beyond its root.
class FilePortableXMLArtifactStore final : public PortableXMLArtifactStore
{
public:
    explicit FilePortableXMLArtifactStore(QUrl root) : m_root(std::move(root)) {}

    const QUrl &root() const { return m_root; }

    Result<std::optional<PortableXMLArtifactRecord>> record(QUuid projectID) const override;
    Result<void> save(const PortableXMLArtifactRecord &record) override;
    Result<void> removeRecord(QUuid projectID) override;

private:
    QUrl m_root;
};

// The record's own rules: revision, file name, size, digest, dialect and policy.
bool isValidPortableXMLRecord(const PortableXMLArtifactRecord &record);

// The root must be a directory of the current user with mode exactly 0700; never changes it.
std::expected<void, ProjectXMLDownloadError> requirePrivateArtifactRoot(const QString &rootPath);

// Creates the root with its missing parents, then tightens it to 0700.
PortableXMLArtifactStore::Result<void> prepareArtifactRoot(const QString &rootPath);

} // namespace tavlin
