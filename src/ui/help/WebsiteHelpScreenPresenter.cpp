/*
 * Holds the state of the help screen: language, texts, query, category, open guide, current
 * section, expanded question and website handoff. Setters and actions change members and then call
 * publish(), which refilters the lists, compares the result with what was last published and emits
 * the matching signals. The open guide is kept as an id and looked up in the current content when
 * needed, so it can survive a change of language. Requests to scroll or to reveal a failure go out
 * as separate signals after publishing, once listeners have heard of the new state.
 */
#include "ui/help/WebsiteHelpScreenPresenter.h"

#include "ui/help/TavlinHelpLibraryLinks.h"
#include "ui/help/WebsiteHelpGuideBlockPresentation.h"
#include "ui/help/WebsiteHelpMarkdown.h"
#include "ui/help/WebsiteHelpScreenTexts.h"
#include "ui/presentation/TavlinHelpLibrary.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QTimer>

namespace tavlin {

using namespace Qt::StringLiterals;

namespace {

// Section offsets at or above this line make their section the current one.
constexpr qreal currentSectionLine = 32;

// The value all lets every item through as the selection, but an item that itself carries it
// passes only while all is selected.
bool passesCategory(TavlinHelpCategory selected, TavlinHelpCategory item)
{
    return selected == TavlinHelpCategory::all || selected == item;
}

bool containsQuery(const QString &text, const QString &trimmedQuery)
{
    return text.contains(trimmedQuery, Qt::CaseInsensitive);
}

} // namespace

WebsiteHelpContent WebsiteHelpContent::of(const TavlinHelpCatalog &strings)
{
    const std::optional<TavlinHelpLibrary> &library =
        strings.isRussian() ? russianHelpLibrary() : englishHelpLibrary();
    // Without a library both guide lists stay empty and there is no hub summary, which subtitle()
    // and emptyStateText() use to tell this case from an empty search.
    if (!library)
        return {};
    return {makeLibraryGuides(*library, strings.isRussian()), makeSupportGuides(*library),
            library->hub.summary};
}

WebsiteHelpScreenPresenter::WebsiteHelpScreenPresenter(QObject *parent)
    : QObject(parent), m_ownHandoffOwner(std::make_unique<HandoffOwner>())
{
    // The owner comes first, so that m_handoffOwner is set by the time the texts are loaded and
    // published.
    setHandoffOwner(nullptr);
    setLocale(m_locale);
}

WebsiteHelpScreenPresenter::~WebsiteHelpScreenPresenter()
{
    // Cut before the members go away. QObject would drop the connection only in its own
    // destructor, when this class's members are already gone and a late failure signal would still
    // reach handoffFailureChanged().
    disconnect(m_handoffConnection);
}

void WebsiteHelpScreenPresenter::setLocale(const QString &locale)
{
    // Exact match: "ru" selects Russian, and any other code, "ru-RU" included, falls back to
    // English.
    const QString code = locale == u"ru" ? u"ru"_s : u"en"_s;
    const bool russian = code == u"ru";
    const TavlinHelpCatalog &strings = russian ? TavlinHelpCatalog::russian() : TavlinHelpCatalog::english();
    // The locale alone is not enough to return early, because setStrings() can replace the texts
    // without touching m_locale.
    if (code == m_locale && strings == m_strings)
        return;
    // Set before setStrings(), whose publish() announces the locale and the texts together.
    m_locale = code;
    const TavlinPresentationStrings &table = TavlinPresentationStrings::forLocale(
        russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    setStrings(strings, table.settings, WebsiteHelpContent::of(strings));
}

// Replaces the texts and guides in one step. The query, category and open guide id are kept, so
// the same guide stays open if the new content offers that id; otherwise selectedGuide() gives
// null.
void WebsiteHelpScreenPresenter::setStrings(const TavlinHelpCatalog &strings,
                                            const TavlinSettingsCatalog &handoffStrings,
                                            WebsiteHelpContent content)
{
    m_strings = strings;
    m_handoffStrings = handoffStrings;
    m_content = std::move(content);
    // Runs parallel to libraryGuides: refilter() reads both lists with one index, so they must be
    // rebuilt together and before publish().
    m_librarySearchTexts.clear();
    m_librarySearchTexts.reserve(m_content.libraryGuides.size());
    for (const TavlinHelpGuide &guide : std::as_const(m_content.libraryGuides))
        m_librarySearchTexts.append(guide.searchText());
    // The open guide's id may be the same while its text is new, so the cached page has to go
    // explicitly.
    m_pageGuideID.reset();
    // Makes publish() emit the list, contents and guide signals without relying on comparisons.
    m_contentChanged = true;
    publish();
}

void WebsiteHelpScreenPresenter::setTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    publish();
}

// Null selects the presenter's own owner, so m_handoffOwner points to a usable object once the
// constructor has run. An owner passed in is not owned here.
void WebsiteHelpScreenPresenter::setHandoffOwner(HandoffOwner *owner)
{
    HandoffOwner *next = owner ? owner : m_ownHandoffOwner.get();
    if (next == m_handoffOwner)
        return;
    disconnect(m_handoffConnection);
    m_handoffOwner = next;
    m_handoffConnection = connect(m_handoffOwner, &WebsiteHandoffNotifier::failureChanged, this,
                                  &WebsiteHelpScreenPresenter::handoffFailureChanged);
    if (owner) {
        // This connection stays when another owner is set later, hence the comparison with the
        // current one. In the handler the dying owner is compared by address and not dereferenced;
        // clearing the member first keeps the fallback from working with the old pointer.
        connect(owner, &QObject::destroyed, this, [this, owner] {
            if (m_handoffOwner == owner) {
                m_handoffOwner = nullptr;
                setHandoffOwner(nullptr);
            }
        });
    }
    publish();
}

QObject *WebsiteHelpScreenPresenter::handoffOwnerObject() const
{
    // The internal owner is reported as null, so a caller that sets null also reads null back.
    return m_handoffOwner == m_ownHandoffOwner.get() ? nullptr : m_handoffOwner;
}

void WebsiteHelpScreenPresenter::setHandoffOwnerObject(QObject *owner)
{
    // An object of another type casts to null and therefore selects the presenter's own owner.
    setHandoffOwner(dynamic_cast<HandoffOwner *>(owner));
}

void WebsiteHelpScreenPresenter::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publish();
}

