#pragma once

#include "ui/TavlinAuthWebsiteHandoff.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavlin {

struct WebsiteHandoffFailure
{
    enum class Reason { rejectedURL, openFailed };
    TavlinAuthWebsiteHandoff handoff = TavlinAuthWebsiteHandoff::forgotPassword;
    QUrl url;
    Reason reason = Reason::rejectedURL;

    bool operator==(const WebsiteHandoffFailure &) const = default;
};

// Opens website pages in the user's browser and keeps the last failure for the screen to show.
// Only secure addresses with a host are handed to the opener.
class WebsiteHandoffOwner : public QObject
{
    Q_OBJECT

public:
    using Resolver = std::function<std::optional<QUrl>(TavlinAuthWebsiteHandoff)>;
    using Opener = std::function<bool(const QUrl &)>;

    // The opener defaults to the desktop's URL handler.
    explicit WebsiteHandoffOwner(Resolver resolveURL = {}, Opener openWebsite = {},
                                 QObject *parent = nullptr);

    const std::optional<WebsiteHandoffFailure> &failure() const { return m_failure; }
    bool isAttempting() const { return m_isAttempting; }

    std::optional<QUrl> resolveURL(TavlinAuthWebsiteHandoff page) const { return m_resolveURL(page); }
    void open(TavlinAuthWebsiteHandoff page, const QUrl &url);
    // Resolves the page and opens it; a page without an address is recorded as rejected.
    void open(TavlinAuthWebsiteHandoff page);
    // Opens the failed page's recorded address again; nothing without a failure.
    void retry();

Q_SIGNALS:
    void failureChanged();

private:
    void setFailure(std::optional<WebsiteHandoffFailure> failure);

    Resolver m_resolveURL;
    Opener m_openWebsite;
    std::optional<WebsiteHandoffFailure> m_failure;
    bool m_isAttempting = false;
};

} // namespace tavlin
