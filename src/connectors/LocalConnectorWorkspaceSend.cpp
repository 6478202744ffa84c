/*
 * Sends a finished timeline back to the editor whose job the project was imported from. The
 * binding made at import names that source job, and earlier answers to it are checked so that the
 * same bytes are not delivered twice. A new answer goes out in two stages: the job is written on a
 * worker thread, recorded in `sent` and persisted, and only then is its request written. The
 * checks made before the worker's suspension are repeated after it where their result may have
 * changed.
 */
#include "connectors/ExchangeDigest.h"
#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorFolderAccess.h"
#include "connectors/LocalConnectorJobErrorText.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/Sleep.h"

#include <QCoro/QCoroFuture>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <optional>

namespace tavlin {

namespace {

const QString alreadyImportedText =
    QStringLiteral("This timeline is already imported. Find it in the original editor project.");
const QString pendingText = QStringLiteral(
    "This timeline already has a pending delivery. Check its result in the editor before sending again.");
const QString expiredText = QStringLiteral("Delivery expired without import confirmation. Check the editor "
                                           "first; if needed, save the XML and import it manually.");
const QString finalCutReadyText =
    QStringLiteral("Timeline ready. Drag it from the Tavlin panel into Final Cut.");
const QString sentText =
    QStringLiteral("Timeline sent. Keep the Tavlin panel open in your editor to receive it automatically.");

// The switch names each target without a default; the last return is reached only by a value
// outside those three.
LocalConnectorHost answerHost(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return LocalConnectorHost::finalCut;
    case TimelineDeliveryTarget::premiere:
        return LocalConnectorHost::premiere;
    case TimelineDeliveryTarget::resolve:
        return LocalConnectorHost::resolve;
    }
    return LocalConnectorHost::premiere;
}

} // namespace