void WebsiteHelpScreenPresenter::setHandoffFailureScrollTarget(const QString &target)
{
    if (target == m_handoffFailureScrollTarget)
        return;
    m_handoffFailureScrollTarget = target;
    publish();
}

void WebsiteHelpScreenPresenter::setContentsExpanded(bool expanded)
{
    if (expanded == m_contentsExpanded)
        return;
    m_contentsExpanded = expanded;
    publish();
}

QString WebsiteHelpScreenPresenter::subtitle() const
{
    if (m_content.hubSummary)
        return *m_content.hubSummary;
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).theHelpLibraryCouldNot;
}

QString WebsiteHelpScreenPresenter::backTitle() const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).allHelp;
}

QString WebsiteHelpScreenPresenter::contentsLabel() const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).helpContents;
}

QString WebsiteHelpScreenPresenter::contentsHeading() const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).guidesHeading;
}

QString WebsiteHelpScreenPresenter::guidesText() const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).guides;
}

QString WebsiteHelpScreenPresenter::readGuideText() const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).readGuide;
}

QString WebsiteHelpScreenPresenter::emptyStateText() const
{
    // Without a library the subtitle's message stands in for "no results".
    return m_content.hubSummary ? m_strings.noResults : subtitle();
}

bool WebsiteHelpScreenPresenter::isFiltering() const
{
    // A query of spaces alone does not count as filtering, in line with refilter(), which trims it
    // too.
    return m_selectedCategory != TavlinHelpCategory::all || !m_query.trimmed().isEmpty();
}

