/*
 * Runs the connector panel: it loads the QML view, opens the exchange, lists returned jobs,
 * prepares the chosen one and sends dropped projects. Listing, preparing and sending go through
 * runInBackground, which works on a pool thread and applies the result on the controller's thread
 * unless the epoch has changed. m_busy admits one operation at a time, but a drop or a prepare may
 * queue behind a silent listing in m_afterListing. Appearing connects and starts the polling;
 * disappearing stops it and drops the connection, the jobs and the prepared payload.
 */
#include "extension/TavlinFinalCutViewController.h"

#include "core/Sleep.h"
#include "core/TaskLauncher.h"
#include "extension/FinalCutDropView.h"
#include "extension/FinalCutPresentationLocale.h"
#include "extension/FinalCutReturnDragView.h"
#include "extension/FinalCutSharedContainer.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace tavlin::fcp {

namespace {

Q_LOGGING_CATEGORY(panelLog, "pro.tavlin.Tavlin.finalcut.panel")

const QUrl panelView(QStringLiteral("qrc:/pro/tavlin/FinalCutConnector/FinalCutPanel.qml"));

void registerViewTypes()
{
    // Several controllers may load a view in one process; the types are registered once for all of
    // them.
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterType<FinalCutDropView>("Tavlin.FinalCutConnector", 1, 0, "FinalCutDropView");
        qmlRegisterType<FinalCutReturnDragView>("Tavlin.FinalCutConnector", 1, 0, "FinalCutReturnDragView");
    });
}

} // namespace

// Only the first language counts: "ru-RU" ahead of "en-US" gives Russian, the reverse order
// English, and so does an empty list.
TavlinFinalCutViewController::TavlinFinalCutViewController(QStringList preferredLanguages, QObject *parent)
    : QObject(parent),
      m_ru(!preferredLanguages.isEmpty() && preferredLanguages.first().startsWith(QLatin1StringView("ru"))),
      m_containerProvider(sharedContainerURL), m_operations(FinalCutPanelOperations::live())
{
    m_intro = localizedCopy(FinalCutPanelTexts::intro);
    m_reconnectTitle = localizedCopy(FinalCutPanelTexts::reconnect);
    m_dropCaption = localizedCopy(FinalCutPanelTexts::dropCaption);
    m_returnHeading = localizedCopy(FinalCutPanelTexts::returnHeading);
    m_refreshTitle = localizedCopy(FinalCutPanelTexts::refresh);
    m_prepareTitle = localizedCopy(FinalCutPanelTexts::prepare);
    m_returnCaption = localizedCopy(FinalCutPanelTexts::returnPlaceholder);
    m_note = localizedCopy(FinalCutPanelTexts::note);
    updateControls();
}

TavlinFinalCutViewController::~TavlinFinalCutViewController()
{
    stopPolling();
}

QStringList TavlinFinalCutViewController::systemPreferredLanguages()
{
    return QLocale::system().uiLanguages();
}

// Null when the view does not load; otherwise the caller owns the returned item.
QQuickItem *TavlinFinalCutViewController::loadView(QQmlEngine &engine)
{
    registerViewTypes();
    QQmlComponent component(&engine, panelView);
    // Passed as an initial property, so that bindings evaluated during creation already find the
    // controller.
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
    auto *view = qobject_cast<QQuickItem *>(root);
    if (!view) {
        qCWarning(panelLog) << "the panel view did not load:" << component.errorString();
        // The root may exist without being an item, and would leak here; deleting null does
        // nothing.
        delete root;
        return nullptr;
    }
    if (auto *inbound = view->findChild<FinalCutDropView *>(QStringLiteral("fcp-connector-receive")))
        connectDropTarget(*inbound);
    updateControls();
    return view;
}

void TavlinFinalCutViewController::connectDropTarget(FinalCutDropView &target)
{
    // The view may outlive the controller; a drop is then refused.
    target.onDrop = [self = QPointer(this)](QByteArray bytes) {
        return self && self->receiveDroppedProject(bytes);
    };
}

void TavlinFinalCutViewController::viewDidAppear()
{
    // A running poll marks the panel as shown, so a repeated appearance neither reconnects nor
    // starts a second poll.
    if (m_polling)
        return;
    connectAutomatically();
    startPolling();
}

