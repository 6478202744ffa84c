/*
 * Uploads a project's timeline XML in one coroutine, runUpload, that goes from checks to reuse,
 * reservation, PUT, confirmation and a saved receipt. The coordinator's upload starts it on a copy
 * of the coordinator, whose shared pointers lead to the API, the transport, the receipt store and
 * the gate. The gate's turn is taken before the stored receipt is read and held until the run
 * ends, so two runs sharing a gate cannot both act on the same old receipt. Hashing and most store
 * access run on worker threads, and each failure comes back as a ProjectXMLUploadError.
 */
#include "media/ProjectXMLUpload.h"

#include "api/TextPredicates.h"
#include "api/operations/UploadOperations.h"
#include "core/SHA256Digest.h"
#include "core/TaskLauncher.h"
#include "media/PresignedUploadTransport.h"
#include "media/ProjectXMLUploadOperationGate.h"
#include "media/ProjectXMLUploadReceiptStore.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

using Coordinator = ProjectXMLUploadCoordinator;
using UploadOutcome = Coordinator::Outcome;
using StoreError = ProjectXMLUploadReceiptStoreError;
using RunResult = std::expected<UploadOutcome, ProjectXMLUploadError>;

// Named both in the reservation and in the PUT, so the two always declare the same type.
const QString xmlContentType = QStringLiteral("application/xml");

// Gives the project's turn back from a task of its own when the run ends, however it ends.
class TurnReturn
{
public:
    // Does not acquire anything: build it only once acquire has completed, or its destructor gives
    // back a turn that another run holds.
    TurnReturn(std::shared_ptr<ProjectXMLUploadOperationGate> gate, QUuid projectID)
        : m_gate(std::move(gate)), m_projectID(projectID)
    {
    }
    // A copy would release a second time, and that release could hand the turn on while the next
    // run is still working.
    TurnReturn(const TurnReturn &) = delete;
    TurnReturn &operator=(const TurnReturn &) = delete;
    ~TurnReturn()
    {
        // The task captures its own gate pointer and project ID, because this object is gone by
        // the time it may run.
        startNamedTask(std::nullopt, std::nullopt,
                       [gate = m_gate, projectID = m_projectID](std::stop_token) -> QCoro::Task<void> {
                           gate->release(projectID);
                           co_return;
                       });
    }

private:
    std::shared_ptr<ProjectXMLUploadOperationGate> m_gate;
    QUuid m_projectID;
};

bool isRequestWellFormed(const Coordinator::Request &request)
{
    if (request.data.isEmpty() || !isAcceptableProjectXMLFilename(request.filename) ||
        request.token.isEmpty())
        return false;
    // A verified run needs the input digest up front, since it is compared with the stored receipt
    // and later written into the new one.
    if (request.requiresVerifiedReceipt)
        return request.inputSHA256 && isHexDigest(*request.inputSHA256);
    return true;
}

// Only the one word, in this letter case, confirms a stored timeline.
bool isCompletedStatus(const QString &status)
{
    return status == u"completed";
}

// Decides whether the service's answer may become a receipt; a refusal ends the run as
// invalidResponse.
bool isAcceptableConfirmation(const ProjectFileUploadConfirmation &confirmation,
                              const ProjectFileUploadReservation &reservation, QUuid projectID,
                              bool requiresVerifiedReceipt)
{
    if (confirmation.projectID != projectID)
        return false;
    // A malformed digest is refused even when no verified receipt was asked for; a missing one is
    // judged by the last check.
    if (confirmation.storageSha256 && !isHexDigest(*confirmation.storageSha256))
        return false;
    // A deduplicated upload is stored as the file the service already had.
    if (!confirmation.deduplicated && confirmation.fileID != reservation.fileID)
        return false;
    if (!isCompletedStatus(confirmation.status))
        return false;
    return !requiresVerifiedReceipt || confirmation.storageSha256.has_value();
}