// The pointer leads into m_content and is valid until setStrings() replaces it. Library guides are
// searched first, so they win if a support guide has the same id.
const TavlinHelpGuide *WebsiteHelpScreenPresenter::offeredGuide(const QString &id) const
{
    for (const QList<TavlinHelpGuide> *list : {&m_content.libraryGuides, &m_content.supportGuides}) {
        for (const TavlinHelpGuide &guide : *list) {
            if (guide.id == id)
                return &guide;
        }
    }
    return nullptr;
}

// Covers the same two lists that offeredGuide() searches, so a link accepted against these ids can
// also be opened.
QStringList WebsiteHelpScreenPresenter::offeredGuideIDs() const
{
    QStringList ids;
    ids.reserve(m_content.libraryGuides.size() + m_content.supportGuides.size());
    for (const QList<TavlinHelpGuide> *list : {&m_content.libraryGuides, &m_content.supportGuides}) {
        for (const TavlinHelpGuide &guide : *list)
            ids.append(guide.id);
    }
    return ids;
}

const TavlinHelpGuide *WebsiteHelpScreenPresenter::selectedGuide() const
{
    // Null has two causes: no guide is selected, or the selected id is not in the current content.
    // Code that needs a guide must test this result and not just m_selectedGuideID.
    return m_selectedGuideID ? offeredGuide(*m_selectedGuideID) : nullptr;
}

// Follows the library order without wrapping. The last library guide has no successor, and neither
// has a guide found only among the support guides.
const TavlinHelpGuide *WebsiteHelpScreenPresenter::nextGuide(const QString &guideID) const
{
    const QList<TavlinHelpGuide> &guides = m_content.libraryGuides;
    for (qsizetype i = 0; i < guides.size(); ++i) {
        if (guides[i].id == guideID)
            return i + 1 < guides.size() ? &guides[i + 1] : nullptr;
    }
    return nullptr;
}

QString WebsiteHelpScreenPresenter::nextGuideTitle(const TavlinHelpGuide &next) const
{
    return WebsiteHelpScreenTexts::of(helpUsesRussian()).nextGuide + u": "_s + next.title + u" →"_s;
}

std::optional<QString> WebsiteHelpScreenPresenter::selectedSupportGuideID() const
{
    if (const TavlinHelpGuide *selected = selectedGuide()) {
        for (const TavlinHelpGuide &guide : m_content.supportGuides) {
            if (guide.id == selected->id)
                return guide.id;
        }
    }
    return std::nullopt;
}

// Lists the library guides in order and adds the open guide at the end when it is a support guide.
// The pointers lead into m_content and should not be kept beyond the call.
QList<const TavlinHelpGuide *> WebsiteHelpScreenPresenter::contentsGuides() const
{
    QList<const TavlinHelpGuide *> entries;
    entries.reserve(m_content.libraryGuides.size() + 1);
    for (const TavlinHelpGuide &guide : m_content.libraryGuides)
        entries.append(&guide);
    if (const std::optional<QString> supportID = selectedSupportGuideID())
        entries.append(offeredGuide(*supportID));
    return entries;
}

// Rebuilds both lists from the full content, so widening a search brings entries back. An item
// must pass the category and the text test: with a category selected and the query "  ", the
// trimmed text is empty and the category alone decides.
void WebsiteHelpScreenPresenter::refilter()
{
    const QString trimmed = m_query.trimmed();
    m_filteredGuides.clear();
    for (qsizetype i = 0; i < m_content.libraryGuides.size(); ++i) {
        const TavlinHelpGuide &guide = m_content.libraryGuides[i];
        if (passesCategory(m_selectedCategory, guide.category) &&
            (trimmed.isEmpty() || containsQuery(m_librarySearchTexts[i], trimmed)))
            m_filteredGuides.append(guide);
    }
    m_filteredFAQs.clear();
    // The questions come from the catalog and not from the library, so they are there even when no
    // library could be loaded.
    for (const TavlinHelpFAQ &faq : m_strings.faqs) {
        if (passesCategory(m_selectedCategory, faq.category) &&
            (trimmed.isEmpty() || containsQuery(faq.question, trimmed) || containsQuery(faq.answer, trimmed)))
            m_filteredFAQs.append(faq);
    }
}

