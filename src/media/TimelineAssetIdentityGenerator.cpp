/*
 * Turns a media locator into a stable asset identity in three steps: fetch the scope's key, bring
 * the locator into one text form, and run the keyed hash over both. The key comes from the store
 * behind the generator and is created there when absent. Normalisation tries a quick route for
 * plain file paths first, then treats absolute paths, share paths, drive paths and file URLs
 * separately. The identity hangs on the exact normalised text, so a change to any of these routes
 * changes the identities of the locators that take it.
 */
#include "media/TimelineAssetIdentityGenerator.h"

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/FileTimelineAssetIdentityKeyStore.h"
#include "media/PrivateFiles.h"
#include "media/TimelineAssetIdentityDeriver.h"
#include "media/UnreadableTimelineIdentityKeyStore.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

#include <array>

namespace tavlin {

namespace {

constexpr qsizetype largestLocatorBytes = 16384;
constexpr qsizetype keyLength = FileTimelineAssetIdentityKeyStore::keyLength;

// Narrows a store's error to the generator's own kind: an identity error passes through unchanged,
// and the file store's "already exists" becomes persistenceFailed.
TimelineAssetIdentityError keyStoreFailure(const TimelineAssetIdentityKeyStoreError &error)
{
    if (const auto *identityError = std::get_if<TimelineAssetIdentityError>(&error))
        return *identityError;
    return TimelineAssetIdentityError::persistenceFailed;
}

std::expected<std::optional<QByteArray>, TimelineAssetIdentityError>
loadKey(const TimelineAssetIdentityKeyStore &store)
{
    auto loaded = store.loadKey();
    if (!loaded)
        return std::unexpected(keyStoreFailure(loaded.error()));
    return *loaded;
}

QByteArray randomKey()
{
    // The system generator fills whole 32-bit words, so the 32 key bytes are drawn as 8 words and
    // then copied out as bytes.
    std::array<quint32, keyLength / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), keyLength);
}

// An absolute path with "." and ".." resolved ("/.." stays at the root), trailing and
// repeated separators dropped.
QString standardPath(const QString &path)
{
    // A path that resolves to no components, such as "/" or "/..", comes out as "/".
    return QStringLiteral("/") + resolvedPathComponents(path).join(u'/');
}

std::optional<QString> standardFileURLText(const QString &text)
{
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("file"))
        return std::nullopt;
    // The path is decoded before its components are resolved, so an escaped dot ("%2E%2E") counts
    // as a dot. It is set back in decoded mode, and the final toString escapes it anew in one
    // uniform way.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    url.setPath(standardPath(path), QUrl::DecodedMode);
    if (url.host().isEmpty())
        url.setHost(QStringLiteral(""));
    return url.toString(QUrl::FullyEncoded);
}

// Recognises a letter, a colon and a slash of either kind, as in "C:\" or "C:/a". The letter may
// lie outside the basic plane and then takes two UTF-16 units, which moves the colon from index 1
// to index 2.
bool isDrivePath(const QString &text)
{
    if (text.size() < 3)
        return false;
    const char32_t first = text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()
                               ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                               : text.at(0).unicode();
    const qsizetype next = QChar::requiresSurrogates(first) ? 2 : 1;
    return QChar::isLetter(first) && text.size() > next + 1 && text.at(next) == u':' &&
           (text.at(next + 1) == u'\\' || text.at(next + 1) == u'/');
}

// The standard form of a file URL without a host ("%20" its only escape) or of a path (spaces
// allowed, no "%"), when every component is plain: ASCII letters, digits, ".", "-" and "_", no
// empty, "." or ".." component. The URL route below gives such a text back as "file://" and the
// path with its spaces escaped, so this answers the common case without parsing.
std::optional<QString> plainFileLocator(const QString &text)
{
    static constexpr QLatin1StringView urlStart("file://");
    const bool isURL = text.startsWith(QLatin1StringView("file:///"));
    if (!isURL && !text.startsWith(u'/'))
        return std::nullopt;
    const QStringView path = QStringView(text).sliced(isURL ? urlStart.size() : 0);
    QString standard;
    standard.reserve(urlStart.size() + path.size() + 16);
    standard.append(urlStart);
    qsizetype componentStart = 0;
    for (qsizetype at = 0; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == u'/') {
            const QStringView component = path.sliced(componentStart, at - componentStart);
            // At index 0 the component before the leading slash is naturally empty and is let
            // through. Any later empty one, from "//" or a trailing slash, sends the text to the
            // full route, which drops it.
            if (at > 0 && (component.isEmpty() || component == u"." || component == u".."))
                return std::nullopt;
            componentStart = at + 1;
            if (at < path.size())
                standard.append(u'/');
            continue;
        }
        const char16_t c = path[at].unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'-' || c == u'_') {
            standard.append(QChar(c));
        } else if (isURL && c == u'%' && path.sliced(at).startsWith(u"%20")) {
            standard.append(u"%20");
            // Together with the loop's own step this passes all three characters of "%20".
            at += 2;
        } else if (!isURL && c == u' ') {
            standard.append(u"%20");
        } else {
            return std::nullopt;
        }
    }
    return standard;
}