// Brings both results of the worker job back in a single hop.
struct ReceiptRead
{
    QString sha256;
    Coordinator::ReceiptResult<std::optional<ProjectXMLUploadReceipt>> stored;
};

// A caller's persistReceipt takes the place of saveAndVerify altogether, so no read-back happens
// here in that case, and its error is passed on unchanged.
std::expected<void, ProjectXMLUploadError> persisted(const Coordinator &coordinator,
                                                     const Coordinator::Request &request,
                                                     const ProjectXMLUploadReceipt &receipt)
{
    if (request.persistReceipt)
        return request.persistReceipt(receipt);
    if (auto saved = coordinator.saveAndVerify(receipt); !saved)
        return std::unexpected(ProjectXMLUploadError(saved.error()));
    return {};
}

// Parameters are taken by value so that the coroutine frame owns them across every suspension.
QCoro::Task<RunResult> runUpload(Coordinator coordinator, Coordinator::Request request, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(ProjectXMLUploadError(cancelled));
    if (!isRequestWellFormed(request))
        co_return std::unexpected(ProjectXMLUploadError(APIError::validation));
    // A default-constructed coordinator ends here, before any collaborator is dereferenced.
    if (!coordinator.api() || !coordinator.presignedTransport() || !coordinator.receiptStore() ||
        !coordinator.operationGate())
        co_return std::unexpected(ProjectXMLUploadError(StoreError::persistenceFailed));

    const QUuid projectID = request.projectID;
    co_await coordinator.operationGate()->acquire(projectID);
    const TurnReturn turn(coordinator.operationGate(), projectID);
    // Waiting for the turn is not interrupted by a stop, so one requested meanwhile is noticed
    // only now. The return also destroys the guard, which passes the turn on.
    if (stop.stop_requested())
        co_return std::unexpected(ProjectXMLUploadError(cancelled));

    // The job captures the store pointer and the byte array by value, so it does not depend on
    // this frame while it runs.
    auto reading = QtConcurrent::run([store = coordinator.receiptStore(), data = request.data, projectID] {
        SHA256Digest digest;
        updateDigest(digest, data);
        return ReceiptRead{sha256HexString(digest.finish()), store->receipt(projectID)};
    });
    ReceiptRead read = co_await reading;
    std::optional<ProjectXMLUploadReceipt> stored;
    // A receipt that is present but invalid counts as none, so a new upload can replace it. A
    // store that cannot be read ends the run instead.
    if (read.stored) {
        stored = std::move(*read.stored);
    } else if (read.stored.error() == StoreError::invalidData) {
        qCInfo(lcApp) << "project XML upload receipt data is invalid";
    } else {
        co_return std::unexpected(ProjectXMLUploadError(StoreError::persistenceFailed));
    }

    // Plain reuse rests on the digest of the bytes alone. A schema 2 receipt does not qualify here
    // even when its sha256 matches.
    if (stored && !request.requiresVerifiedReceipt && stored->schemaVersion == 1 &&
        stored->sha256 == read.sha256)
        co_return UploadOutcome::reused({stored->projectID, stored->fileID});
    // Verified reuse compares the input digest, the file ID and the storage digest with what the
    // caller currently knows. If the caller gives no current file ID or storage digest, the run
    // uploads. Request digests are lowered first because runUpload writes them into receipts in
    // lower case.
    if (stored && request.requiresVerifiedReceipt && request.currentFileID && request.currentStorageSHA256 &&
        stored->schemaVersion == 2 && stored->projectID == projectID &&
        stored->fileID == *request.currentFileID && stored->inputSHA256 == request.inputSHA256->toLower() &&
        stored->serverStorageSHA256 == request.currentStorageSHA256->toLower() && stored->isValid()) {
        // The run has suspended since the caller built the request, so the caller may veto the
        // reuse; a veto is reported as a cancellation.
        if (request.isStillCurrent && !request.isStillCurrent())
            co_return std::unexpected(ProjectXMLUploadError(cancelled));
        co_return UploadOutcome::reused({projectID, stored->fileID});
    }

    // Probing before any request to the service means that a store which cannot take the receipt
    // fails the run before bytes are sent.
    auto probing = QtConcurrent::run(
        [store = coordinator.receiptStore(), projectID] { return store->checkWritable(projectID); });
    if (!(co_await probing))
        co_return std::unexpected(ProjectXMLUploadError(StoreError::persistenceFailed));

    ProjectFileUploadReservation reservation;
    // All three must match, since a digest alone would also fit the same bytes sent under another
    // name. On any mismatch the pending entry is ignored and the run reserves anew.
    const std::optional<ProjectXMLPendingConfirmation> &pending = request.pendingConfirmation;
    if (pending && pending->projectID == projectID && pending->filename == request.filename &&
        pending->sha256 == read.sha256) {
        // The service holds these bytes already: only their confirmation is left.
        reservation.fileID = pending->fileID;
    } else {
        auto reserved = co_await coordinator.api()->initiateFileUpload(
            projectID, request.filename, xmlContentType, request.data.size(), request.token, stop);
        if (!reserved)
            co_return std::unexpected(ProjectXMLUploadError(std::move(reserved.error())));
        reservation = std::move(*reserved);
        // Checked before the PUT, so the XML is not sent to a malformed address.
        if (!isValidPresignedURL(reservation.uploadURL))
            co_return std::unexpected(ProjectXMLUploadError(APIError::invalidResponse));
        if (stop.stop_requested())
            co_return std::unexpected(ProjectXMLUploadError(cancelled));

        PresignedUploadBody body = PresignedUploadBody::bytes(request.data);
        auto sent = co_await coordinator.presignedTransport()->upload(std::move(body), reservation.uploadURL,
                                                                      xmlContentType, stop);
        if (!sent)
            co_return std::unexpected(ProjectXMLUploadError(std::move(sent.error())));
        if (stop.stop_requested())
            co_return std::unexpected(ProjectXMLUploadError(cancelled));
    }

    const std::shared_ptr<ProjectFileUploadAPI> api = coordinator.api();
    // The lambda captures by reference, which holds because the frame stays suspended here until
    // the retries end. Each attempt confirms the same file ID, so a retry never sends the bytes
    // again.
    auto confirmed = co_await confirmWithRetries<ProjectFileUploadConfirmation>(
        coordinator.confirmationRetry(),
        [&] { return api->confirmFileUpload(projectID, reservation.fileID, request.token, stop); }, stop);
    if (!confirmed) {
        ProjectXMLUploadError error(std::move(confirmed.error()));
        // Only errors of the kind the retry policy repeats leave a pending confirmation. After a
        // cancellation or any other error, this run offers nothing to resume from.
        if (!error.isCancelled() && isRetriedConfirmationError(*error.callError()))
            error.pendingConfirmation =
                ProjectXMLPendingConfirmation{projectID, reservation.fileID, request.filename, read.sha256};
        co_return std::unexpected(std::move(error));
    }
    if (!isAcceptableConfirmation(*confirmed, reservation, projectID, request.requiresVerifiedReceipt))
        co_return std::unexpected(ProjectXMLUploadError(APIError::invalidResponse));
    // Stopping here leaves no receipt although the service has confirmed the file.
    if (stop.stop_requested())
        co_return std::unexpected(ProjectXMLUploadError(cancelled));

    ProjectXMLUploadReceipt receipt;
    receipt.projectID = projectID;
    // Taken from the confirmation, not the reservation: for a deduplicated upload the two IDs can
    // differ.
    receipt.fileID = confirmed->fileID;
    receipt.sha256 = read.sha256;
    // Both optionals are known to be set: isRequestWellFormed required the input digest and
    // isAcceptableConfirmation the storage digest.
    if (request.requiresVerifiedReceipt) {
        receipt.schemaVersion = 2;
        receipt.inputSHA256 = request.inputSHA256->toLower();
        receipt.serverStorageSHA256 = confirmed->storageSha256->toLower();
    } else {
        receipt.schemaVersion = 1;
    }
    // A failure here fails the whole run even though the file is confirmed, because without a
    // receipt a later run could not prove it.
    if (auto saved = persisted(coordinator, request, receipt); !saved)
        co_return std::unexpected(std::move(saved.error()));
    co_return UploadOutcome::uploaded({projectID, confirmed->fileID});
}

} // namespace

