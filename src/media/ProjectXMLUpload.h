#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "core/Cancellation.h"
#include "media/ConfirmationRetry.h"
#include "media/PresignedTransferError.h"
#include "media/ProjectXMLUploadReceiptStoreError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// The stored record of a project XML upload.
struct ProjectXMLUploadReceipt
{
    std::int64_t schemaVersion = 2;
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

enum class ProjectXMLUploadFailure {
    preparationUnavailable,
    authenticationRequired,
    receiptPersistenceFailed,
    uploadFailed
};

// Progress of uploading the project XML.
struct ProjectXMLUploadState
{
    enum class Kind { idle, uploading, completed, failed };
    Kind kind = Kind::idle;
    ProjectXMLFileIdentity completed;  // completed only
    ProjectXMLUploadFailure failure{}; // failed only

    static ProjectXMLUploadState idle() { return {}; }
    static ProjectXMLUploadState uploading() { return {Kind::uploading, {}, {}}; }
    static ProjectXMLUploadState completedWith(ProjectXMLFileIdentity identity)
    {
        return {Kind::completed, identity, {}};
    }
    static ProjectXMLUploadState failedWith(ProjectXMLUploadFailure failure)
    {
        return {Kind::failed, {}, failure};
    }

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
    ProjectXMLReplacementRequest request; // every case but none
    ProjectXMLFileIdentity replacement;   // replaced only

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

class ProjectFileUploadAPI;
class PresignedProjectFileTransport;
class ProjectXMLUploadReceiptStore;
class ProjectXMLUploadOperationGate;

// An upload whose bytes the service stored but whose confirmation it could not answer. A later run
// of the same bytes for the same project confirms this file instead of reserving and sending again.
struct ProjectXMLPendingConfirmation
{
    QUuid projectID;
    QUuid fileID;
    QString filename;
    QString sha256; // of the uploaded bytes, as the receipt writes it

    friend bool operator==(const ProjectXMLPendingConfirmation &,
                           const ProjectXMLPendingConfirmation &) = default;
};

// Why a project XML upload run failed: a cloud call's error (a cancellation included), the
// presigned PUT's error as the transport gave it, or the receipt store's.
struct ProjectXMLUploadError
{
    std::variant<APICallError, PresignedTransferError, ProjectXMLUploadReceiptStoreError> value;
    // Set when the bytes are stored and only their confirmation failed, in a way a later one may mend.
    std::optional<ProjectXMLPendingConfirmation> pendingConfirmation = {};

    ProjectXMLUploadError(APICallError error) : value(std::move(error)) {}
    ProjectXMLUploadError(APIError error) : value(APICallError(error)) {}
    ProjectXMLUploadError(Cancelled) : value(APICallError(cancelled)) {}
    ProjectXMLUploadError(PresignedTransferError error) : value(std::move(error)) {}
    ProjectXMLUploadError(ProjectXMLUploadReceiptStoreError error) : value(error) {}

    bool isCancelled() const;
    // The API error of a cloud call or of the PUT, if that is what failed.
    const APIError *apiError() const;
    const APICallError *callError() const { return std::get_if<APICallError>(&value); }
    const PresignedTransferError *transferError() const
    {
        return std::get_if<PresignedTransferError>(&value);
    }
    const ProjectXMLUploadReceiptStoreError *receiptStoreError() const
    {
        return std::get_if<ProjectXMLUploadReceiptStoreError>(&value);
    }

    friend bool operator==(const ProjectXMLUploadError &, const ProjectXMLUploadError &) = default;
};

// Carries a project's sanitised XML to the service as its XML file and keeps the receipt that
// proves it. Copies share their collaborators. One built without them has no receipt store:
// it knows no receipt and cannot upload.
class ProjectXMLUploadCoordinator
{
public:
    template<class T> using ReceiptResult = std::expected<T, ProjectXMLUploadReceiptStoreError>;