void TavlinFinalCutViewController::viewDidDisappear()
{
    stopPolling();
    // What the user asked for during a silent listing was taken (a project dropped, a result to
    // prepare): it still runs, as it would had it started already, its result dropped below.
    if (auto waiting = std::exchange(m_afterListing, {}))
        waiting();
    // Work still in flight belongs to the period that just ended; its result is dropped.
    m_operationEpoch = QUuid::createUuid();
    // An operation from the old epoch returns before it clears these flags, so they are cleared
    // here; otherwise the panel would stay busy when it appears again.
    m_busy = false;
    m_silentListing = false;
    // Must come after the waiting operation has started, since that checks m_exchange and copies
    // it for its work.
    m_exchange.reset();
    dropJobs();
    clearPreparedReturn();
    updateControls();
}

// Also records the pair under its English text, which is what lets translated() switch a text
// already on display.
QString TavlinFinalCutViewController::localizedCopy(QStringView english, QStringView russian)
{
    m_translatedCopies.insert(english.toString(), russian.toString());
    return (m_ru ? russian : english).toString();
}

// A text without an entry, such as a job's date, comes back unchanged. Going to English searches
// the values, and the first match wins.
QString TavlinFinalCutViewController::translated(const QString &text) const
{
    if (m_ru)
        return m_translatedCopies.value(text, text);
    for (auto entry = m_translatedCopies.cbegin(); entry != m_translatedCopies.cend(); ++entry) {
        if (entry.value() == text)
            return entry.key();
    }
    return text;
}

void TavlinFinalCutViewController::applyPresentationLocale()
{
    // Without a readable locale the current language stays.
    const auto locale = readPresentationLocale(m_presentationContainer);
    if (!locale)
        return;
    const bool ru = *locale == QLatin1StringView("ru");
    if (ru == m_ru)
        return;
    m_ru = ru;
    // The stored texts are translated in place, so the status still says the same thing after a
    // switch.
    for (QString *text : {&m_intro, &m_reconnectTitle, &m_dropCaption, &m_returnHeading, &m_refreshTitle,
                          &m_prepareTitle, &m_returnCaption, &m_note, &m_status})
        *text = translated(*text);
    for (QString &title : m_jobTitles)
        title = translated(title);
    Q_EMIT textsChanged();
    Q_EMIT menuChanged();
}

void TavlinFinalCutViewController::connectAutomatically()
{
    if (m_busy)
        return;
    // Asked for again at each attempt, so a container that becomes available later is found by the
    // next poll. The locale is applied before opening, so a failure is already shown in the right
    // language.
    m_presentationContainer = m_containerProvider ? m_containerProvider() : std::nullopt;
    applyPresentationLocale();
    auto opened = m_operations.open(m_presentationContainer);
    if (!opened) {
        m_exchange.reset();
        dropJobs();
        clearPreparedReturn();
        showFailure(opened.error(), FinalCutExchangeError::invalidFolder);
        updateControls();
        return;
    }
    m_exchange = std::move(*opened);
    clearPreparedReturn();
    setStatus(FinalCutPanelTexts::connected);
    refresh(false);
}

void TavlinFinalCutViewController::refresh(bool silently)
{
    applyPresentationLocale();
    // A refresh while busy starts nothing, though the locale above has been applied.
    if (!m_exchange || m_busy)
        return;
    m_busy = true;
    if (!silently) {
        setStatus(FinalCutPanelTexts::checkingResults);
        updateControls();
    }
    startListing(silently);
}

// The work runs on another thread and must hold copies of what it needs, never the controller. The
// apply step may touch the controller and must leave m_busy to this method.
template<class Result, class Work, class Apply>
void TavlinFinalCutViewController::runInBackground(Work work, Apply apply)
{
    launchTask("fcp-panel-operation",
               [self = QPointer(this), epoch = m_operationEpoch, work = std::move(work),
                apply = std::move(apply)](std::stop_token) -> QCoro::Task<void> {
                   auto running = QtConcurrent::run(work);
                   const Result result = co_await running;
                   // A result that was ready at once is still applied from the event loop, after
                   // the operation's caller has returned.
                   auto yielding = sleepFor(std::chrono::milliseconds::zero(), std::stop_token());
                   co_await std::move(yielding);
                   // The controller may have been destroyed or the panel hidden during the waits.
                   // The flags stay untouched then, as they may belong to a newer operation.
                   if (!self || self->m_operationEpoch != epoch)
                       co_return;
                   self->m_busy = false;
                   self->m_silentListing = false;
                   // Applied before the waiting operation runs, which therefore sees the outcome
                   // of the listing, including an exchange that a failure has reset.
                   apply(*self, result);
                   if (auto waiting = std::exchange(self->m_afterListing, {}))
                       waiting();
                   // Comes last because the waiting operation may have set m_busy again; the
                   // controls then stay disabled until that one ends.
                   self->updateControls();
               });
}

