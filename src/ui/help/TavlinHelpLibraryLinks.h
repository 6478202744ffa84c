#pragma once

#include "ui/presentation/TavlinWebsiteHandoff.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace tavlin {

// Where a link inside a help text leads.
struct WebsiteHelpLinkTarget
{
    enum class Kind { guide, website, hub };

    Kind kind = Kind::hub;
    QString guideID;                                              // guide
    TavlinWebsiteHandoff website = TavlinWebsiteHandoff::account; // website

    static WebsiteHelpLinkTarget guide(QString id) { return {Kind::guide, std::move(id), {}}; }
    static WebsiteHelpLinkTarget websitePage(TavlinWebsiteHandoff page) { return {Kind::website, {}, page}; }
    static WebsiteHelpLinkTarget hub() { return {}; }

    bool operator==(const WebsiteHelpLinkTarget &) const = default;
};

// What a help link points to, given the ids of the guides on offer: the hub ("/help"), one of
// those guides ("/help/<id>"), or a website page ("/settings", "/contact"). Only "https" links on
// the website's host (or "www." and that host) and links without scheme and host count; anything
// else gives none and is not to be opened.
std::optional<WebsiteHelpLinkTarget> helpLinkTarget(const QUrl &url, const QStringList &guideIDs,
                                                    const QString &websiteBase = websiteBaseURL());

} // namespace tavlin