// A receipt store error is never a cancellation, so it falls through to false.
bool ProjectXMLUploadError::isCancelled() const
{
    if (const APICallError *call = callError())
        return call->isCancelled();
    if (const PresignedTransferError *transfer = transferError())
        return transfer->isCancelled();
    return false;
}

// Null also when the receipt store failed, so callers must test the pointer.
const APIError *ProjectXMLUploadError::apiError() const
{
    if (const APICallError *call = callError())
        return call->apiError();
    if (const PresignedTransferError *transfer = transferError())
        return transfer->apiError();
    return nullptr;
}

ProjectXMLUploadCoordinator::ProjectXMLUploadCoordinator(
    std::shared_ptr<ProjectFileUploadAPI> api,
    std::shared_ptr<PresignedProjectFileTransport> presignedTransport,
    std::shared_ptr<ProjectXMLUploadReceiptStore> receiptStore,
    std::shared_ptr<ProjectXMLUploadOperationGate> operationGate, ConfirmationRetryPolicy confirmationRetry)
    : m_api(std::move(api)), m_presignedTransport(std::move(presignedTransport)),
      m_receiptStore(std::move(receiptStore)), m_operationGate(std::move(operationGate)),
      m_confirmationRetry(std::move(confirmationRetry))
{
}

QCoro::Task<std::expected<UploadOutcome, ProjectXMLUploadError>>
ProjectXMLUploadCoordinator::upload(Request request, std::stop_token stop) const
{
    // The run holds its own copy, so the caller may let go of this coordinator.
    return runUpload(*this, std::move(request), std::move(stop));
}

