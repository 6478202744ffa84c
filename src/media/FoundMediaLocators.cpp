#include "media/FoundMediaLocators.h"

#include "platform/LocalFilePath.h"

#include <QSet>
#include <QUrl>

namespace tavlin {

namespace {

// The path a recorded locator names on this machine: a local file URL's, or an absolute path.
std::optional<QString> recordedPath(const QString &recorded)
{
    if (recorded.startsWith(u'/'))
        return recorded;
    const QUrl url(recorded, QUrl::StrictMode);
    return url.isValid() ? localPathOfFileURL(url) : std::nullopt;
}

// The escapes the recorded text writes for characters a file URL may also leave as they are
// ("%27" for an apostrophe), as written.
QHash<QChar, QString> recordedEscapes(const QString &recorded)
{
    QHash<QChar, QString> escapes;
    for (qsizetype k = 0; k + 2 < recorded.size(); ++k) {
        if (recorded[k] != u'%')
            continue;
        bool ok = false;
        const uint byte = recorded.mid(k + 1, 2).toUInt(&ok, 16);
        if (ok && byte > 0x20 && byte < 0x7f && byte != '/' && byte != '%')
            escapes.insert(QChar(char16_t(byte)), recorded.mid(k, 3));
    }
    return escapes;
}

QString locatorLike(const QString &recorded, const QUrl &file)
{
    // The file the timeline names is where it was found: its locator stays as the editor wrote it.
    if (recordedPath(recorded) == file.toLocalFile())
        return recorded;
    QString url = file.toString(QUrl::FullyEncoded);
    static const QString localhost = QStringLiteral("file://localhost/");
    if (recorded.startsWith(localhost, Qt::CaseInsensitive) && url.startsWith(QStringLiteral("file:///")))
        url = localhost + url.mid(8);
    // Elsewhere, it escapes what the editor escaped, and the brackets Qt leaves bare, which a URL's
    // path may not hold and a strict reader refuses.
    QHash<QChar, QString> escapes = recordedEscapes(recorded);
    escapes.insert(u'[', escapes.value(u'[', QStringLiteral("%5B")));
    escapes.insert(u']', escapes.value(u']', QStringLiteral("%5D")));
    const qsizetype path = url.indexOf(u'/', url.indexOf(QStringLiteral("//")) + 2);
    QString written = url.first(std::max<qsizetype>(0, path));
    for (const QChar c : url.sliced(std::max<qsizetype>(0, path)))
        written += escapes.value(c, QString(c));
    return written;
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