// The one path by which state changes reach listeners. Call it after all members of a change are
// set, since handlers run inside it and read the getters at once.
void WebsiteHelpScreenPresenter::publish()
{
    refilter();
    // Drops the cached page as soon as its guide is no longer the selected one, also when the
    // selection was cleared.
    if (m_pageGuideID && m_pageGuideID != m_selectedGuideID)
        m_pageGuideID.reset();
    const bool listsDiffer =
        m_contentChanged || m_filteredGuides != m_publishedGuides || m_filteredFAQs != m_publishedFAQs;
    const std::optional<QString> supportEntry = selectedSupportGuideID();
    // The contents depend on the library and on the support guide added at the end. Moving from
    // one library guide to another leaves the support entry empty on both sides, so
    // contentsChanged is not emitted.
    const bool contentsDiffer = m_contentChanged || supportEntry != m_publishedSupportEntry;
    // Compares ids only; m_contentChanged covers the case of the same id with new text.
    const bool guideDiffers = m_contentChanged || m_selectedGuideID != m_publishedGuideID;
    // The comparisons are done and the new state is recorded before the first signal. A handler
    // that calls a setter re-enters publish() and then compares with current values, and the
    // cleared flag is not applied twice.
    m_publishedGuides = m_filteredGuides;
    m_publishedFAQs = m_filteredFAQs;
    m_publishedGuideID = m_selectedGuideID;
    m_publishedSupportEntry = supportEntry;
    m_contentChanged = false;
    publishChanges();
    if (listsDiffer)
        Q_EMIT listsChanged();
    if (contentsDiffer)
        Q_EMIT contentsChanged();
    if (guideDiffers)
        Q_EMIT guideChanged();
}

// Stores the text as typed, spaces included, and trims it only for matching. It closes the open
// guide even when the text is unchanged, because there is no early return.
void WebsiteHelpScreenPresenter::setQuery(const QString &text)
{
    m_query = text;
    m_selectedGuideID.reset();
    publish();
}

void WebsiteHelpScreenPresenter::setCategory(TavlinHelpCategory category)
{
    m_selectedCategory = category;
    m_selectedGuideID.reset();
    publish();
}

void WebsiteHelpScreenPresenter::setCategoryRawValue(const QString &raw)
{
    // An unknown raw value is ignored and leaves both the category and the open guide alone.
    if (const auto category = helpCategoryFromRawValue(raw))
        setCategory(*category);
}

// Clears the search along with opening the guide, so leaving the guide later shows the unfiltered
// lists. The reference must stay valid through publish(), because guide.id is read again
// afterwards; an element of m_filteredGuides would not do, as refilter() rebuilds that list.
void WebsiteHelpScreenPresenter::openGuide(const TavlinHelpGuide &guide)
{
    m_selectedGuideID = guide.id;
    m_query.clear();
    m_selectedCategory = TavlinHelpCategory::all;
    // The first section counts as current at once, before any offsets are reported; a guide
    // without sections has none.
    m_selectedSectionID = guide.sections.isEmpty() ? std::nullopt : std::optional(guide.sections.first().id);
    m_contentsExpanded = false;
    publish();
    // Comes after publish(), so listeners have been told of the new guide before they are asked to
    // scroll in it.
    setReadingRequest(WebsiteHelpReadingRequest::make(guide.id, readingTopTarget));
}

void WebsiteHelpScreenPresenter::openGuide(const QString &guideID)
{
    if (const TavlinHelpGuide *guide = offeredGuide(guideID)) {
        // A copy, because a handler run by publish() may replace m_content while openGuide() still
        // needs the guide.
        const TavlinHelpGuide chosen = *guide;
        openGuide(chosen);
    }
}

