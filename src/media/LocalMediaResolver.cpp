/*
 * Assembles resolvers from their stores and turns locator text into file URLs. The public
 * factories differ in the stores they choose and share one assembly step, which adds the file
 * system services, the search limits, and new gates and a new root generation. A locator is either
 * an absolute path or file URL text; the two take separate branches and come out as a file URL,
 * standardized on request.
 */
#include "media/LocalMediaResolver.h"

#include "media/EphemeralLocalBookmarkStore.h"
#include "media/EphemeralLocalMediaRootStore.h"
#include "media/FileBookmarkStore.h"
#include "media/FileLocalMediaFileIdentityStore.h"
#include "media/FileLocalMediaRootStore.h"
#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaFileIdentityReader.h"
#include "media/UnreadableLocalBookmarkStore.h"
#include "media/UnreadableLocalMediaFileIdentityStore.h"
#include "media/UnreadableLocalMediaRootStore.h"
#include "platform/FoundationSecurityScopedBookmarkClient.h"

namespace tavlin {

namespace {

// Each call creates its own gates and generation, so two resolvers made separately for one project
// do not exclude each other; code that must be serialized has to work on copies of one resolver.
// The identity store may be null, the others are passed on as given.
LocalMediaResolver makeResolver(std::shared_ptr<LocalBookmarkStore> store,
                                std::shared_ptr<LocalMediaRootStore> rootStore,
                                std::shared_ptr<LocalMediaFileIdentityStore> fileIdentityStore)
{
    return LocalMediaResolver{
        .bookmarks = std::make_shared<FoundationSecurityScopedBookmarkClient>(),
        .store = std::move(store),
        .rootStore = std::move(rootStore),
        .files = std::make_shared<FoundationLocalMediaFileInspection>(),
        .recursiveSearchLimits = {16, 10'000},
        .publicationGate = std::make_shared<LocalMediaPublicationGate>(),
        .fileIdentityReader = std::make_shared<LocalMediaFileIdentityReader>(),
        .fileIdentityStore = std::move(fileIdentityStore),
        .rootGeneration = std::make_shared<LocalMediaRootGeneration>(),
        .rootMutationGate = std::make_shared<LocalMediaRootMutationGate>(),
    };
}

LocalMediaResolver makeUnreadableResolver()
{
    return makeResolver(std::make_shared<UnreadableLocalBookmarkStore>(),
                        std::make_shared<UnreadableLocalMediaRootStore>(),
                        std::make_shared<UnreadableLocalMediaFileIdentityStore>());
}

// A locator comes percent-decoded as far as it changes: a file URL written with letters beyond
// ASCII may carry them, and its spaces, as they are. Those alone are escaped again for the parse.
QString withEscapedSpacesAndLetters(const QString &text)
{
    // Works on UTF-8 bytes, since a URL escapes bytes and not characters: "é" becomes "%C3%A9" and
    // a space "%20". A percent sign is kept, so an existing "%20" is not escaped twice.
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
        // comparison below.
        const auto value = static_cast<unsigned char>(byte);
        if (value == ' ' || value >= 0x80)
            escaped.append('%').append(QByteArray::number(value, 16).toUpper().rightJustified(2, '0'));
        else
            escaped.append(byte);
    }
    // Only ASCII is left at this point, so the conversion loses nothing.
    return QString::fromLatin1(escaped);
}

} // namespace

std::expected<QUrl, LocalMediaResolutionError> LocalMediaResolver::fileURL(const QString &locator,
                                                                           bool standardize)
{
    constexpr auto invalid = LocalMediaResolutionError::invalidLocator;
    const QString trimmed = locator.trimmed();
    // The limit counts UTF-8 bytes after trimming, not characters: 8,192 times "é" is exactly
    // 16,384 bytes and still passes, one more is refused.
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > largestLocatorUTF8Size)
        return std::unexpected(invalid);
    QUrl url;
    // A path skips the escaping and the strict parse, which are meant for URL text.
    if (trimmed.startsWith(u'/')) {
        url = FoundationLocalMediaFileInspection::fileURLFromPath(trimmed);
    } else {
        // Strict mode refuses malformed escapes such as "%zz" instead of repairing them. Relative
        // text like "clips/a.mov" has no file scheme and fails the isLocalFile check.
        url = QUrl(withEscapedSpacesAndLetters(trimmed), QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return std::unexpected(invalid);
        // "file://localhost/…" names the same file as "file:///…"; every pass sees that one form.
        if (const auto path = FoundationLocalMediaFileInspection::localPath(url);
            path && !url.host().isEmpty())
            url = FoundationLocalMediaFileInspection::fileURLFromPath(*path);
    }
    return standardize ? FoundationLocalMediaFileInspection::standardizedFileURL(url) : url;
}

LocalMediaResolver makeEphemeralLocalMediaStores()
{
    return makeResolver(std::make_shared<EphemeralLocalBookmarkStore>(),
                        std::make_shared<EphemeralLocalMediaRootStore>(), nullptr);
}

LocalMediaResolver makeProjectLocalMediaStores(QUuid projectID)
{
    auto store = FileBookmarkStore::forProject(projectID);
    auto rootStore = FileLocalMediaRootStore::forProject(projectID);
    auto identityStore = FileLocalMediaFileIdentityStore::forProject(projectID);
    // One store that cannot be set up replaces all three, so a project never runs with, say,
    // working bookmarks beside failing identities.
    if (!store || !rootStore || !identityStore)
        return makeUnreadableResolver();
    return makeResolver(std::make_shared<FileBookmarkStore>(std::move(*store)),
                        std::make_shared<FileLocalMediaRootStore>(std::move(*rootStore)),
                        std::make_shared<FileLocalMediaFileIdentityStore>(std::move(*identityStore)));
}

LocalMediaResolver makeProjectLocalMediaStores(QUuid projectID, const QString &applicationSupport,
                                               std::optional<QString> anchor)
{
    // These forProject overloads return the stores themselves and not an optional, so this variant
    // has no fallback to the unreadable resolver.
    return makeResolver(
        std::make_shared<FileBookmarkStore>(
            FileBookmarkStore::forProject(projectID, applicationSupport, anchor)),
        std::make_shared<FileLocalMediaRootStore>(
            FileLocalMediaRootStore::forProject(projectID, applicationSupport, anchor)),
        std::make_shared<FileLocalMediaFileIdentityStore>(
            FileLocalMediaFileIdentityStore::forProject(projectID, applicationSupport, anchor)));
}

} // namespace tavlin
