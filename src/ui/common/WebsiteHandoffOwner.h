#pragma once

#include "ui/common/TavlinAuthWebsiteHandoff.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavlin {

template<class Page> struct WebsiteHandoffFailure
{
    enum class Reason { rejectedURL, openFailed };
    Page handoff{};
    QUrl url;
    Reason reason = Reason::rejectedURL;

    bool operator==(const WebsiteHandoffFailure &) const = default;
};

// The signal of every hand-off owner, whatever its pages.
class WebsiteHandoffNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens a page with the desktop's URL handler; true when it took the address.
    static bool openWithDesktop(const QUrl &address);

Q_SIGNALS:
    void failureChanged();
};

// Opens one family of website pages in the user's browser and keeps the last failure for the
// screen to show. Only secure addresses with a host are handed to the opener.
template<class Page> class WebsiteHandoffOwner : public WebsiteHandoffNotifier
{
public:
    using Failure = WebsiteHandoffFailure<Page>;
    using Resolver = std::function<std::optional<QUrl>(Page)>;
    using Opener = std::function<bool(const QUrl &)>;

    // The resolver defaults to the page's address on the build's website, the opener to the
    // desktop's URL handler.
    explicit WebsiteHandoffOwner(Resolver resolveURL = {}, Opener openWebsite = {}, QObject *parent = nullptr)
        : WebsiteHandoffNotifier(parent),
          m_resolveURL(resolveURL ? std::move(resolveURL) : Resolver([](Page page) { return url(page); })),
          m_openWebsite(openWebsite ? std::move(openWebsite)
                                    : Opener(&WebsiteHandoffNotifier::openWithDesktop))
    {
    }

    const std::optional<Failure> &failure() const { return m_failure; }
    bool isAttempting() const { return m_isAttempting; }

    std::optional<QUrl> resolveURL(Page page) const { return m_resolveURL(page); }

    void open(Page page, const QUrl &address)
    {
        if (m_isAttempting)
            return;
        if (address.scheme().toLower() != u"https" || address.host().isEmpty()) {
            setFailure(Failure{page, address, Failure::Reason::rejectedURL});
            return;
        }
        m_isAttempting = true;
        const bool opened = m_openWebsite(address);
        if (opened)
            setFailure(std::nullopt);
        else
            setFailure(Failure{page, address, Failure::Reason::openFailed});
        m_isAttempting = false;
    }

    // Resolves the page and opens it; a page without an address is recorded as rejected.
    void open(Page page) { open(page, m_resolveURL(page).value_or(QUrl())); }

    // Opens the failed page's recorded address again; nothing without a failure.
    void retry()
    {
        if (!m_failure)
            return;
        const Failure failed = *m_failure;
        open(failed.handoff, failed.url);
    }

    // Forgets the last failure, as when its screen is left.
    void clearFailure() { setFailure(std::nullopt); }

private:
    void setFailure(std::optional<Failure> failure)
    {
        const bool changed = failure != m_failure;
        m_failure = std::move(failure);
        if (changed)
            Q_EMIT failureChanged();
    }

    Resolver m_resolveURL;
    Opener m_openWebsite;
    std::optional<Failure> m_failure;
    bool m_isAttempting = false;
};

using AuthWebsiteHandoffOwner = WebsiteHandoffOwner<TavlinAuthWebsiteHandoff>;
using AuthWebsiteHandoffFailure = WebsiteHandoffFailure<TavlinAuthWebsiteHandoff>;

} // namespace tavlin
