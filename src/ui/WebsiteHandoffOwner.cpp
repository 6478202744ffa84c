/*
 * Checks an address, passes it to a replaceable opener and records the outcome as one optional
 * failure. The page overload and retry() both end in the two-argument open(), so each attempt
 * meets the same check. Success clears the failure.
 */
#include "ui/WebsiteHandoffOwner.h"

#include <QDesktopServices>

namespace tavlin {

WebsiteHandoffOwner::WebsiteHandoffOwner(Resolver resolveURL, Opener openWebsite, QObject *parent)
    : QObject(parent),
      m_resolveURL(resolveURL ? std::move(resolveURL)
                              : Resolver([](TavlinAuthWebsiteHandoff page) { return url(page); })),
      m_openWebsite(openWebsite ? std::move(openWebsite) : Opener([](const QUrl &address) {
          return QDesktopServices::openUrl(address);
      }))
{
}

void WebsiteHandoffOwner::open(TavlinAuthWebsiteHandoff page, const QUrl &url)
{
    // Drops a nested open() made by the opener, or by a failureChanged() slot that runs before the
    // flag is cleared.
    if (m_isAttempting)
        return;
    if (url.scheme().toLower() != u"https" || url.host().isEmpty()) {
        setFailure(WebsiteHandoffFailure{page, url, WebsiteHandoffFailure::Reason::rejectedURL});
        return;
    }
    m_isAttempting = true;
    const bool opened = m_openWebsite(url);
    if (opened)
        setFailure(std::nullopt);
    else
        setFailure(WebsiteHandoffFailure{page, url, WebsiteHandoffFailure::Reason::openFailed});
    m_isAttempting = false;
}

void WebsiteHandoffOwner::open(TavlinAuthWebsiteHandoff page)
{
    open(page, m_resolveURL(page).value_or(QUrl()));
}

void WebsiteHandoffOwner::retry()
{
    if (!m_failure)
        return;
    // Copied because open() takes the URL by reference while replacing the failure that holds it.
    const WebsiteHandoffFailure failed = *m_failure;
    open(failed.handoff, failed.url);
}

void WebsiteHandoffOwner::setFailure(std::optional<WebsiteHandoffFailure> failure)
{
    const bool changed = failure != m_failure;
    m_failure = std::move(failure);
    if (changed)
        Q_EMIT failureChanged();
}

} // namespace tavlin
