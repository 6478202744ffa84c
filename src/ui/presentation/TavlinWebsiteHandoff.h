#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace tavlin {

struct TavlinSettingsCatalog;

// The build's website base: "https://" and the host, no path.
const QString &websiteBaseURL();
// The base followed by a page's path; none when the two do not form an absolute address.
std::optional<QUrl> websitePageURL(const QString &websiteBaseURL, const QString &path);

// The website pages that the settings and help screens open in the browser.
enum class TavlinWebsiteHandoff {
    account,
    security,
    notifications,
    referral,
    telegramSupport,
    help,
    support,
    tutorials,
    reportBug,
    xmlHelp,
    xmlGuide,
};

inline constexpr std::array<TavlinWebsiteHandoff, 11> allWebsiteHandoffs{
    TavlinWebsiteHandoff::account,         TavlinWebsiteHandoff::security,
    TavlinWebsiteHandoff::notifications,   TavlinWebsiteHandoff::referral,
    TavlinWebsiteHandoff::telegramSupport, TavlinWebsiteHandoff::help,
    TavlinWebsiteHandoff::support,         TavlinWebsiteHandoff::tutorials,
    TavlinWebsiteHandoff::reportBug,       TavlinWebsiteHandoff::xmlHelp,
    TavlinWebsiteHandoff::xmlGuide};

inline size_t qHash(TavlinWebsiteHandoff page, size_t seed = 0)
{
    return ::qHash(int(page), seed);
}

// The page's path with its fragment, if any ("/settings#telegram-support").
QString path(TavlinWebsiteHandoff page);
std::optional<QUrl> url(TavlinWebsiteHandoff page);
std::optional<QUrl> url(TavlinWebsiteHandoff page, const QString &websiteBaseURL);

// The page's name in the settings screen's hand-off failure notice.
QString handoffDestinationName(TavlinWebsiteHandoff page, const TavlinSettingsCatalog &strings);
// The notice's title: the catalog's title format with the page's name filled in.
QString websiteHandoffFailureTitle(TavlinWebsiteHandoff page, const TavlinSettingsCatalog &strings);

} // namespace tavlin