    struct Outcome
    {
        enum class Kind { reused, uploaded };
        Kind kind = Kind::uploaded;
        ProjectXMLFileIdentity identity;

        static Outcome reused(ProjectXMLFileIdentity identity) { return {Kind::reused, identity}; }
        static Outcome uploaded(ProjectXMLFileIdentity identity) { return {Kind::uploaded, identity}; }

        bool operator==(const Outcome &) const = default;
    };

    // Called on the main thread with the confirmed upload's receipt; persists it.
    using PersistReceipt = std::function<std::expected<void, ProjectXMLUploadError>(ProjectXMLUploadReceipt)>;
    // Called on the main thread before a verified receipt is reused.
    using IsStillCurrent = std::function<bool()>;

    // The arguments of one run.
    struct Request
    {
        QByteArray data;
        QString filename;
        QUuid projectID;
        QString token;
        std::optional<QString> inputSHA256;
        std::optional<QUuid> currentFileID;
        std::optional<QString> currentStorageSHA256;
        // true: input and storage digests are bound into a schema-2 receipt
        bool requiresVerifiedReceipt = false;
        PersistReceipt persistReceipt; // empty: saveAndVerify
        IsStillCurrent isStillCurrent; // empty: not consulted
        // What an earlier run left unconfirmed; used only for the same project, file name and bytes.
        std::optional<ProjectXMLPendingConfirmation> pendingConfirmation = {};
    };

    ProjectXMLUploadCoordinator() = default;
    ProjectXMLUploadCoordinator(std::shared_ptr<ProjectFileUploadAPI> api,
                                std::shared_ptr<PresignedProjectFileTransport> presignedTransport,
                                std::shared_ptr<ProjectXMLUploadReceiptStore> receiptStore,
                                std::shared_ptr<ProjectXMLUploadOperationGate> operationGate,
                                ConfirmationRetryPolicy confirmationRetry = {});
    virtual ~ProjectXMLUploadCoordinator() = default;

    // Reuses the receipt when it proves the same XML is already the project's, else reserves,
    // PUTs, confirms and records a new receipt; with a pending confirmation of the same bytes it
    // only confirms. A confirmation the service could not answer is sent again as the retry policy
    // says. Runs of one project go one at a time.
    virtual QCoro::Task<std::expected<Outcome, ProjectXMLUploadError>> upload(Request request,
                                                                              std::stop_token stop) const;

    // The project's stored receipt; one of another project or not valid is invalidData.
    virtual ReceiptResult<std::optional<ProjectXMLUploadReceipt>> storedReceipt(QUuid projectID) const;

    // Saves the receipt and requires it to read back equal.
    virtual ReceiptResult<void> saveAndVerify(const ProjectXMLUploadReceipt &receipt) const;

    const std::shared_ptr<ProjectFileUploadAPI> &api() const { return m_api; }
    const std::shared_ptr<PresignedProjectFileTransport> &presignedTransport() const
    {
        return m_presignedTransport;
    }
    const std::shared_ptr<ProjectXMLUploadReceiptStore> &receiptStore() const { return m_receiptStore; }
    const std::shared_ptr<ProjectXMLUploadOperationGate> &operationGate() const { return m_operationGate; }
    const ConfirmationRetryPolicy &confirmationRetry() const { return m_confirmationRetry; }

private:
    std::shared_ptr<ProjectFileUploadAPI> m_api;
    std::shared_ptr<PresignedProjectFileTransport> m_presignedTransport;
    std::shared_ptr<ProjectXMLUploadReceiptStore> m_receiptStore;
    std::shared_ptr<ProjectXMLUploadOperationGate> m_operationGate;
    ConfirmationRetryPolicy m_confirmationRetry;
};

// A bare file name (no "/" or "\\") whose extension, in any letter case, is "xml" or "fcpxml".
bool isAcceptableProjectXMLFilename(const QString &filename);

} // namespace tavlin