void TavlinFinalCutViewController::startOrWait(std::function<void()> operation)
{
    if (m_silentListing) {
        m_afterListing = [self = QPointer(this), operation = std::move(operation)] {
            // A listing that failed dropped the connection and shows why.
            if (!self || !self->m_exchange)
                return;
            // The end of the listing cleared the flag, so the operation claims it again before it
            // starts.
            self->m_busy = true;
            operation();
        };
        return;
    }
    operation();
}

void TavlinFinalCutViewController::startListing(bool silently)
{
    // Only a silent listing lets other operations wait, as startOrWait reads this flag.
    m_silentListing = silently;
    using Result = FinalCutResult<QList<FinalCutJob>>;
    // The worker holds its own copies, so a later reset of m_exchange does not reach it.
    runInBackground<Result>([list = m_operations.list, exchange = *m_exchange] { return list(exchange); },
                            [silently](TavlinFinalCutViewController &self, const Result &result) {
                                self.applyListing(result, silently);
                            });
}

void TavlinFinalCutViewController::applyListing(const FinalCutResult<QList<FinalCutJob>> &result,
                                                bool silently)
{
    if (!result) {
        m_exchange.reset();
        dropJobs();
        clearPreparedReturn();
        showFailure(result.error(), FinalCutExchangeError::invalidFile);
        return;
    }
    // An unchanged listing leaves the menu alone, so polling does not disturb it. The other two
    // tests cover an empty listing that equals an empty m_jobs: the "no results" item has yet to
    // be shown on the first listing, and stale items must go after dropJobs().
    if (*result != m_jobs || m_jobTitles.isEmpty() || m_menuOutdated)
        rebuildMenu(*result);
    if (!silently)
        setStatus(FinalCutPanelTexts::listed);
}

void TavlinFinalCutViewController::rebuildMenu(const QList<FinalCutJob> &listed)
{
    // The selection is remembered by job, not by position: when a newer job is listed ahead of the
    // chosen one at index 0, the selection moves to index 1.
    std::optional<QString> remembered;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_jobs.size())
        remembered = m_jobs[m_selectedIndex].jobID;
    m_jobs = listed;
    m_menuOutdated = false;
    m_jobTitles.clear();
    const QLocale locale(m_ru ? QStringLiteral("ru_RU") : QStringLiteral("en_US"));
    for (const FinalCutJob &job : listed)
        m_jobTitles.append(
            locale.toString(QDateTime::fromSecsSinceEpoch(job.createdAt), QLocale::ShortFormat));
    // The menu then has one title and no job, so index 0 is valid for m_jobTitles but not for
    // m_jobs. Code that looks up a job must check the index against m_jobs.
    if (listed.isEmpty())
        m_jobTitles.append(localizedCopy(FinalCutPanelTexts::noResults));
    // A pop-up menu shows its first item until another is chosen.
    m_selectedIndex = 0;
    bool kept = false;
    if (remembered) {
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (listed[i].jobID == *remembered) {
                m_selectedIndex = int(i);
                kept = true;
                break;
            }
        }
    }
    // The prepared payload belongs to the remembered job and must not outlive its place in the
    // menu.
    if (!kept)
        clearPreparedReturn();
    Q_EMIT menuChanged();
}

void TavlinFinalCutViewController::dropJobs()
{
    // The menu keeps its items, disabled, until the next listing replaces them.
    m_jobs.clear();
    // Makes the next successful listing rebuild the menu even when it is empty like m_jobs.
    m_menuOutdated = true;
}

void TavlinFinalCutViewController::selectJob(int index)
{
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        Q_EMIT menuChanged();
    }
    // Another choice always has to be prepared again.
    clearPreparedReturn();
    updateControls();
}

void TavlinFinalCutViewController::prepareReturn()
{
    if (!m_exchange || (m_busy && !canWaitForListing()) || m_selectedIndex < 0 ||
        m_selectedIndex >= m_jobs.size())
        return;
    // Copied now, because a listing still running may rebuild the menu and shift the index before
    // the operation starts.
    const QString jobID = m_jobs[m_selectedIndex].jobID;
    // Set even when the operation has to wait, so that a refresh cannot start meanwhile.
    m_busy = true;
    setStatus(FinalCutPanelTexts::checkingResult);
    updateControls();
    clearPreparedReturn();
    // Capturing this is enough: the operation runs at once, or later behind the QPointer check in
    // startOrWait.
    startOrWait([this, jobID] {
        using Result = FinalCutResult<FinalCutPreparedReturn>;
        runInBackground<Result>([prepare = m_operations.prepare, exchange = *m_exchange,
                                 jobID] { return prepare(exchange, jobID); },
                                [](TavlinFinalCutViewController &self, const Result &result) {
                                    // On failure the payload stays empty, as it was cleared before
                                    // the operation began.
                                    if (!result) {
                                        self.showFailure(result.error(), FinalCutExchangeError::invalidFile);
                                        return;
                                    }
                                    self.m_returnPayload = result->data;
                                    Q_EMIT self.returnPayloadChanged();
                                    self.m_returnCaption =
                                        self.localizedCopy(FinalCutPanelTexts::dragCaption);
                                    self.setStatus(FinalCutPanelTexts::ready);
                                });
    });
}