// Unlike setQuery() and setCategory(), which each keep the other filter, this resets both along
// with the open guide.
void WebsiteHelpScreenPresenter::returnToHub()
{
    m_selectedGuideID.reset();
    m_query.clear();
    m_selectedCategory = TavlinHelpCategory::all;
    publish();
}

void WebsiteHelpScreenPresenter::setReadingRequest(WebsiteHelpReadingRequest request)
{
    m_readingRequest = std::move(request);
    const TavlinHelpGuide *guide = selectedGuide();
    // The request is stored either way, but scrolling is asked for only when it concerns the open
    // guide. The signal's second argument is true while reduced motion is off.
    if (!guide || guide->id != m_readingRequest->guideID)
        return;
    Q_EMIT readingScrollRequested(m_readingRequest->targetID, !m_reduceMotion);
}

// Does not open a guide: with an id other than the open one the section is still recorded, but no
// scroll signal follows.
void WebsiteHelpScreenPresenter::selectGuideSection(const QString &guideID, const QString &sectionID)
{
    m_selectedSectionID = sectionID;
    m_contentsExpanded = false;
    publish();
    setReadingRequest(WebsiteHelpReadingRequest::make(guideID, sectionTarget(guideID, sectionID)));
}

// Follows the reader's scrolling: it marks the section and, unlike selectGuideSection(), requests
// no scroll, which would interfere with the movement being reported.
void WebsiteHelpScreenPresenter::updateSelectedSection(const WebsiteHelpSectionOffsets &offsets)
{
    const TavlinHelpGuide *guide = selectedGuide();
    if (!guide)
        return;
    std::optional<QString> current;
    // Walks from the last section back, so the lowest one that has reached the line wins. With
    // offsets -400, 20 and 310 for three sections and the line at 32, the second becomes current.
    // A section without a reported offset is skipped.
    for (auto section = guide->sections.crbegin(); section != guide->sections.crend(); ++section) {
        const auto offset = offsets.constFind(section->id);
        if (offset != offsets.cend() && *offset <= currentSectionLine) {
            current = section->id;
            break;
        }
    }
    // Nothing has reached the line yet, for instance when the first section still sits at 80, so
    // the first section is taken.
    if (!current && !guide->sections.isEmpty())
        current = guide->sections.first().id;
    // Reports that leave the section unchanged end here, which spares a full publish() with its
    // refiltering.
    if (current == m_selectedSectionID)
        return;
    m_selectedSectionID = current;
    publish();
}

void WebsiteHelpScreenPresenter::updateSelectedSection(const QVariantMap &offsets)
{
    WebsiteHelpSectionOffsets values;
    values.reserve(offsets.size());
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        values.insert(it.key(), it.value().toReal());
    updateSelectedSection(values);
}

// The result tells whether the link was dealt with here. False leaves it to the caller, both for
// an address that is no help link and for a guide that is not offered.
bool WebsiteHelpScreenPresenter::handleHelpLink(const QUrl &url)
{
    const std::optional<WebsiteHelpLinkTarget> target = helpLinkTarget(url, offeredGuideIDs());
    if (!target)
        return false;
    switch (target->kind) {
    case WebsiteHelpLinkTarget::Kind::hub:
        returnToHub();
        return true;
    case WebsiteHelpLinkTarget::Kind::website:
        openWebsitePage(target->website);
        return true;
    case WebsiteHelpLinkTarget::Kind::guide:
        if (const TavlinHelpGuide *guide = offeredGuide(target->guideID)) {
            // Copied for the same reason as in openGuide(const QString &): the content may be
            // replaced during publish().
            const TavlinHelpGuide chosen = *guide;
            openGuide(chosen);
            return true;
        }
        return false;
    }
    return false;
}

void WebsiteHelpScreenPresenter::openWebsitePage(TavlinWebsiteHandoff page)
{
    // A failure is not returned here; it arrives through the owner's failureChanged signal and
    // handoffFailureChanged().
    m_handoffOwner->open(page);
}

