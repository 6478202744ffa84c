/*
 * Builds the addresses of the website pages and the texts of the notice shown when opening one
 * fails. An address is the website base joined with the path that a page maps to, and it is
 * checked before it is handed out. The notice takes its page name and its title format from the
 * settings catalog.
 */
#include "ui/presentation/TavlinWebsiteHandoff.h"

#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinSettingsCatalog.h"

#include <BuildInfo.h>

namespace tavlin {

const QString &websiteBaseURL()
{
    // Converted once, on the first call; the returned reference stays valid until the program
    // exits.
    static const QString base =
        QString::fromUtf8(BuildInfo::websiteURL.data(), qsizetype(BuildInfo::websiteURL.size()));
    return base;
}

std::optional<QUrl> websitePageURL(const QString &websiteBaseURL, const QString &path)
{
    // The two texts are joined as they are, so the path must bring its leading slash. StrictMode
    // rejects malformed text instead of repairing it.
    QUrl address(websiteBaseURL + path, QUrl::StrictMode);
    // A base without a scheme can still parse as a valid relative address, hence the second test.
    if (!address.isValid() || address.isRelative())
        return std::nullopt;
    return address;
}

QString path(TavlinWebsiteHandoff page)
{
    // Several pages share "/settings". A value outside the enum falls through to an empty path.
    switch (page) {
    case TavlinWebsiteHandoff::account:
    case TavlinWebsiteHandoff::security:
    case TavlinWebsiteHandoff::notifications:
    case TavlinWebsiteHandoff::referral:
        return QStringLiteral("/settings");
    case TavlinWebsiteHandoff::telegramSupport:
        return QStringLiteral("/settings#telegram-support");
    case TavlinWebsiteHandoff::help:
        return QStringLiteral("/help");
    case TavlinWebsiteHandoff::support:
        return QStringLiteral("/contact");
    case TavlinWebsiteHandoff::tutorials:
        return QStringLiteral("/help/tutorials");
    case TavlinWebsiteHandoff::reportBug:
        return QStringLiteral("/help/report-bug");
    case TavlinWebsiteHandoff::xmlHelp:
        return QStringLiteral("/help/xml-help-request");
    case TavlinWebsiteHandoff::xmlGuide:
        return QStringLiteral("/help/xml-troubleshooting");
    }
    return {};
}

std::optional<QUrl> url(TavlinWebsiteHandoff page)
{
    return url(page, websiteBaseURL());
}

std::optional<QUrl> url(TavlinWebsiteHandoff page, const QString &websiteBaseURL)
{
    return websitePageURL(websiteBaseURL, path(page));
}

QString handoffDestinationName(TavlinWebsiteHandoff page, const TavlinSettingsCatalog &strings)
{
    switch (page) {
    case TavlinWebsiteHandoff::account:
        return strings.account;
    case TavlinWebsiteHandoff::security:
        return strings.security;
    case TavlinWebsiteHandoff::notifications:
        return strings.notifications;
    case TavlinWebsiteHandoff::referral:
        return strings.referral;
    case TavlinWebsiteHandoff::telegramSupport:
        return strings.telegramSupport;
    // The help pages have no name of their own here and share the general text.
    default:
        return strings.openOnWebsite;
    }
}

QString websiteHandoffFailureTitle(TavlinWebsiteHandoff page, const TavlinSettingsCatalog &strings)
{
    return fillPlaceholders(strings.websiteHandoffFailureTitleFormat,
                            {{QStringLiteral("{destination}"), handoffDestinationName(page, strings)}});
}

} // namespace tavlin
