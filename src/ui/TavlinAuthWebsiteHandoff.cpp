/*
 * Joins the website base and a page path into an absolute address, or returns nothing.
 */
#include "ui/TavlinAuthWebsiteHandoff.h"

#include <BuildInfo.h>

namespace tavlin {

std::optional<QUrl> url(TavlinAuthWebsiteHandoff page)
{
    static const QString base =
        QString::fromUtf8(BuildInfo::websiteURL.data(), qsizetype(BuildInfo::websiteURL.size()));
    return url(page, base);
}

std::optional<QUrl> url(TavlinAuthWebsiteHandoff page, const QString &websiteBaseURL)
{
    // The path brings its own slash, so the base should end without one.
    const QString path = page == TavlinAuthWebsiteHandoff::forgotPassword ? QStringLiteral("/forgot")
                                                                          : QStringLiteral("/signup");
    QUrl address(websiteBaseURL + path, QUrl::StrictMode);
    // A base without a scheme parses as relative and is refused.
    if (!address.isValid() || address.isRelative())
        return std::nullopt;
    return address;
}

} // namespace tavlin