void WebsiteHelpScreenPresenter::retryFailedHandoff()
{
    m_handoffOwner->retry();
}

// At most one question is expanded: opening a second one replaces the first, and toggling the
// expanded one closes it.
void WebsiteHelpScreenPresenter::toggleQuestion(const QString &faqID)
{
    if (m_expandedFAQID == faqID)
        m_expandedFAQID.reset();
    else
        m_expandedFAQID = faqID;
    publish();
}

// Publishes first, so views learn of the failure, and then asks for it to be scrolled into view on
// the hub or in the open guide. When the failure was cleared there is nothing to reveal.
void WebsiteHelpScreenPresenter::handoffFailureChanged()
{
    publish();
    if (!m_handoffOwner->failure())
        return;
    if (!m_selectedGuideID) {
        // The zero timer waits for the event loop, giving the view a chance to lay out the failure
        // message first. By then a guide may be open or the failure gone, so both conditions are
        // tested again. With this as context, the call is dropped if the presenter is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (!m_selectedGuideID && m_handoffOwner->failure())
                Q_EMIT hubFailureRevealRequested(m_handoffFailureScrollTarget);
        });
    }
    if (const TavlinHelpGuide *guide = selectedGuide()) {
        // Captures the id and not the pointer, which would dangle if the content were replaced
        // before the timer fires.
        QTimer::singleShot(0, this, [this, id = guide->id] {
            const TavlinHelpGuide *current = selectedGuide();
            if (current && current->id == id && m_handoffOwner->failure())
                Q_EMIT readingFailureRevealRequested(m_handoffFailureScrollTarget);
        });
    }
}

QString WebsiteHelpScreenPresenter::markdown(const QString &text)
{
    return helpMarkdownText(text);
}

// Used both for the page's sections and for scroll requests, so the two agree by construction:
// guide "start" and section "install" give "help-guide-section-start-install".
QString WebsiteHelpScreenPresenter::sectionTarget(const QString &guideID, const QString &sectionID)
{
    return u"help-guide-section-"_s + guideID + u'-' + sectionID;
}

// Serves the library and the support list alike, so an entry carries the identifiers for both
// uses.
QVariantMap WebsiteHelpScreenPresenter::guideEntry(const TavlinHelpGuide &guide) const
{
    return {{u"id"_s, guide.id},
            {u"title"_s, guide.title},
            {u"summary"_s, guide.summary},
            {u"hubIdentifier"_s, u"help-hub-guide-"_s + guide.id},
            {u"cardIdentifier"_s, u"help-hub-card-"_s + guide.id},
            {u"supportTitle"_s, guide.title + u" →"_s}};
}

QVariantList WebsiteHelpScreenPresenter::filteredGuideList() const
{
    QVariantList list;
    list.reserve(m_filteredGuides.size());
    for (const TavlinHelpGuide &guide : m_filteredGuides)
        list.append(guideEntry(guide));
    return list;
}

QVariantList WebsiteHelpScreenPresenter::supportGuideList() const
{
    QVariantList list;
    list.reserve(m_content.supportGuides.size());
    for (const TavlinHelpGuide &guide : m_content.supportGuides)
        list.append(guideEntry(guide));
    return list;
}

QVariantList WebsiteHelpScreenPresenter::filteredFAQList() const
{
    QVariantList list;
    list.reserve(m_filteredFAQs.size());
    for (const TavlinHelpFAQ &faq : m_filteredFAQs) {
        // Carries the answer twice: as written and as rich text made by helpMarkdownText().
        list.append(QVariantMap{{u"id"_s, faq.id},
                                {u"question"_s, faq.question},
                                {u"answer"_s, faq.answer},
                                {u"answerText"_s, helpMarkdownText(faq.answer)},
                                {u"identifier"_s, u"help-faq-"_s + faq.id},
                                {u"answerIdentifier"_s, u"help-faq-answer-"_s + faq.id}});
    }
    return list;
}

