#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// The stored record of a project XML upload.
struct ProjectXMLUploadReceipt
{
    int schemaVersion = 2;
    QUuid projectID;
    QUuid fileID;
    QString sha256;
    std::optional<QString> inputSHA256;
    std::optional<QString> serverStorageSHA256;

    // sha256 a digest; schema 2 also needs both other digests; any other schema is invalid.
    bool isValid() const;

    bool operator==(const ProjectXMLUploadReceipt &) const = default;
};

struct ProjectXMLFileIdentity
{
    QUuid projectID;
    QUuid fileID;

    bool operator==(const ProjectXMLFileIdentity &) const = default;
};

enum class ProjectXMLUploadFailure { preparationUnavailable, authenticationRequired, receiptPersistenceFailed, uploadFailed };

// Progress of uploading the project XML.
struct ProjectXMLUploadState
{
    enum class Kind { idle, uploading, completed, failed };
    Kind kind = Kind::idle;
    ProjectXMLFileIdentity completed;      // completed only
    ProjectXMLUploadFailure failure{};      // failed only

    static ProjectXMLUploadState idle() { return {}; }
    static ProjectXMLUploadState uploading() { return {Kind::uploading, {}, {}}; }
    static ProjectXMLUploadState completedWith(ProjectXMLFileIdentity identity) { return {Kind::completed, identity, {}}; }
    static ProjectXMLUploadState failedWith(ProjectXMLUploadFailure failure) { return {Kind::failed, {}, failure}; }

    friend bool operator==(const ProjectXMLUploadState &a, const ProjectXMLUploadState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::completed)
            return a.completed == b.completed;
        if (a.kind == Kind::failed)
            return a.failure == b.failure;
        return true;
    }
};

struct ProjectXMLReplacementRequest
{
    QUuid projectID;
    QUuid existingFileID;
    QString existingDisplayName;
    QString replacementDisplayName;
    std::uint64_t replacementTimelineGeneration = 0;

    bool operator==(const ProjectXMLReplacementRequest &) const = default;
};

// Replacing the project's cloud XML by a newly chosen timeline.
struct ProjectXMLReplacementState
{
    enum class Kind { none, confirmationRequired, confirmed, replaced };
    Kind kind = Kind::none;
    ProjectXMLReplacementRequest request;   // every case but none
    ProjectXMLFileIdentity replacement;     // replaced only

    bool operator==(const ProjectXMLReplacementState &) const = default;
};

// The sanitised timeline XML ready for upload, with the attachment it was prepared for.
struct PreparedProjectXML
{
    QByteArray data;
    QString filename;
    std::optional<QUuid> projectID;
    std::uint64_t timelineGeneration = 0;
    std::optional<QString> rawInputSHA256;

    bool operator==(const PreparedProjectXML &) const = default;
};

} // namespace tavlin

namespace tavlin {

// Uploads a project's prepared XML; the model only needs to know whether it has one.
class ProjectXMLUploadCoordinator
{
public:
    virtual ~ProjectXMLUploadCoordinator() = default;
};

} // namespace tavlin
