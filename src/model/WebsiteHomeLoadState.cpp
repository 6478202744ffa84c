/*
 * Turns the home screen's choices into text and back, and reduces call errors to what the screen
 * can show. Each rawValue overload and its parser are inverses, so a spelling changed in one must
 * change in the other.
 */
#include "model/WebsiteHomeLoadState.h"

#include "api/APIRequestFrame.h"

namespace tavlin {

QString WebsiteHomeFolderSelection::folderQueryValue() const
{
    switch (kind) {
    case Kind::folder:
        return pathUUID(folderID);
    case Kind::all:
        return QStringLiteral("all");
    case Kind::starred:
        return QStringLiteral("starred");
    case Kind::archive:
        return QStringLiteral("archive");
    }
    return {};
}

QString rawValue(WebsiteHomeSort sort)
{
    return sort == WebsiteHomeSort::name ? QStringLiteral("name") : QStringLiteral("created");
}

std::optional<WebsiteHomeSort> websiteHomeSort(QStringView rawValue)
{
    if (rawValue == u"created")
        return WebsiteHomeSort::created;
    if (rawValue == u"name")
        return WebsiteHomeSort::name;
    // Matching is exact, so "Name" gives none rather than a default.
    return std::nullopt;
}

QString rawValue(WebsiteHomeLayout layout)
{
    return layout == WebsiteHomeLayout::list ? QStringLiteral("list") : QStringLiteral("grid");
}

std::optional<WebsiteHomeLayout> websiteHomeLayout(QStringView rawValue)
{
    if (rawValue == u"grid")
        return WebsiteHomeLayout::grid;
    if (rawValue == u"list")
        return WebsiteHomeLayout::list;
    return std::nullopt;
}

std::optional<WebsiteHomeFailure> homeFailure(const APICallError &error)
{
    // Tested first, so that a cancelled call never shows up as a failure.
    if (error.isCancelled())
        return std::nullopt;
    // Null when the error carries no API error; that case ends as unavailable.
    const APIError *api = error.apiError();
    if (api && api->kind == APIError::Kind::unauthorized)
        return WebsiteHomeFailure::session;
    return WebsiteHomeFailure::unavailable;
}

} // namespace tavlin
