/*
 * Turns a timeline file into a bookmark, and later turns that bookmark back into a freshly
 * sanitised timeline. prepareSource makes the bookmark bytes and hands them to its caller; the
 * asynchronous reopenSource loads stored bytes, then runs the blocking overload on a worker
 * thread, where the file is resolved, opened under scoped access and sanitised. rehydrateLocators
 * works on its own in the other direction, putting local locators back where a document holds
 * asset identities. The project factory at the end joins sanitiser, bookmark client and store into
 * one shared object.
 */
#include "media/TimelineLocatorRederiver.h"

#include "media/BareDoctype.h"
#include "media/FileTimelineSourceBookmarkStore.h"
#include "media/PrivateFiles.h"
#include "media/TimelineXMLDocument.h"
#include "media/UnreadableTimelineSourceBookmarkStore.h"
#include "platform/FoundationSecurityScopedBookmarkClient.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <vector>

namespace tavlin {

namespace {

using RederivationError = TimelineLocatorRederivationError;
using RehydrationError = TimelineLocatorRehydrationError;

const QString identityPrefix = QStringLiteral("asset://");
constexpr auto mediaReferenceQuery = "//pathurl | //asset/@src | //media-rep/@src";

// Applied both to a bookmark just made and to one read back, so the two directions accept the same
// sizes: 1 byte up to and including largestBookmark.
bool isStorableBookmark(const QByteArray &bookmark)
{
    return !bookmark.isEmpty() && bookmark.size() <= TimelineLocatorRederiver::largestBookmark;
}

// Takes ownership of a string allocated by libxml2: the text is copied and then freed, so the
// caller must not use the pointer again.
QString rederiverOwnedText(xmlChar *text)
{
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return result;
}

struct XPathContextDeleter
{
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

// Stops the access it was given on every path out.
class RederiverScopedAccess
{
public:
    // Construct only after startAccessing has succeeded for the same URL, since the destructor
    // stops access unconditionally.
    RederiverScopedAccess(const SecurityScopedBookmarkClient &client, QUrl url)
        : m_client(client), m_url(std::move(url))
    {
    }
    ~RederiverScopedAccess() { m_client.stopAccessing(m_url); }
    RederiverScopedAccess(const RederiverScopedAccess &) = delete;
    RederiverScopedAccess &operator=(const RederiverScopedAccess &) = delete;

private:
    // Held by reference, so the client must outlive this guard.
    const SecurityScopedBookmarkClient &m_client;
    QUrl m_url;
};

struct LocatorReplacement
{
    // Borrowed from the parsed document, which must stay alive until the replacement is made.
    xmlNodePtr node;
    QByteArray locator;
};

void replaceValue(const LocatorReplacement &replacement)
{
    xmlNodePtr node = replacement.node;
    const auto *text = reinterpret_cast<const xmlChar *>(replacement.locator.constData());
    if (node->type == XML_ATTRIBUTE_NODE) {
        // Stored as literal text: nothing in the locator is read as markup.
        xmlSetNsProp(node->parent, node->ns, node->name, text);
        return;
    }
    // xmlNodeSetContent would parse entity references in a string passed to it, so it only empties
    // the element here. The locator is then appended as raw text: "/a&b.mov" keeps its ampersand
    // and is escaped when the document is serialised.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContentLen(node, text, int(replacement.locator.size()));
}

} // namespace

// Accepts only a local file URL with an absolute path. Every refusal, including a bookmark that is
// empty or too large, is reported as persistenceFailed. The store is not touched, so this works
// without one.
auto TimelineLocatorRederiver::prepareSource(const QUrl &url) const -> Result<PreparedSource>
{
    if (!bookmarks || !url.isLocalFile() || !QDir::isAbsolutePath(url.toLocalFile()))
        return std::unexpected(RederivationError::persistenceFailed);
    // The components are joined under a leading slash: "a", "b", "cut.xml" become "/a/b/cut.xml".
    const QString standardised = u'/' + resolvedPathComponents(url.toLocalFile()).join(u'/');
    auto bookmark = bookmarks->makeBookmark(QUrl::fromLocalFile(standardised));
    if (!bookmark || !isStorableBookmark(*bookmark))
        return std::unexpected(RederivationError::persistenceFailed);
    return PreparedSource{std::move(*bookmark)};
}

QCoro::Task<TimelineLocatorRederiver::Result<std::optional<QByteArray>>>
TimelineLocatorRederiver::loadSourceBookmark() const
{
    // This copy lives in the coroutine frame and keeps the store alive while load is suspended,
    // even if this object is destroyed meanwhile.
    const std::shared_ptr<TimelineSourceBookmarkStore> held = store;
    if (!held)
        co_return std::unexpected(RederivationError::persistenceFailed);
    co_return co_await held->load();
}

QCoro::Task<std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>>
TimelineLocatorRederiver::reopenSource(std::stop_token stop) const
{
    // The caller need not keep this value alive across the awaits.
    const TimelineLocatorRederiver self = *this;
    const Result<std::optional<QByteArray>> stored = co_await self.loadSourceBookmark();
    if (!stored)
        co_return std::unexpected(stored.error());
    // A successful load without a value means that no bookmark is stored, which is kept apart from
    // a load that failed.
    if (!*stored)
        co_return std::unexpected(RederivationError::bookmarkMissing);
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    const QByteArray bookmark = **stored;
    // The lambda owns copies of all it uses, so the worker does not depend on this frame. The stop
    // token goes along because the worker checks it itself.
    auto work = QtConcurrent::run([self, bookmark, stop] { return self.reopenSource(bookmark, stop); });
    co_return co_await work;
}

// Blocking, so meant for a worker thread. The checks run in order: bookmark size, resolution,
// staleness, access, then sanitising; a stale bookmark is refused before access is started, even
// though it gave a URL.
std::expected<SanitizedTimeline, TimelineLocatorRederivationFailure>
TimelineLocatorRederiver::reopenSource(const QByteArray &bookmark, std::stop_token stop) const
{
    if (!isStorableBookmark(bookmark) || !bookmarks)
        return std::unexpected(RederivationError::persistenceFailed);
    const auto resolution = bookmarks->resolveBookmarkData(bookmark);
    if (!resolution || !resolution->url.isLocalFile())
        return std::unexpected(RederivationError::sourceUnavailable);
    if (resolution->isStale)
        return std::unexpected(RederivationError::bookmarkStale);
    if (!bookmarks->startAccessing(resolution->url))
        return std::unexpected(RederivationError::accessDenied);
    // Must stay in scope until sanitising is done, because the sanitiser is given a plain path and
    // the file is read under this access.
    const RederiverScopedAccess access(*bookmarks, resolution->url);

    if (stop.stop_requested())
        return std::unexpected(cancelled);
    auto sanitized = sanitizer.sanitize(resolution->url.toLocalFile(), stop);
    // A stop requested during sanitising wins over its outcome: a finished result is dropped, and
    // a failure is reported as cancelled rather than as sourceUnavailable.
    if (stop.stop_requested() || (!sanitized && sanitized.error().isCancelled()))
        return std::unexpected(cancelled);
    if (!sanitized)
        return std::unexpected(RederivationError::sourceUnavailable);
    return std::move(*sanitized);
}

std::expected<QByteArray, TimelineLocatorRehydrationError>
TimelineLocatorRederiver::rehydrateLocators(const QByteArray &document,
                                            const QHash<QString, QString> &locatorByAssetID)
{
    if (document.isEmpty() || document.size() > largestRehydratedDocument)
        return std::unexpected(RehydrationError::invalidXML);
    auto parsed = TimelineXMLDocument::parse(document);
    if (!parsed)
        return std::unexpected(RehydrationError::invalidXML);
    xmlDocPtr doc = parsed->get();
    const xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || !root->name || !*root->name)
        return std::unexpected(RehydrationError::invalidXML);

