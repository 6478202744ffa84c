/*
 * Maps a link in a help text to a target by checking scheme and host first and the path last, so
 * each path rule sees only links that passed both checks.
 */
#include "ui/help/TavlinHelpLibraryLinks.h"

namespace tavlin {

using namespace Qt::StringLiterals;

std::optional<WebsiteHelpLinkTarget> helpLinkTarget(const QUrl &url, const QStringList &guideIDs,
                                                    const QString &websiteBase)
{
    if (!url.isValid())
        return std::nullopt;
    if (!url.scheme().isEmpty() && url.scheme() != u"https")
        return std::nullopt;
    // A relative link such as "/help" has no host and skips this check. QUrl lowercases hosts, so
    // the plain comparison ignores case.
    if (!url.host().isEmpty()) {
        const QString websiteHost = QUrl(websiteBase).host();
        if (websiteHost.isEmpty() || (url.host() != websiteHost && url.host() != u"www."_s + websiteHost))
            return std::nullopt;
    }

    const QString path = url.path();
    if (path == u"/help")
        return WebsiteHelpLinkTarget::hub();
    // The whole path must match an offered id, so an unknown guide or an extra path segment falls
    // through to none.
    for (const QString &id : guideIDs) {
        if (path == u"/help/"_s + id)
            return WebsiteHelpLinkTarget::guide(id);
    }
    if (path == u"/settings") {
        return WebsiteHelpLinkTarget::websitePage(url.fragment() == u"telegram-support"
                                                      ? TavlinWebsiteHandoff::telegramSupport
                                                      : TavlinWebsiteHandoff::account);
    }
    if (path == u"/contact")
        return WebsiteHelpLinkTarget::websitePage(TavlinWebsiteHandoff::support);
    return std::nullopt;
}

} // namespace tavlin