// True means that the drop was taken, not that it was saved. A later failure shows only in the
// status.
bool TavlinFinalCutViewController::receiveDroppedProject(const QByteArray &payload)
{
    if (!m_exchange || (m_busy && !canWaitForListing()))
        return false;
    m_busy = true;
    setStatus(FinalCutPanelTexts::saving);
    updateControls();
    startOrWait([this, payload] {
        using Result = FinalCutResult<FinalCutJob>;
        runInBackground<Result>(
            [send = m_operations.send, exchange = *m_exchange, payload] { return send(exchange, payload); },
            [](TavlinFinalCutViewController &self, const Result &result) {
                if (!result) {
                    self.showFailure(result.error(), FinalCutExchangeError::invalidFile);
                    return;
                }
                // Only a successful send discards a prepared return; after a failed one it can
                // still be dragged.
                self.clearPreparedReturn();
                self.setStatus(FinalCutPanelTexts::sent);
            });
    });
    return true;
}

void TavlinFinalCutViewController::showFailure(const FinalCutExchangeFailure &failure,
                                               FinalCutExchangeError otherwise)
{
    // The failure's own exchange error wins; the caller's fallback stands in when it carries none.
    setStatus(FinalCutPanelTexts::failure(failure.exchangeError().value_or(otherwise)));
}

void TavlinFinalCutViewController::setStatus(const FinalCutTextPair &pair)
{
    m_status = localizedCopy(pair);
    Q_EMIT textsChanged();
}

void TavlinFinalCutViewController::clearPreparedReturn()
{
    // No signal when there was nothing to clear, so callers may call this freely.
    if (m_returnPayload.isEmpty())
        return;
    m_returnPayload.clear();
    Q_EMIT returnPayloadChanged();
}

// Derives every control from m_exchange, m_jobs and m_busy, so it must follow a change to any of
// them. A silent listing is the exception: it sets m_busy without a call here, and the buttons do
// not flicker at each poll.
void TavlinFinalCutViewController::updateControls()
{
    const bool connectedIdle = m_exchange.has_value() && !m_busy;
    const bool hasJobs = !m_jobs.isEmpty() && !m_busy;
    m_reconnectEnabled = !m_busy;
    m_refreshEnabled = connectedIdle;
    m_jobsMenuEnabled = hasJobs;
    m_prepareEnabled = hasJobs;
    m_acceptsDrop = connectedIdle;
    m_returnEnabled = !m_busy;
    Q_EMIT controlsChanged();
}

void TavlinFinalCutViewController::startPolling()
{
    std::stop_source stop;
    // Copies of a stop source share one state, so a stop requested through m_polling reaches the
    // task's token.
    m_polling = stop;
    launchTask(
        "fcp-panel-polling",
        [self = QPointer(this), interval = m_pollingInterval](std::stop_token token) -> QCoro::Task<void> {
            while (!token.stop_requested()) {
                // Sleeps first, because viewDidAppear has just connected and listed.
                auto sleeping = sleepFor(interval, token);
                const auto slept = co_await std::move(sleeping);
                // The sleep may have been cut short, or the controller destroyed or hidden
                // meanwhile; self must not be used before this test.
                if (!slept || !self || token.stop_requested())
                    co_return;
                // After a failed open or listing, each interval tries to connect again.
                if (!self->m_exchange) {
                    self->connectAutomatically();
                    continue;
                }
                self->applyPresentationLocale();
                if (self->m_exchange && !self->m_busy) {
                    // The silent listing leaves the controls as they are until it ends.
                    self->m_busy = true;
                    self->startListing(true);
                }
            }
        },
        stop);
}

void TavlinFinalCutViewController::stopPolling()
{
    if (!m_polling)
        return;
    // The stop is requested before the source is dropped, since dropping it alone would not end
    // the task.
    m_polling->request_stop();
    m_polling.reset();
}

} // namespace tavlin::fcp