QVariantList WebsiteHelpScreenPresenter::contentsEntries() const
{
    QVariantList list;
    for (const TavlinHelpGuide *guide : contentsGuides()) {
        QVariantList sections;
        for (const TavlinHelpGuideSection &section : guide->sections) {
            sections.append(QVariantMap{
                {u"id"_s, section.id},
                {u"title"_s, section.title},
                {u"identifier"_s, u"help-guide-section-link-"_s + guide->id + u'-' + section.id}});
        }
        list.append(QVariantMap{{u"id"_s, guide->id},
                                {u"title"_s, guide->title},
                                {u"identifier"_s, u"help-guide-"_s + guide->id},
                                {u"sectionsIdentifier"_s, u"help-guide-sections-"_s + guide->id},
                                {u"sections"_s, sections}});
    }
    return list;
}

// Builds the whole page as nested maps and lists. Image blocks are looked up on disk along the
// way, so selectedGuidePage() keeps the result instead of building it on each read.
QVariantMap WebsiteHelpScreenPresenter::buildGuidePage(const TavlinHelpGuide &guide) const
{
    QVariantList sections;
    for (const TavlinHelpGuideSection &section : guide.sections) {
        QVariantList blocks;
        for (const TavlinHelpGuideBlock &block : section.blocks)
            blocks.append(QVariant::fromValue(presentGuideBlock(block)));
        sections.append(QVariantMap{{u"id"_s, section.id},
                                    {u"title"_s, section.title},
                                    {u"target"_s, sectionTarget(guide.id, section.id)},
                                    {u"blocks"_s, blocks}});
    }
    // The introduction and conclusion keys are absent when their text is empty, so a reader of the
    // map must allow for a missing key.
    QVariantMap page{{u"id"_s, guide.id},
                     {u"title"_s, guide.title},
                     {u"summary"_s, guide.summary},
                     {u"identifier"_s, u"help-guide-card-"_s + guide.id},
                     {u"sections"_s, sections}};
    // Drawn as paragraphs, and only when there is text.
    if (!guide.introduction.isEmpty())
        page.insert(u"introduction"_s,
                    QVariant::fromValue(presentGuideBlock(TavlinHelpGuideParagraph{guide.introduction})));
    if (!guide.conclusion.isEmpty())
        page.insert(u"conclusion"_s,
                    QVariant::fromValue(presentGuideBlock(TavlinHelpGuideParagraph{guide.conclusion})));
    return page;
}

QVariantMap WebsiteHelpScreenPresenter::selectedGuidePage() const
{
    const TavlinHelpGuide *guide = selectedGuide();
    if (!guide)
        return {};
    // Fills the cache on first read, even though the method is const. The id alone is the key, so
    // anything else that alters the page must reset m_pageGuideID, as setStrings() does.
    if (m_pageGuideID != guide->id) {
        m_page = buildGuidePage(*guide);
        m_pageGuideID = guide->id;
    }
    return m_page;
}

QVariantMap WebsiteHelpScreenPresenter::nextGuideEntry() const
{
    const TavlinHelpGuide *guide = selectedGuide();
    const TavlinHelpGuide *next = guide ? nextGuide(guide->id) : nullptr;
    // An empty map stands for no next guide: nothing is open, the last library guide is open, or
    // the open one is a support guide.
    if (!next)
        return {};
    return {{u"id"_s, next->id}, {u"title"_s, nextGuideTitle(*next)}};
}