QCoro::Task<void> LocalConnectorWorkspace::sendTimelineToEditor(
    FCPXMLDeliveryPayload payload, AudioWorkspaceExportOperationIdentity operation, QString sourceDigest,
    std::function<bool()> isCurrent, std::stop_token stop)
{
    // Without a callback the export counts as current for the whole send.
    const auto stillCurrent = [&isCurrent] { return !isCurrent || isCurrent(); };

    while (m_refreshInProgress && !stop.stop_requested()) {
        auto pause = sleepFor(std::chrono::milliseconds(10), stop);
        if (!co_await std::move(pause))
            break;
    }
    // Leaves without a message, because nothing has been claimed yet. From `setBusy(true)` on,
    // every exit has to clear the flag.
    if (m_busy || stop.stop_requested() || !stillCurrent())
        co_return;
    setBusy(true);

    const auto fail = [this](const QString &text) {
        putMessage(text);
        setBusy(false);
    };

    const LocalConnectorHost host = answerHost(payload.target());
    const bool finalCut = host == LocalConnectorHost::finalCut;

    // Project and host alone are not enough: the bound job must also carry the payload digest this
    // export started from. If the project has since been bound to a job with other bytes, the send
    // ends with `noBinding`.
    const auto binding = std::find_if(
        m_state.bindings.cbegin(), m_state.bindings.cend(), [&](const LocalConnectorBinding &each) {
            return each.projectID == operation.projectID && each.request.host == host &&
                   each.request.payloadSHA256 == sourceDigest;
        });
    if (binding == m_state.bindings.cend()) {
        fail(description(LocalConnectorError::noBinding));
        co_return;
    }
    // Copied, because the iterator would not survive a change to the bindings during the later
    // suspension.
    const LocalConnectorRequest source = binding->request;

    const LocalConnectorWorkspaceResult<LocalConnectorExchange> found = registeredExchange(host);
    if (!found) {
        fail(found.error().description());
        co_return;
    }
    const LocalConnectorExchange exchange = *found;
    // The host may now be registered under another instance than the one that sent the source job;
    // an answer there would refer to a job of a different connection.
    if (exchange.connection.instanceID != source.instanceID) {
        fail(description(LocalConnectorError::noBinding));
        co_return;
    }

    const LocalConnectorFolderAccess access(*m_bookmarks, exchange.folder);
    const QByteArray data = payload.data();
    // Digest of the outgoing bytes, used to recognise repeated answers; `sourceDigest` concerns
    // the bytes that were received.
    const QString digest = exchangeDigestText(data);

    // The newest earlier answer to the same source job with the same bytes that is not known to
    // have failed; none when every such answer failed or there is none.
    std::optional<LocalConnectorRequest> open;
    const QList<LocalConnectorRequest> sent = m_state.sent; // observers run inside the walk
    // Answers are appended, so walking backwards meets the newest first. Example: with A (no
    // receipt) followed by B (failed), B is skipped and A becomes `open`, which blocks the send.
    for (auto each = sent.crbegin(); each != sent.crend(); ++each) {
        if (each->instanceID != exchange.connection.instanceID || each->host != host ||
            each->sourceJobID != std::optional<QString>(source.jobID) || each->payloadSHA256 != digest)
            continue;
        // Such an ID is not used to look up a receipt, so the answer's result stays unknown and it
        // counts as open.
        if (!isCanonicalLowercaseUUID(each->jobID)) {
            open = *each;
            break;
        }
        const LocalConnectorJobResult<LocalConnectorReceipt> receipt =
            exchange.readReceipt(each->jobID, *each);
        // A receipt that cannot be read proves no failure, so the answer still blocks a new one.
        if (!receipt) {
            open = *each;
            break;
        }
        m_receiptStates.insert(each->jobID, receipt->state);
        publishChanges();
        if (receipt->state == ExchangeLayout::imported) {
            fail(alreadyImportedText);
            co_return;
        }
        // Only a confirmed failure lets the walk go on to older answers.
        if (receipt->state == ExchangeLayout::failed)
            continue;
        open = *each;
        break;
    }
    // Expiry changes the text but does not permit a new send. An answer whose `expiresAt` equals
    // the current time already counts as expired.
    if (open) {
        // Nothing is written while an earlier answer may still be imported.
        if (open->expiresAt > m_now())
            fail(finalCut ? finalCutReadyText : pendingText);
        else
            fail(expiredText);
        co_return;
    }

    LocalConnectorRequest request;
    request.protocolVersion = ExchangeLayout::protocolVersion;
    request.instanceID = exchange.connection.instanceID;
    // Gives the lowercase form without braces, since receipts are read only for IDs that pass
    // `isCanonicalLowercaseUUID`.
    request.jobID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    request.host = host;
    request.operation = ExchangeLayout::importNewTimeline.toString();
    request.createdAt = m_now();
    // Derived from the stored `createdAt` rather than a second clock reading, so the lifetime is
    // exact.
    request.expiresAt = request.createdAt + ExchangeLimits::jobLifetimeSeconds;
    request.hostProjectID = source.hostProjectID;
    request.hostSequenceID = source.hostSequenceID;
    // Carried over from the source job; this is not the `sourceDigest` parameter, which was
    // matched against that job's `payloadSHA256`.
    request.sourceDigest = source.sourceDigest;
    request.payloadFile =
        (finalCut ? ExchangeLayout::fcpxmlPayloadFile : ExchangeLayout::xmlPayloadFile).toString();
    request.payloadSHA256 = digest;
    // Links the answer to its source: the walk above matches on it, and the refresh cycle shields
    // that source job from maintenance until the answer expires.
    request.sourceJobID = source.jobID;

    // The worker owns copies of everything it uses, including the creation time.
    auto writing = QtConcurrent::run(
        [exchange, request, data] { return exchange.writeOutgoingJob(request, data, request.createdAt); });
    const LocalConnectorJobResult<void> written = co_await std::move(writing);
    if (!written) {
        fail(description(written.error()));
        co_return;
    }

    // An export that moved on, or a cancelled send, leaves the written folder unrecorded; job
    // maintenance decides about it.
    if (!stillCurrent() || stop.stop_requested()) {
        setBusy(false);
        co_return;
    }
    // The folder may have been disconnected or replaced during the write; the answer is then not
    // recorded and its request is not written.
    const bool registered = std::any_of(
        m_state.registrations.cbegin(), m_state.registrations.cend(),
        [&](const LocalConnectorRegistration &each) { return each.connection == exchange.connection; });
    if (!registered) {
        setBusy(false);
        co_return;
    }

    // Recorded and persisted before the request is written, so that a request the editor can pick
    // up is already known to later sends.
    m_state.sent.append(request);
    publishChanges();
    if (const LocalConnectorWorkspaceResult<void> persisted = persistConnectorState(); !persisted) {
        // Takes back just this answer; otherwise the next attempt would find it in the walk and be
        // refused, although its request was never written.
        m_state.sent.removeIf([&](const LocalConnectorRequest &each) { return each.jobID == request.jobID; });
        fail(persisted.error().description());
        co_return;
    }

    if (const LocalConnectorJobResult<void> published = exchange.writeOutgoingRequest(request, m_now());
        !published) {
        // The answer stays in `sent` with an unknown state, so a later send of the same bytes
        // still finds it.
        m_receiptStates.insert(request.jobID, ExchangeLayout::unknown.toString());
        fail(description(published.error()));
        co_return;
    }

    putMessage(finalCut ? finalCutReadyText : sentText);
    setBusy(false);
}

} // namespace tavlin
