/*
 * Takes one offered job from an editor into the open project. The job's file is first copied to
 * storage on a worker thread, then the job is marked accepted in the exchange folder, and only
 * then is the copy handed to the caller's import callback. A successful import ends with a binding
 * between project and request, which a later send looks up. The busy flag is held from the first
 * check to every exit after it.
 */
#include "connectors/ExchangeRules.h"
#include "connectors/LocalConnectorFolderAccess.h"
#include "connectors/LocalConnectorIncoming.h"
#include "connectors/LocalConnectorJobErrorText.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/Sleep.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

namespace tavlin {

namespace {

const QString notAcceptedText =
    QStringLiteral("XML was not accepted by the selected project. Send it again from the editor to retry.");

} // namespace

// An empty `currentProject` counts as no open project and ends the flow silently; an empty
// `importReceivedFile` counts as a rejected import.
QCoro::Task<void> LocalConnectorWorkspace::importIncomingTimeline(
    LocalConnectorRequest request, QUuid projectID, std::function<std::optional<QUuid>()> currentProject,
    std::function<QCoro::Task<bool>(QUrl)> importReceivedFile, std::stop_token stop)
{
    // The user can open another project while the flow waits, so the open project is asked again
    // after each suspension.
    const auto projectIsOpen = [&] { return currentProject && currentProject() == projectID; };

    while (m_refreshInProgress && !stop.stop_requested()) {
        auto pause = sleepFor(std::chrono::milliseconds(10), stop);
        if (!co_await std::move(pause))
            break;
    }
    // No suspension lies between this check and `setBusy(true)`, so another flow on this thread
    // cannot claim the workspace in between.
    if (m_busy || stop.stop_requested() || !projectIsOpen() || m_state.dismissedIncoming.contains(request))
        co_return;
    setBusy(true);

    const auto fail = [this](const QString &text) {
        putMessage(text);
        setBusy(false);
    };

    const LocalConnectorWorkspaceResult<LocalConnectorExchange> found = registeredExchange(request.host);
    if (!found) {
        fail(found.error().description());
        co_return;
    }
    const LocalConnectorExchange exchange = *found;
    // Lives in the coroutine frame until the flow ends, so it spans the worker's copy as well as
    // `markAccepted`.
    const LocalConnectorFolderAccess access(*m_bookmarks, exchange.folder);

    // Read here so that the worker gets plain copies and never touches the workspace's members.
    const QString storage = m_storage;
    const std::int64_t now = m_now();
    auto copying = QtConcurrent::run([exchange, request, storage, now] {
        return acceptIncomingTimeline(exchange, request, storage, now);
    });
    const LocalConnectorJobResult<QString> copied = co_await std::move(copying);
    if (!copied) {
        fail(description(copied.error()));
        co_return;
    }

    // Looks at the live list on each call, since registrations can change during a suspension.
    const auto stillRegistered = [&] {
        return std::any_of(
            m_state.registrations.cbegin(), m_state.registrations.cend(),
            [&](const LocalConnectorRegistration &each) { return each.connection == exchange.connection; });
    };
    // Last exit that leaves the job unmarked and still listed.
    if (!projectIsOpen() || stop.stop_requested() || !stillRegistered()) {
        setBusy(false);
        co_return;
    }
    if (!isCanonicalLowercaseUUID(request.jobID)) {
        fail(description(LocalConnectorError::invalidRequest));
        co_return;
    }
    // From here on the job is taken, whatever the import gives: the panel has to send it again.
    if (const LocalConnectorJobResult<void> marked = exchange.markAccepted(request.jobID); !marked) {
        fail(description(marked.error()));
        co_return;
    }
    // Published before the import starts, so the job is no longer offered while the callback runs.
    m_incoming.removeIf([&](const LocalConnectorRequest &each) { return each.jobID == request.jobID; });
    publishChanges();

    bool imported = false;
    if (importReceivedFile) {
        auto importing = importReceivedFile(QUrl::fromLocalFile(*copied));
        imported = co_await std::move(importing);
    }
    if (!imported || !projectIsOpen() || stop.stop_requested() || !stillRegistered()) {
        fail(notAcceptedText);
        co_return;
    }

    // Keeps one binding per project and host: importing a second Premiere job replaces the first
    // one's binding, while a Resolve binding of the same project stays.
    m_state.bindings.removeIf([&](const LocalConnectorBinding &each) {
        return each.projectID == projectID && each.request.host == request.host;
    });
    m_state.bindings.append(LocalConnectorBinding{projectID, request});
    if (const LocalConnectorWorkspaceResult<void> persisted = persistConnectorState(); !persisted)
        putMessage(persisted.error().description());
    else
        putMessage(std::nullopt);
    setBusy(false);
}

} // namespace tavlin