// The order of the tests matters: a drive path has to be caught before the URL route, which would
// read "C:/a" as a URL with the scheme "c" and refuse it.
std::optional<QString> normalizedForm(const QString &text)
{
    if (auto plain = plainFileLocator(text))
        return plain;
    if (text.startsWith(u'/'))
        return QUrl::fromLocalFile(standardPath(text)).toString(QUrl::FullyEncoded);
    // A share path only has its slashes turned: "\\srv\a" becomes "//srv/a".
    if (text.startsWith(QStringLiteral("\\\\")))
        return QString(text).replace(u'\\', u'/');
    if (isDrivePath(text)) {
        // Just the drive letter changes case, since the rest may name case-sensitive files:
        // "c:\a\B" becomes "C:/a/B".
        const qsizetype next = text.at(0).isHighSurrogate() ? 2 : 1;
        return text.left(next).toUpper() + text.mid(next).replace(u'\\', u'/');
    }
    return standardFileURLText(text);
}

} // namespace

std::optional<QString> TimelineAssetIdentityGenerator::normalizedLocator(const QString &locator)
{
    const QString trimmed = locator.trimmed();
    // The limit counts UTF-8 bytes after trimming, so non-ASCII text reaches it with fewer
    // characters.
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > largestLocatorBytes)
        return std::nullopt;
    const auto normalized = normalizedForm(trimmed);
    if (!normalized)
        return std::nullopt;
    // Drive and share forms can still hold accented letters here; composing them makes both
    // Unicode spellings of such a letter hash alike.
    return normalized->normalized(QString::NormalizationForm_C);
}

std::expected<QByteArray, TimelineAssetIdentityError> TimelineAssetIdentityGenerator::identityKey() const
{
    if (!keyStore)
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    const auto loaded = loadKey(*keyStore);
    if (!loaded)
        return std::unexpected(loaded.error());
    if (*loaded) {
        // A stored key of the wrong length is reported and left in place. Replacing it would give
        // every locator of the scope a new identity.
        if ((*loaded)->size() != keyLength)
            return std::unexpected(TimelineAssetIdentityError::invalidKey);
        return **loaded;
    }

    const auto stored = keyStore->storeKey(randomKey());
    // Losing the creation race is no failure, because the reload below picks up the winner's key.
    // Other errors end the call.
    if (!stored && !std::holds_alternative<FileTimelineAssetIdentityKeyStoreError>(stored.error()))
        return std::unexpected(keyStoreFailure(stored.error()));
    // The key on disk is the one every instance uses, also the winner of a creation race.
    const auto reloaded = loadKey(*keyStore);
    if (!reloaded)
        return std::unexpected(reloaded.error());
    if (!*reloaded)
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    if ((*reloaded)->size() != keyLength)
        return std::unexpected(TimelineAssetIdentityError::invalidKey);
    return **reloaded;
}

std::expected<TimelineAssetID, TimelineAssetIdentityError>
TimelineAssetIdentityGenerator::assetID(const QString &locator) const
{
    // The key is fetched before the locator is looked at, so a key failure is reported ahead of an
    // invalid locator, and even a refused locator can cause the key to be created.
    const auto key = identityKey();
    if (!key)
        return std::unexpected(key.error());
    const auto normalized = normalizedLocator(locator);
    if (!normalized)
        return std::unexpected(TimelineAssetIdentityError::invalidLocator);

    return TimelineAssetIdentityDeriver(scopeID, *key).assetID(normalized->toUtf8());
}

TimelineAssetIdentityGenerator projectTimelineAssetIdentityGenerator(QUuid projectID)
{
    auto store = FileTimelineAssetIdentityKeyStore::forProject(projectID);
    if (!store)
        return {projectID, std::make_shared<UnreadableTimelineIdentityKeyStore>()};
    return {projectID, std::make_shared<FileTimelineAssetIdentityKeyStore>(std::move(*store))};
}

TimelineAssetIdentityGenerator defaultTimelineAssetIdentityGenerator()
{
    // Scope and key are drawn anew on each call, so identities from two such generators do not
    // match for the same locator.
    return {QUuid::createUuid(), std::make_shared<EphemeralTimelineIdentityKeyStore>(
                                     EphemeralTimelineIdentityKeyStore::withRandomKey())};
}

} // namespace tavlin
