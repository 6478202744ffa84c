/*
 * Maps a sign-in page to its path and joins that to a website base; the overload without a base
 * supplies the configured one and delegates.
 */
#include "ui/common/TavlinAuthWebsiteHandoff.h"

#include "ui/presentation/TavlinWebsiteHandoff.h"

namespace tavlin {

std::optional<QUrl> url(TavlinAuthWebsiteHandoff page)
{
    return url(page, websiteBaseURL());
}

std::optional<QUrl> url(TavlinAuthWebsiteHandoff page, const QString &websiteBaseURL)
{
    return websitePageURL(websiteBaseURL, page == TavlinAuthWebsiteHandoff::forgotPassword
                                              ? QStringLiteral("/forgot")
                                              : QStringLiteral("/signup"));
}

} // namespace tavlin