// Having no store reads as having no receipt, while saveAndVerify treats it as a failure. The
// project and validity checks are made here too, so they hold whichever store is plugged in.
Coordinator::ReceiptResult<std::optional<ProjectXMLUploadReceipt>>
ProjectXMLUploadCoordinator::storedReceipt(QUuid projectID) const
{
    if (!m_receiptStore)
        return std::optional<ProjectXMLUploadReceipt>();
    auto stored = m_receiptStore->receipt(projectID);
    if (!stored)
        return std::unexpected(stored.error());
    if (*stored && ((*stored)->projectID != projectID || !(*stored)->isValid()))
        return std::unexpected(StoreError::invalidData);
    return stored;
}

Coordinator::ReceiptResult<void>
ProjectXMLUploadCoordinator::saveAndVerify(const ProjectXMLUploadReceipt &receipt) const
{
    if (!m_receiptStore)
        return std::unexpected(StoreError::persistenceFailed);
    if (auto saved = m_receiptStore->save(receipt); !saved)
        return saved;
    auto readBack = m_receiptStore->receipt(receipt.projectID);
    if (!readBack)
        return std::unexpected(readBack.error());
    // Compares every field, so a receipt must survive its round trip exactly. The file store
    // lowers digests when reading, so an upper-case digest would fail here after a successful
    // save.
    if (*readBack != receipt)
        return std::unexpected(StoreError::persistenceFailed);
    return {};
}

bool isAcceptableProjectXMLFilename(const QString &filename)
{
    // Splitting on both separators and comparing the last piece with the whole name refuses any
    // path: "a\b.xml" gives the last piece "b.xml", which differs, while "Cut.FCPXML" is a single
    // piece and passes. An empty name gives no pieces.
    QString normalized = filename;
    normalized.replace(u'\\', u'/');
    const QStringList pieces = normalized.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.last() != filename)
        return false;
    const QString extension = QFileInfo(filename).suffix().toLower();
    return extension == u"xml" || extension == u"fcpxml";
}

} // namespace tavlin