    if (xmlGetIntSubset(doc)) {
        // Stateless makes a sequence cut off at the end of the input count as an error instead of
        // being held back for a next call. A document with a doctype must therefore be complete,
        // valid UTF-8.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(document);
        if (decoder.hasError())
            return std::unexpected(RehydrationError::invalidXML);
        if (!hasBareDoctype(text, QString::fromUtf8(reinterpret_cast<const char *>(root->name))))
            return std::unexpected(RehydrationError::invalidXML);
    }

    const std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
    if (!context)
        return std::unexpected(RehydrationError::invalidXML);
    const std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(mediaReferenceQuery), context.get()));
    if (!result || result->type != XPATH_NODESET)
        return std::unexpected(RehydrationError::invalidXML);

    // Every value is checked before the first is changed: replacing a pathurl's content frees
    // whatever it held, so nodes are rewritten last to first, inner ones before their holders.
    std::vector<LocatorReplacement> replacements;
    const xmlNodeSetPtr nodes = result->nodesetval;
    // libxml2 may give a null node set when nothing matches; the document is then serialised with
    // no replacements.
    const int count = nodes ? nodes->nodeNr : 0;
    for (int index = 0; index < count; ++index) {
        xmlNodePtr node = nodes->nodeTab[index];
        xmlChar *raw = xmlNodeGetContent(node);
        if (!raw)
            continue;
        const QString value = rederiverOwnedText(raw);
        if (!value.startsWith(identityPrefix))
            continue;
        const auto found = locatorByAssetID.constFind(value);
        if (found == locatorByAssetID.cend())
            return std::unexpected(RehydrationError::unknownAssetID);
        if (!isLocalLocator(*found))
            return std::unexpected(RehydrationError::invalidLocatorMapping);
        replacements.push_back({node, found->toUtf8()});
    }
    for (auto replacement = replacements.crbegin(); replacement != replacements.crend(); ++replacement)
        replaceValue(*replacement);
    return parsed->serialized();
}