// Compares each getter with its last published value and emits that property's signal only if
// update() reports a difference. A property derived from several members, such as emptyStateText,
// therefore needs no signal code in the setters. A new property that notifies through publish()
// needs its own pair of lines here.
void WebsiteHelpScreenPresenter::publishChanges()
{
    if (m_published.locale.update(locale()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(theme()))
        Q_EMIT themeChanged();
    // Compares the public view of the owner, in which the internal one counts as null.
    if (m_published.handoffOwner.update(handoffOwnerObject()))
        Q_EMIT handoffOwnerChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.handoffFailureScrollTarget.update(handoffFailureScrollTarget()))
        Q_EMIT handoffFailureScrollTargetChanged();
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.selectedCategory.update(selectedCategoryRawValue()))
        Q_EMIT selectedCategoryChanged();
    if (m_published.expandedFAQID.update(expandedFAQIDText()))
        Q_EMIT expandedFAQIDChanged();
    if (m_published.isReading.update(isReading()))
        Q_EMIT isReadingChanged();
    if (m_published.selectedGuideID.update(selectedGuideIDText()))
        Q_EMIT selectedGuideIDChanged();
    if (m_published.selectedSectionID.update(selectedSectionIDText()))
        Q_EMIT selectedSectionIDChanged();
    if (m_published.contentsExpanded.update(contentsExpanded()))
        Q_EMIT contentsExpandedChanged();
    if (m_published.helpUsesRussian.update(helpUsesRussian()))
        Q_EMIT helpUsesRussianChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    // This text and the labels below are worked out afresh from the current language, so a
    // language switch announces those that differ.
    if (m_published.subtitle.update(subtitle()))
        Q_EMIT subtitleChanged();
    if (m_published.searchPlaceholder.update(searchPlaceholder()))
        Q_EMIT searchPlaceholderChanged();
    if (m_published.backTitle.update(backTitle()))
        Q_EMIT backTitleChanged();
    if (m_published.contentsLabel.update(contentsLabel()))
        Q_EMIT contentsLabelChanged();
    if (m_published.contentsHeading.update(contentsHeading()))
        Q_EMIT contentsHeadingChanged();
    if (m_published.guidesText.update(guidesText()))
        Q_EMIT guidesTextChanged();
    if (m_published.readGuideText.update(readGuideText()))
        Q_EMIT readGuideTextChanged();
    if (m_published.noResultsText.update(noResultsText()))
        Q_EMIT noResultsTextChanged();
    if (m_published.faqTitle.update(faqTitle()))
        Q_EMIT faqTitleChanged();
    if (m_published.supportTitle.update(supportTitle()))
        Q_EMIT supportTitleChanged();
    if (m_published.supportDescription.update(supportDescription()))
        Q_EMIT supportDescriptionChanged();
    if (m_published.emailSupportTitle.update(emailSupportTitle()))
        Q_EMIT emailSupportTitleChanged();
    if (m_published.telegramConnectTitle.update(telegramConnectTitle()))
        Q_EMIT telegramConnectTitleChanged();
    if (m_published.handoffFailureBody.update(handoffFailureBody()))
        Q_EMIT handoffFailureBodyChanged();
    if (m_published.retryHandoffTitle.update(retryHandoffTitle()))
        Q_EMIT retryHandoffTitleChanged();
    // Typing a second letter changes the query but not this value, so only queryChanged goes out
    // for the pair.
    if (m_published.isFiltering.update(isFiltering()))
        Q_EMIT isFilteringChanged();
    if (m_published.showsEmptyState.update(showsEmptyState()))
        Q_EMIT showsEmptyStateChanged();
    if (m_published.emptyStateText.update(emptyStateText()))
        Q_EMIT emptyStateTextChanged();
    if (m_published.hasSelectedGuide.update(hasSelectedGuide()))
        Q_EMIT hasSelectedGuideChanged();
    if (m_published.hasHandoffFailure.update(hasHandoffFailure()))
        Q_EMIT hasHandoffFailureChanged();
    if (m_published.errorColor.update(errorColor()))
        Q_EMIT errorColorChanged();
    if (m_published.errorTint.update(errorTint()))
        Q_EMIT errorTintChanged();
    if (m_published.supportTextColor.update(supportTextColor()))
        Q_EMIT supportTextColorChanged();
    // Emitted on every publish, even when no property differed, and ahead of the list, contents
    // and guide signals that publish() sends afterwards.
    Q_EMIT changed();
}

} // namespace tavlin
