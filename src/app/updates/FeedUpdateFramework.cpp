/*
 * Fetches an update feed over https, compares the announced version with the running one and tells
 * a delegate the outcome. startUpdater() checks the options and starts the timer if a first check
 * is configured; until it has succeeded, check() returns at once. After that a timer tick or a
 * user request goes through check(), which launches a coroutine for the fetch, and on to
 * finishCheck(), which reads the feed and calls the delegate. m_checking keeps checks from
 * overlapping, while m_generation and the stop token keep a superseded result from being
 * delivered.
 */
#include "app/updates/FeedUpdateFramework.h"

#include "core/NetworkReply.h"
#include "platform/LogCategories.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace tavlin {
namespace {

std::unexpected<UpdateFeedError> fail(UpdateFeedError::Kind kind, QString detail)
{
    return std::unexpected(UpdateFeedError{kind, std::move(detail)});
}

// Used for the configured address and again for the address a reply ended at. A relative address
// fails because its scheme is empty, and https without a host fails too.
bool isSecureAddress(const QUrl &address)
{
    return address.isValid() && address.scheme() == u"https" && !address.host().isEmpty();
}

} // namespace

UpdateFeedFetch networkUpdateFeedFetch(QNetworkAccessManager &manager)
{
    // Tested once, when a fetch starts: a manager that is already gone gives a transport error
    // instead of a dangling call.
    QPointer<QNetworkAccessManager> weak(&manager);
    return [weak](QUrl address,
                  std::stop_token stop) -> QCoro::Task<std::expected<QByteArray, UpdateFeedError>> {
        if (!isSecureAddress(address))
            co_return fail(UpdateFeedError::Kind::insecureAddress, QStringLiteral("not an https address"));
        if (!weak)
            co_return fail(UpdateFeedError::Kind::transport, QStringLiteral("no network"));
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        // Bypasses any cache on the manager, so a check sees the feed as the server has it now.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        std::unique_ptr<QNetworkReply> reply(weak->get(request));
        // Stop reading as soon as the feed outgrows its limit.
        auto tooLarge = std::make_shared<bool>(false);
        // The unique_ptr in the coroutine frame keeps the reply alive across the await; raw only
        // lends it to the handler and to awaitReply.
        QNetworkReply *raw = reply.get();
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                         [raw, tooLarge](qint64 received, qint64 total) {
                             // total is -1 while the server has not declared a length, so then
                             // only the bytes received count. A declared length over the limit
                             // aborts before the body has been read.
                             if (received > maximumUpdateFeedBytes || total > maximumUpdateFeedBytes) {
                                 *tooLarge = true;
                                 raw->abort();
                             }
                         });
        auto finished = co_await awaitReply(raw, stop);
        if (!finished)
            co_return fail(UpdateFeedError::Kind::transport, QStringLiteral("cancelled"));
        // Must come before the error test: abort() also sets an error on the reply, and the
        // refusal would otherwise be reported as a transport failure.
        if (*tooLarge)
            co_return fail(UpdateFeedError::Kind::tooLarge, QStringLiteral("the feed outgrew its limit"));
        if (!isSecureAddress(raw->url()))
            co_return fail(UpdateFeedError::Kind::insecureAddress, QStringLiteral("redirected off https"));
        if (raw->error() != QNetworkReply::NoError)
            co_return fail(UpdateFeedError::Kind::transport, raw->errorString());
        // Asking for one byte more than the limit tells a body that just fits from one that is too
        // long: a body of exactly maximumUpdateFeedBytes passes, one byte more is refused.
        QByteArray body = raw->read(maximumUpdateFeedBytes + 1);
        if (body.size() > maximumUpdateFeedBytes)
            co_return fail(UpdateFeedError::Kind::tooLarge, QStringLiteral("the feed outgrew its limit"));
        co_return body;
    };
}

FeedUpdateFramework::FeedUpdateFramework(FeedUpdateFrameworkOptions options, QObject *parent)
    : UpdateFramework(parent), m_options(std::move(options))
{
    if (!m_options.openDownloadPage)
        m_options.openDownloadPage = [](const QUrl &page) { return QDesktopServices::openUrl(page); };
    m_schedule.setSingleShot(true);
    // The timer is single-shot because the first delay and the later interval differ: by default
    // one minute, then 24 hours. It is restarted before the check, so a check that is refused or
    // fails does not end the schedule. With a zero interval only the first check runs.
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        if (m_options.automaticCheckInterval.count() > 0)
            m_schedule.start(m_options.automaticCheckInterval);
        checkInBackground();
    });
}

FeedUpdateFramework::~FeedUpdateFramework()
{
    // The coroutine may resume after this object is gone; the stop request and its QPointer make
    // it return without touching members.
    m_task.cancel();
}

