#include "media/FoundMediaLocators.h"

#include <QUrl>

namespace tavlin {

namespace {

QString locatorLike(const QString &recorded, const QUrl &file)
{
    const QString url = file.toString(QUrl::FullyEncoded);
    static const QString localhost = QStringLiteral("file://localhost/");
    if (recorded.startsWith(localhost, Qt::CaseInsensitive) && url.startsWith(QStringLiteral("file:///")))
        return localhost + url.mid(8);
    return url;
}

} // namespace

QCoro::Task<QHash<QString, QString>>
locatorsOfFoundMedia(LocalMediaResolver resolver, QHash<QString, QString> locators, std::stop_token stop)
{
    if (!resolver.store || !resolver.bookmarks)
        co_return locators;
    const QStringList assets = locators.keys();
    for (const QString &asset : assets) {
        if (stop.stop_requested())
            break;
        TimelineAssetID assetID{asset};
        auto reading = resolver.store->bookmark(std::move(assetID));
        const auto stored = co_await std::move(reading);
        if (!stored || !*stored)
            continue;
        const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
        if (!resolution || resolution->isStale || !resolution->url.isLocalFile())
            continue;
        locators.insert(asset, locatorLike(locators.value(asset), resolution->url));
    }
    co_return locators;
}

} // namespace tavlin