// Accepts an absolute path, a network path with backslashes, a drive-letter path with either
// slash, or a file URL with a path. Surrounding white space is ignored. Only the form is judged;
// the disk is not consulted.
bool TimelineLocatorRederiver::isLocalLocator(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (trimmed.startsWith(u'/') || trimmed.startsWith(QLatin1StringView("\\\\")))
        return true;
    // Six UTF-16 units are enough for three code points even if each is a surrogate pair.
    // "C:/a.mov" passes here, while "C:a.mov" has no slash in third place, falls through and is
    // refused below because its scheme is not file.
    const QList<uint> head = trimmed.first(std::min<qsizetype>(trimmed.size(), 6)).toUcs4();
    if (head.size() >= 3 && QChar::isLetter(char32_t(head[0])) && head[1] == u':' &&
        (head[2] == u'\\' || head[2] == u'/'))
        return true;
    const QUrl url(trimmed, QUrl::StrictMode);
    // A relative path such as "clips/a.mov" has no scheme and ends here.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (url.scheme().toLower() != QLatin1StringView("file"))
        return false;
    return !url.path().isEmpty();
}

std::shared_ptr<TimelineLocatorRederiver> projectTimelineLocatorRederiver(QUuid projectID)
{
    std::shared_ptr<TimelineSourceBookmarkStore> store;
    if (auto file = FileTimelineSourceBookmarkStore::forProject(projectID))
        store = std::make_shared<FileTimelineSourceBookmarkStore>(std::move(*file));
    else
        store = std::make_shared<UnreadableTimelineSourceBookmarkStore>();
    return std::make_shared<TimelineLocatorRederiver>(TimelineLocatorRederiver{
        TimelineSanitizer{projectTimelineAssetIdentityGenerator(projectID), {}},
        std::make_shared<FoundationSecurityScopedBookmarkClient>(), std::move(store)});
}

} // namespace tavlin