std::expected<void, UpdateFrameworkStartError> FeedUpdateFramework::startUpdater()
{
    // A repeated start succeeds without restarting the timer. A failed start leaves m_started
    // false, so checks stay disabled.
    if (m_started)
        return {};
    if (!isSecureAddress(m_options.feedAddress))
        return std::unexpected(UpdateFrameworkStartError{QStringLiteral("the feed is not an https address")});
    if (!decodeUpdatePublicKey(m_options.publicKey))
        return std::unexpected(UpdateFrameworkStartError{QStringLiteral("the public key is not usable")});
    if (!m_options.fetch)
        return std::unexpected(UpdateFrameworkStartError{QStringLiteral("no way to read the feed")});
    m_started = true;
    if (m_options.firstAutomaticCheck.count() > 0)
        m_schedule.start(m_options.firstAutomaticCheck);
    // canCheckForUpdates() has just turned true; emitting after m_started is set lets listeners
    // read the new value.
    Q_EMIT canCheckForUpdatesChanged();
    return {};
}

void FeedUpdateFramework::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT canCheckForUpdatesChanged();
}

void FeedUpdateFramework::check(bool userInitiated)
{
    if (!m_started || m_checking)
        return;
    // Asked before any state changes, so a refusal leaves m_checking and m_generation as they were
    // and no didFinishUpdateCycle follows.
    if (m_delegate) {
        if (auto allowed = m_delegate->mayPerformUpdateCheck(); !allowed) {
            qCInfo(lcApp) << "Update check refused while work is in progress";
            return;
        }
    }
    // Set before the launch, so a second request arriving during the fetch stops at the guard
    // above.
    setChecking(true);
    const quint64 generation = ++m_generation;
    m_task.cancel();
    QPointer<FeedUpdateFramework> self(this);
    // The address and the fetch are copied into the task, which therefore needs nothing from this
    // object until it has tested self.
    const QUrl address = m_options.feedAddress;
    const UpdateFeedFetch fetch = m_options.fetch;
    m_task = launchTask(
        "update check",
        [self, address, fetch, generation, userInitiated](std::stop_token stop) -> QCoro::Task<void> {
            auto feed = co_await fetch(address, stop);
            // A result counts only for the check that asked for it: if the task carries generation
            // 4 and m_generation is already 5, the feed is dropped.
            if (stop.stop_requested() || !self || self->m_generation != generation)
                co_return;
            self->finishCheck(userInitiated, std::move(feed));
        });
}

void FeedUpdateFramework::finishCheck(bool userInitiated, std::expected<QByteArray, UpdateFeedError> feed)
{
    // Cleared first, so every return below leaves the framework ready for another check, and
    // delegate calls already see it idle.
    setChecking(false);
    // A failed fetch passes its error on, so transport and feed errors share the one failure path
    // below.
    std::expected<UpdateAnnouncement, UpdateFeedError> announcement =
        feed ? readUpdateFeed(*feed, m_options.publicKey) : std::unexpected(feed.error());
    if (!announcement) {
        qCWarning(lcApp) << "The update feed was refused:" << int(announcement.error().kind)
                         << announcement.error().detail;
        if (m_delegate)
            m_delegate->didFinishUpdateCycle(
                UpdateCycleError{UpdateCycleError::Kind::failed, announcement.error().detail});
        return;
    }
    if (!isNewerVersion(announcement->version, m_options.runningVersion)) {
        if (m_delegate) {
            m_delegate->didNotFindUpdate();
            m_delegate->didFinishUpdateCycle(UpdateCycleError{UpdateCycleError::Kind::noUpdateFound, {}});
        }
        return;
    }
    if (m_delegate)
        m_delegate->didFindValidUpdate(*announcement);
    if (userInitiated) {
        // Captures copies of the opener and the page, not this object, so a delegate can keep the
        // handler and run it later.
        auto install = [open = m_options.openDownloadPage, page = announcement->downloadPage] {
            if (!open(page))
                qCWarning(lcApp) << "The update's download page could not be opened";
        };
        // Announced before the postpone question, so the delegate has armed the installation by
        // the time it decides.
        if (m_delegate)
            m_delegate->willInstallUpdate();
        // A delegate that answers true takes over running install. Without a delegate the page
        // opens at once.
        const bool postponed = m_delegate && m_delegate->shouldPostponeRelaunch(install);
        if (!postponed)
            install();
    }
    // No error means that an update was found, not that it was installed: this is also sent after
    // an automatic check, after a postponed install and when the page failed to open.
    if (m_delegate)
        m_delegate->didFinishUpdateCycle(std::nullopt);
}

} // namespace tavlin
