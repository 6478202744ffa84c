/*
 * Builds a small fixed help library and checks the help screen presenter against it, first without
 * a window and at the end through the real QML view. A test usually makes a Screen, drives its
 * presenter with queries, categories, guide ids or links, and compares the state, the signals and
 * the addresses that reached the fake opener. The layout and markdown tests call plain functions
 * and need no Screen. Expected values lean on the fixture's exact words, categories and order, so
 * an edit to the fixture can change results in many tests. Failure reveals are posted to the event
 * loop, so tests of them must let events run before they count signals.
 */
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/help/WebsiteHelpMarkdown.h"
#include "ui/help/WebsiteHelpScreenPresenter.h"
#include "ui/presentation/TavlinSettingsCatalog.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace website_help_screen_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using HandoffOwner = WebsiteHandoffOwner<TavlinWebsiteHandoff>;
using Failure = WebsiteHandoffFailure<TavlinWebsiteHandoff>;

// Makes a guide whose summary is its title plus the word "summary", so that word matches every
// guide and a row using it tests the category alone. Pass an empty section list for a guide that
// has nothing to select or track.
TavlinHelpGuide guide(const QString &id, TavlinHelpCategory category, const QString &title,
                      QStringList sectionIDs = {u"one"_s, u"two"_s, u"three"_s})
{
    TavlinHelpGuide result;
    result.id = id;
    result.category = category;
    result.title = title;
    result.summary = title + u" summary"_s;
    result.introduction = u"Intro"_s;
    // The section string serves as id and, in capitals, as heading: "two" gives the id "two" and
    // the heading "TWO". Tests later select sections by that id.
    for (const QString &section : sectionIDs)
        result.sections.append(
            {section, section.toUpper(), u"article"_s, {TavlinHelpGuideParagraph{u"Body"_s}}});
    return result;
}

// The first list is the library, the second the support guides. Library order matters because the
// next guide follows it, and "export" comes last with no sections to cover both edges. The support
// guides stay out of the filtered results but can still be opened by id or link.
WebsiteHelpContent content()
{
    return {{guide(u"quickstart"_s, TavlinHelpCategory::general, u"Quick start"_s),
             guide(u"uploading"_s, TavlinHelpCategory::uploading, u"Uploading footage"_s),
             guide(u"export"_s, TavlinHelpCategory::export_, u"Café export"_s, {})},
            {guide(u"report-bug"_s, TavlinHelpCategory::general, u"Reporting a problem"_s),
             guide(u"xml-help-request"_s, TavlinHelpCategory::general, u"Help with XML"_s)},
            u"Answers for every step."_s};
}

// One question each for billing, uploading and general, so a category filter leaves at most one.
// Their order here is the order the filtering rows expect.
TavlinHelpCatalog catalog()
{
    return TavlinHelpCatalog::make(
        TavlinPresentationLocale::en,
        {{u"guide-faq-0"_s, TavlinHelpCategory::billing, u"How is billing done?"_s, u"Monthly."_s},
         {u"guide-faq-1"_s, TavlinHelpCategory::uploading, u"Which files upload?"_s, u"**Video** files."_s},
         {u"guide-faq-2"_s, TavlinHelpCategory::general, u"Where is help?"_s, u"See [the hub](/help)."_s}});
}

// A screen with the fixture content and an owner whose opener answers `opens`.
struct Screen
{
    // Addresses are recorded before the answer is given, so failed attempts count too: two
    // failures and one success leave three entries.
    QList<QUrl> opened;
    bool opens = true;
    // The opener captures this, so a Screen must stay where it was built and not be copied or
    // moved. It reads opens at call time, which lets a test switch from failure to success between
    // two attempts.
    HandoffOwner owner{{}, [this](const QUrl &url) {
                           opened.append(url);
                           return opens;
                       }};
    // Declared after the owner so that it is destroyed first, while the owner it points to still
    // exists.
    WebsiteHelpScreenPresenter presenter;

    explicit Screen(WebsiteHelpContent helpContent = content())
    {
        presenter.setStrings(catalog(), TavlinSettingsCatalog::englishCatalog(u"tavlin.pro"_s),
                             std::move(helpContent));
        presenter.setHandoffOwner(&owner);
    }
    void open(const QString &id) { presenter.openGuide(id); }
    // Keeps the presenter's order, so a comparison with an expected list checks the order as well
    // as the members.
    QStringList guideIDs() const
    {
        QStringList ids;
        for (const TavlinHelpGuide &g : presenter.filteredGuides())
            ids.append(g.id);
        return ids;
    }
    QStringList faqIDs() const
    {
        QStringList ids;
        for (const TavlinHelpFAQ &faq : presenter.filteredFAQs())
            ids.append(faq.id);
        return ids;
    }
};

// The view's item of that name once the items it let go of are gone.
QQuickItem *settledItem(const test::QuickViewWindow &view, const QString &name)
{
    // Items released with deleteLater stay findable until their deferred delete event is
    // delivered. Without this call, a check that an item is gone could still find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return view.item(name);
}

QString guideLink(const QString &id)
{
    return websiteBaseURL() + u"/help/"_s + id;
}

} // namespace

// The class has no fields, so nothing carries over from one test to the next. QtTest pairs each
// slot with the slot of the same name plus _data and runs it once per row. Q_OBJECT in a source
// file is also why the .moc file is included at the end.
class WebsiteHelpScreenTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // Rows give the typed query, the raw category name, the ids expected in order, and whether the
    // screen counts as filtering. A chosen category is enough to count, even with an empty query.
    void filtering_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("guides");
        QTest::addColumn<QStringList>("faqs");
        QTest::addColumn<bool>("filtering");
        const QStringList allGuides{u"quickstart"_s, u"uploading"_s, u"export"_s};
        const QStringList allFAQs{u"guide-faq-0"_s, u"guide-faq-1"_s, u"guide-faq-2"_s};
        QTest::newRow("nothing") << ""
                                 << "all" << allGuides << allFAQs << false;
        // Outer white space is ignored for matching, so this is the same as no query and does not
        // count as filtering.
        QTest::newRow("only spaces") << "  \n "
                                     << "all" << allGuides << allFAQs << false;
        // Matches the guide titled "Uploading footage" but not the question "Which files upload?",
        // which holds only the shorter word. The next row searches for that shorter word and finds
        // both.
        QTest::newRow("word in spaces and breaks")
            << " \tuploading\n"
            << "all" << QStringList{u"uploading"_s} << QStringList{} << true;
        QTest::newRow("letter case ignored")
            << "UPLOAD"
            << "all" << QStringList{u"uploading"_s} << QStringList{u"guide-faq-1"_s} << true;
        // Case is folded but accents are not: "cafe" misses "Café export", while "CAFÉ" in the row
        // below finds it.
        QTest::newRow("accents count") << "cafe"
                                       << "all" << QStringList{} << QStringList{} << true;
        QTest::newRow("accented matches its case")
            << "CAFÉ"
            << "all" << QStringList{u"export"_s} << QStringList{} << true;
        // Only white space at the ends is dropped. An inner space stays part of the search, so
        // this does not match "uploading".
        QTest::newRow("space inside a word") << "upl oading"
                                             << "all" << QStringList{} << QStringList{} << true;
        // The word stands in the title "Reporting a problem", but support guides are not part of
        // the filtered list, so the result is empty.
        QTest::newRow("only a support guide has it") << "reporting"
                                                     << "all" << QStringList{} << QStringList{} << true;
        QTest::newRow("answer text") << "monthly"
                                     << "all" << QStringList{} << QStringList{u"guide-faq-0"_s} << true;
        QTest::newRow("category") << ""
                                  << "uploading" << QStringList{u"uploading"_s}
                                  << QStringList{u"guide-faq-1"_s} << true;
        // Every library guide has "summary" in its summary, so the category is what narrows three
        // guides down to one.
        QTest::newRow("category and query") << "summary"
                                            << "export" << QStringList{u"export"_s} << QStringList{} << true;
        QTest::newRow("category without entries")
            << ""
            << "transcription" << QStringList{} << QStringList{} << true;
    }
    void filtering()
    {
        QFETCH(QString, query);
        QFETCH(QString, category);
        QFETCH(QStringList, guides);
        QFETCH(QStringList, faqs);
        QFETCH(bool, filtering);
        Screen screen;
        screen.presenter.setCategoryRawValue(category);
        screen.presenter.setQuery(query);
        QCOMPARE(screen.guideIDs(), guides);
        QCOMPARE(screen.faqIDs(), faqs);
        QCOMPARE(screen.presenter.isFiltering(), filtering);
        // The query is kept as it was typed, spaces and line breaks included. Trimming affects
        // matching and must not rewrite the text in the search field.
        QCOMPARE(screen.presenter.query(), query);
        // The empty state needs both lists to be empty. The "answer text" row has no guides but
        // one question, so it must not show.
        QCOMPARE(screen.presenter.showsEmptyState(), guides.isEmpty() && faqs.isEmpty());
    }

    // Changing the query or the category while reading goes back to the hub, where the filtered
    // lists are shown. Opening a guide in turn clears the query, so "a" is gone after the second
    // open.
    void editsLeaveTheGuide()
    {
        Screen screen;
        screen.open(u"uploading"_s);
        QVERIFY(screen.presenter.isReading());
        screen.presenter.setQuery(u"a"_s);
        QVERIFY(!screen.presenter.isReading());
        QCOMPARE(screen.presenter.query(), u"a"_s);

        screen.open(u"uploading"_s);
        QCOMPARE(screen.presenter.query(), QString());
        screen.presenter.setCategory(TavlinHelpCategory::billing);
        QVERIFY(!screen.presenter.isReading());
        // Billing has no guide in the fixture but one question, which shows that the two lists are
        // filtered separately.
        QCOMPARE(screen.guideIDs(), QStringList());
        QCOMPARE(screen.faqIDs(), QStringList{u"guide-faq-0"_s});
    }

    void openingAGuide()
    {
        Screen screen;
        QSignalSpy scrolls(&screen.presenter, &WebsiteHelpScreenPresenter::readingScrollRequested);
        // Puts the hub in a filtered state with the contents expanded, so the checks below prove
        // that opening a guide resets each of these instead of finding them at their defaults.
        screen.presenter.setQuery(u"upload"_s);
        screen.presenter.setCategory(TavlinHelpCategory::uploading);
        screen.presenter.setContentsExpanded(true);
        screen.open(u"uploading"_s);
        QCOMPARE(screen.presenter.selectedGuideID(), std::optional(u"uploading"_s));
        QCOMPARE(screen.presenter.query(), QString());
        QCOMPARE(screen.presenter.selectedCategory(), TavlinHelpCategory::all);
        QCOMPARE(screen.presenter.selectedSectionID(), std::optional(u"one"_s));
        QVERIFY(!screen.presenter.contentsExpanded());
        QCOMPARE(screen.presenter.readingRequest()->guideID, u"uploading"_s);
        QCOMPARE(screen.presenter.readingRequest()->targetID, u"help-reading-top"_s);
        QCOMPARE(scrolls.size(), 1);
        // The second argument is true here because reduced motion is not set. The section link
        // test sets it and expects false.
        QCOMPARE(scrolls.at(0), (QVariantList{u"help-reading-top"_s, true}));

        screen.open(u"export"_s);
        // With no sections there is no first one to select, so the "one" left from the previous
        // guide must be cleared and not kept.
        QCOMPARE(screen.presenter.selectedSectionID(), std::nullopt);

        // An unknown id is ignored and the guide that was open stays open.
        screen.open(u"missing"_s);
        QCOMPARE(screen.presenter.selectedGuideID(), std::optional(u"export"_s));
    }

    void sectionLinksRequestEveryTime()
    {
        Screen screen;
        screen.presenter.setReduceMotion(true);
        screen.open(u"quickstart"_s);
        // Created after the guide is opened, so the scroll request made by opening is not counted
        // and the two selections give exactly two signals.
        QSignalSpy scrolls(&screen.presenter, &WebsiteHelpScreenPresenter::readingScrollRequested);
        screen.presenter.setContentsExpanded(true);
        screen.presenter.selectGuideSection(u"quickstart"_s, u"two"_s);
        // Copied by value because the next selection replaces the stored request. The two must
        // differ although guide and section are the same, otherwise a second click on the same
        // link could not be told from the first.
        const WebsiteHelpReadingRequest first = *screen.presenter.readingRequest();
        screen.presenter.selectGuideSection(u"quickstart"_s, u"two"_s);
        QVERIFY(first != *screen.presenter.readingRequest());
        QCOMPARE(first.targetID, u"help-guide-section-quickstart-two"_s);
        QCOMPARE(screen.presenter.selectedSectionID(), std::optional(u"two"_s));
        QVERIFY(!screen.presenter.contentsExpanded());
        QCOMPARE(scrolls.size(), 2);
        QCOMPARE(scrolls.at(1), (QVariantList{u"help-guide-section-quickstart-two"_s, false}));

        // A request for a guide that is not the open one scrolls nothing.
        screen.presenter.selectGuideSection(u"uploading"_s, u"one"_s);
        QCOMPARE(scrolls.size(), 2);
    }

    // Returning ends the reading state and nothing else: the selected section, the expanded
    // contents, the open question and the last request all remain. The question is opened before
    // the guide, so it has to survive both opening and returning.
    void returningToTheHub()
    {
        Screen screen;
        screen.presenter.toggleQuestion(u"guide-faq-1"_s);
        screen.open(u"quickstart"_s);
        screen.presenter.selectGuideSection(u"quickstart"_s, u"three"_s);
        screen.presenter.setContentsExpanded(true);
        screen.presenter.returnToHub();
        QVERIFY(!screen.presenter.isReading());
        QCOMPARE(screen.presenter.selectedSectionID(), std::optional(u"three"_s));
        QVERIFY(screen.presenter.contentsExpanded());
        QCOMPARE(screen.presenter.expandedFAQID(), std::optional(u"guide-faq-1"_s));
        QVERIFY(screen.presenter.readingRequest().has_value());
    }

    // Offsets map section ids to positions relative to the viewport. The current section is the
    // last one at 32 or less: with -50 and 32 it is "two", while an offset of 33 is already too
    // low.
    void currentSectionFollowsScrolling_data()
    {
        QTest::addColumn<QVariantMap>("offsets");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last one above the line")
            << QVariantMap{{u"one"_s, -400}, {u"two"_s, -10}, {u"three"_s, 120}} << "two";
        // When no section has reached the line, the first section of the guide is the fallback.
        // The same applies when the map holds only ids the guide does not have.
        QTest::newRow("none above the line") << QVariantMap{{u"one"_s, 40}, {u"two"_s, 300}} << "one";
        QTest::newRow("exactly on the line") << QVariantMap{{u"one"_s, -50}, {u"two"_s, 32}} << "two";
        QTest::newRow("unknown sections") << QVariantMap{{u"other"_s, -80}} << "one";
        QTest::newRow("a section without offset is skipped")
            << QVariantMap{{u"one"_s, -50}, {u"three"_s, 33}} << "one";
    }
    void currentSectionFollowsScrolling()
    {
        QFETCH(QVariantMap, offsets);
        QFETCH(QString, expected);
        Screen screen;
        screen.open(u"quickstart"_s);
        // Starts from "three", which no row expects, so the first update must change the selection
        // and send one signal. The second call with the same offsets must send none.
        screen.presenter.selectGuideSection(u"quickstart"_s, u"three"_s);
        QSignalSpy changes(&screen.presenter, &WebsiteHelpScreenPresenter::changed);
        screen.presenter.updateSelectedSection(offsets);
        QCOMPARE(screen.presenter.selectedSectionID(), std::optional(expected));
        screen.presenter.updateSelectedSection(offsets);
        QCOMPARE(changes.size(), 1); // an unchanged result is not written again
    }

    // Offsets that name section "one" must not select it when no guide is open, or when the open
    // guide has no sections of its own.
    void sectionTrackingWithoutSections()
    {
        Screen screen;
        screen.presenter.updateSelectedSection(QVariantMap{{u"one"_s, -10}});
        QCOMPARE(screen.presenter.selectedSectionID(), std::nullopt); // hub: nothing
        screen.open(u"export"_s);
        screen.presenter.updateSelectedSection(QVariantMap{{u"one"_s, -10}});
        QCOMPARE(screen.presenter.selectedSectionID(), std::nullopt);
    }

    // A link is handled inside the screen, handed to the browser, or refused with false. A refused
    // link leaves the open guide alone and opens nothing.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("guide");  // open afterwards; empty: the hub
        QTest::addColumn<QString>("opened"); // address handed to the browser
        QTest::newRow("hub") << "/help" << true << ""
                             << "";
        QTest::newRow("library guide") << "/help/export" << true << "export"
                                       << "";
        // A full address on the website's own host is treated like the bare path and opens the
        // guide in place, without the browser.
        QTest::newRow("support guide on the website") << guideLink(u"report-bug"_s) << true << "report-bug"
                                                      << "";
        QTest::newRow("guide not offered") << "/help/billing" << false << "quickstart"
                                           << "";
        QTest::newRow("contact page")
            << "/contact" << true << "quickstart" << websiteBaseURL() + u"/contact"_s;
        QTest::newRow("telegram support") << "/settings#telegram-support" << true << "quickstart"
                                          << websiteBaseURL() + u"/settings#telegram-support"_s;
        // The path alone would match the hub, so this row shows that the host is checked too.
        QTest::newRow("other host") << "https://example.com/help" << false << "quickstart"
                                    << "";
        QTest::newRow("other scheme") << "javascript:alert(1)" << false << "quickstart"
                                      << "";
        QTest::newRow("unknown path") << "/pricing" << false << "quickstart"
                                      << "";
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(bool, handled);
        QFETCH(QString, guide);
        QFETCH(QString, opened);
        Screen screen;
        screen.open(u"quickstart"_s);
        // Setting the query closes the guide and opening it again clears the query. Each row
        // therefore starts from the open quickstart guide with an empty search.
        screen.presenter.setQuery(u"x"_s);
        screen.open(u"quickstart"_s);
        QCOMPARE(screen.presenter.handleHelpLink(QUrl(link)), handled);
        QCOMPARE(screen.presenter.selectedGuideIDText(), guide);
        QCOMPARE(screen.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        QCOMPARE(screen.presenter.query(), QString());
        if (guide == u"report-bug") {
            // A support guide joins the contents while it is read, as their last entry.
            const QList<const TavlinHelpGuide *> contents = screen.presenter.contentsGuides();
            // Three library guides plus the support guide being read. It has no next guide even
            // though library guides exist, because it is not in their sequence.
            QCOMPARE(contents.size(), 4);
            QCOMPARE(contents.last()->id, u"report-bug"_s);
            QCOMPARE(screen.presenter.nextGuide(u"report-bug"_s), nullptr);
        }
    }

    // Opening a question closes the one before it, and toggling the open question closes it,
    // leaving none open.
    void oneQuestionOpenAtATime()
    {
        Screen screen;
        screen.presenter.toggleQuestion(u"guide-faq-1"_s);
        QCOMPARE(screen.presenter.expandedFAQID(), std::optional(u"guide-faq-1"_s));
        screen.presenter.toggleQuestion(u"guide-faq-0"_s);
        QCOMPARE(screen.presenter.expandedFAQID(), std::optional(u"guide-faq-0"_s));
        screen.presenter.toggleQuestion(u"guide-faq-0"_s);
        QCOMPARE(screen.presenter.expandedFAQID(), std::nullopt);

        // Filtering leaves the open question alone.
        screen.presenter.toggleQuestion(u"guide-faq-2"_s);
        screen.presenter.setCategory(TavlinHelpCategory::billing);
        screen.presenter.setCategory(TavlinHelpCategory::all);
        QCOMPARE(screen.presenter.expandedFAQID(), std::optional(u"guide-faq-2"_s));
        // Index 2 is right only because the category was set back to all, which restores the full
        // list of three. The view finds its items by these identifiers, so the prefixes must match
        // the names used in the view test.
        const QVariantMap shown = screen.presenter.filteredFAQList().at(2).toMap();
        QCOMPARE(shown.value(u"identifier"_s), u"help-faq-guide-faq-2"_s);
        QCOMPARE(shown.value(u"answerIdentifier"_s), u"help-faq-answer-guide-faq-2"_s);
    }

    // The next guide follows library order and ends at the last one with a null pointer, without
    // wrapping round to the first.
    void nextGuide()
    {
        Screen screen;
        QCOMPARE(screen.presenter.nextGuide(u"quickstart"_s)->id, u"uploading"_s);
        QCOMPARE(screen.presenter.nextGuide(u"export"_s), nullptr);
        screen.open(u"quickstart"_s);
        QCOMPARE(screen.presenter.nextGuideEntry().value(u"title"_s), u"Next guide: Uploading footage →"_s);
        // Goes through the entry's id, as a click on the next guide would, and lands on the first
        // section of the guide that opens.
        screen.presenter.openGuide(screen.presenter.nextGuideEntry().value(u"id"_s).toString());
        QCOMPARE(screen.presenter.selectedGuideID(), std::optional(u"uploading"_s));
        QCOMPARE(screen.presenter.selectedSectionID(), std::optional(u"one"_s));
        QCOMPARE(screen.presenter.contentsGuides().size(), 3);

        Screen russian;
        russian.presenter.setStrings(TavlinHelpCatalog::make(TavlinPresentationLocale::ru, {}),
                                     TavlinSettingsCatalog::russianCatalog(u"tavlin.pro"_s), content());
        // Guide titles come from the content and the wording around them from the settings
        // catalog, so Russian strings with the English fixture give a mixed title.
        QCOMPARE(russian.presenter.nextGuideTitle(content().libraryGuides.at(1)),
                 u"Следующее руководство: Uploading footage →"_s);
        QCOMPARE(russian.presenter.contentsHeading(), u"РУКОВОДСТВА"_s);
    }

    void handoffFailureShowsRetry()
    {
        Screen screen;
        screen.opens = false;
        QSignalSpy hubReveals(&screen.presenter, &WebsiteHelpScreenPresenter::hubFailureRevealRequested);
        QSignalSpy readingReveals(&screen.presenter,
                                  &WebsiteHelpScreenPresenter::readingFailureRevealRequested);
        screen.presenter.retryFailedHandoff();
        QVERIFY(screen.opened.isEmpty()); // nothing to retry

        screen.presenter.openSupportPage();
        QVERIFY(screen.presenter.hasHandoffFailure());
        QCOMPARE(screen.owner.failure()->reason, Failure::Reason::openFailed);
        // The failure itself is set at once but the request to reveal it is posted. Code that
        // relies on the signal has to return to the event loop first.
        QCOMPARE(hubReveals.size(), 0); // posted, not at once
        QTRY_COMPARE(hubReveals.size(), 1);
        QCOMPARE(hubReveals.at(0).at(0), u"help-website-handoff-failure-scroll-target"_s);
        // No guide is open, so the hub is asked to scroll and the reading page is not.
        QCOMPARE(readingReveals.size(), 0);

        // Retry repeats the address that failed. It fails again here, so the failure stays and the
        // same address is recorded twice; the successful third try clears it.
        screen.presenter.retryFailedHandoff();
        QCOMPARE(screen.opened,
                 (QList<QUrl>{*url(TavlinWebsiteHandoff::support), *url(TavlinWebsiteHandoff::support)}));
        QVERIFY(screen.presenter.hasHandoffFailure());

        screen.opens = true;
        screen.presenter.retryFailedHandoff();
        QVERIFY(!screen.presenter.hasHandoffFailure());
        QCOMPARE(screen.opened.size(), 3);
    }

    // A posted reveal checks the state again when it runs. It must do nothing if the failure has
    // been cleared or another guide has been opened in the meantime.
    void failureRevealRechecksWhenItRuns()
    {
        Screen screen;
        screen.opens = false;
        QSignalSpy hubReveals(&screen.presenter, &WebsiteHelpScreenPresenter::hubFailureRevealRequested);
        QSignalSpy readingReveals(&screen.presenter,
                                  &WebsiteHelpScreenPresenter::readingFailureRevealRequested);

        screen.presenter.openTelegramSupportPage();
        // A second failure, made directly on the owner, replaces the first before any posted work
        // has run. The retry then succeeds, so neither may cause a scroll.
        screen.owner.open(TavlinWebsiteHandoff::support, *url(TavlinWebsiteHandoff::support));
        screen.opens = true;
        screen.presenter.retryFailedHandoff(); // cleared before the posted work runs
        test::drainEvents();
        QCOMPARE(hubReveals.size(), 0);

        screen.opens = false;
        screen.open(u"quickstart"_s);
        screen.presenter.openSupportPage();
        QTRY_COMPARE(readingReveals.size(), 1);
        QCOMPARE(hubReveals.size(), 0);

        screen.owner.open(TavlinWebsiteHandoff::telegramSupport, *url(TavlinWebsiteHandoff::telegramSupport));
        // The failure happened while quickstart was open. Its reveal is out of date once uploading
        // is shown, so the count stays at the one signal from before.
        screen.open(u"uploading"_s); // another guide before the posted work runs
        test::drainEvents();
        QCOMPARE(readingReveals.size(), 1);
    }

    void rejectedAddressesAreNotOpened()
    {
        Screen screen;
        // This owner builds plain http addresses. They are rejected before the opener is called,
        // so nothing is recorded and the reason is rejectedURL and not openFailed.
        HandoffOwner insecure([](TavlinWebsiteHandoff page) { return url(page, u"http://tavlin.test"_s); },
                              [&screen](const QUrl &address) {
                                  screen.opened.append(address);
                                  return true;
                              });
        screen.presenter.setHandoffOwner(&insecure);
        screen.presenter.openSupportPage();
        QVERIFY(screen.opened.isEmpty());
        QCOMPARE(insecure.failure()->reason, Failure::Reason::rejectedURL);
        QVERIFY(screen.presenter.hasHandoffFailure());
        // Detaching the owner also removes its failure from the screen. The local owner is
        // destroyed before the Screen, so this also drops the presenter's link to it in time.
        screen.presenter.setHandoffOwner(nullptr);
        QVERIFY(!screen.presenter.hasHandoffFailure());
    }

    // With no guides the subtitle and the empty state share one message that points to support and
    // the website. This is not filtering, so the usual "no results" text would mislead; the last
    // check shows that text still applies when a library is present.
    void missingLibrary()
    {
        Screen screen(WebsiteHelpContent{});
        QCOMPARE(
            screen.presenter.subtitle(),
            u"The help library could not be opened. Contact support or open the guides on the website."_s);
        QCOMPARE(screen.presenter.emptyStateText(), screen.presenter.subtitle());
        QVERIFY(!screen.presenter.isFiltering());
        QVERIFY(screen.guideIDs().isEmpty());
        QVERIFY(!screen.presenter.handleHelpLink(QUrl(u"/help/quickstart"_s)));
        QCOMPARE(Screen().presenter.emptyStateText(), catalog().noResults);
    }

    // The rows sit on both sides of each switch. Content stops growing at 1040, reading turns wide
    // at 640, and the contents column goes from 208 with spacing 20 at 899 to 228 with spacing 32
    // at 900.
    void layout_data()
    {
        QTest::addColumn<qreal>("pageWidth");
        QTest::addColumn<bool>("guideOpen");
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<bool>("headerWide");
        QTest::addColumn<bool>("readingWide");
        QTest::addColumn<qreal>("contentsWidth");
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("1040 hub") << 1040.0 << false << 1040.0 << true << true << 228.0 << 32.0;
        QTest::newRow("899 hub") << 899.0 << false << 899.0 << false << true << 208.0 << 20.0;
        QTest::newRow("2000 hub") << 2000.0 << false << 1040.0 << true << true << 228.0 << 32.0;
        // Same width as the hub row above, but an open guide keeps the header narrow at any width
        // tested here.
        QTest::newRow("2000 reading") << 2000.0 << true << 1040.0 << false << true << 228.0 << 32.0;
        QTest::newRow("639 reading") << 639.0 << true << 639.0 << false << false << 208.0 << 20.0;
        QTest::newRow("640 reading") << 640.0 << true << 640.0 << false << true << 208.0 << 20.0;
        QTest::newRow("900 reading") << 900.0 << true << 900.0 << false << true << 228.0 << 32.0;
    }
    void layout()
    {
        QFETCH(qreal, pageWidth);
        QFETCH(bool, guideOpen);
        QFETCH(qreal, contentWidth);
        QFETCH(bool, headerWide);
        QFETCH(bool, readingWide);
        QFETCH(qreal, contentsWidth);
        QFETCH(qreal, spacing);
        using L = WebsiteHelpScreenLayout;
        QCOMPARE(L::contentWidth(pageWidth), contentWidth);
        QCOMPARE(L::isHeaderWide(pageWidth, guideOpen), headerWide);
        QCOMPARE(L::isReadingWide(pageWidth), readingWide);
        QCOMPARE(L::contentsColumnWidth(pageWidth), contentsWidth);
        QCOMPARE(L::readingSpacing(pageWidth), spacing);
    }

    // Reading width is the page width less 32, held between 1 and 720: 500 gives 468, 940 would
    // give 908 and is cut to 720, and 20 would be negative and becomes 1. The grid keeps at least
    // one column.
    void readingAndGridWidths_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("readingWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("20") << 20.0 << 1.0 << 1;
        QTest::newRow("500") << 500.0 << 468.0 << 1;
        QTest::newRow("599") << 599.0 << 567.0 << 1;
        QTest::newRow("620") << 620.0 << 588.0 << 2;
        QTest::newRow("940") << 940.0 << 720.0 << 3;
        QTest::newRow("2000") << 2000.0 << 720.0 << 6;
    }
    void readingAndGridWidths()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, readingWidth);
        QFETCH(int, columns);
        QCOMPARE(WebsiteHelpScreenLayout::readingWidth(width), readingWidth);
        QCOMPARE(WebsiteHelpScreenLayout::gridColumns(width), columns);
    }

    // Expected bodies leave out the outer span, which the test adds itself.
    void markdown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << "Hello"
                               << "Hello";
        QTest::newRow("strong and emphasis") << "**Bold** and *it*"
                                             << "<b>Bold</b> and <i>it</i>";
        QTest::newRow("link") << "See [the hub](/help)."
                              << "See <a href=\"/help\">the hub</a>.";
        // Markup in the source is shown as text, so its special characters are escaped and only
        // tags made by the converter take effect.
        QTest::newRow("markup is text") << "<b>x</b> & \"y\""
                                        << "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;";
        // The quote is escaped inside the address as well, otherwise it would end the href
        // attribute early.
        QTest::newRow("quote in a destination") << "[x](/a\"onclick=b)"
                                                << "<a href=\"/a&quot;onclick=b\">x</a>";
        // Markers without a partner stay as literal text, so a half-written emphasis or link loses
        // no characters.
        QTest::newRow("unclosed markers stay") << "**open and [link]("
                                               << "**open and [link](";
        // A line break becomes a tag while the double space is left as it is. The pre-wrap style
        // on the outer span is what keeps both spaces visible.
        QTest::newRow("whitespace kept") << "a  b\nc"
                                         << "a  b<br/>c";
        QTest::newRow("escape") << "\\*not\\*"
                                << "*not*";
        QTest::newRow("code") << "`**x**`"
                              << "<code>**x**</code>";
        QTest::newRow("spaced asterisks") << "2 * 3 * 4"
                                          << "2 * 3 * 4";
    }
    void markdown()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QCOMPARE(helpMarkdownText(text), u"<span style=\"white-space: pre-wrap\">"_s + body + u"</span>"_s);
    }

    void viewHubAndReading()
    {
        QList<QUrl> opened;
        // The opener fails each time, so the failure notice stays up through the retry and into
        // the reading page. The owner is declared before the view so that it outlives it.
        HandoffOwner owner({}, [&opened](const QUrl &address) {
            opened.append(address);
            return false;
        });
        test::QuickViewWindow view{QSize(1100, 900)};
        QVERIFY2(
            view.show("WebsiteHelpView",
                      {{u"theme"_s, u"dark"_s}, {u"handoffOwner"_s, QVariant::fromValue<QObject *>(&owner)}},
                      1100),
            qPrintable(view.error()));
        view.root->setHeight(900);
        // This is the presenter the view itself uses, so calls on it change what is drawn, and
        // clicks on items can be read back from it.
        auto *presenter = view.root->property("screen").value<WebsiteHelpScreenPresenter *>();
        QVERIFY(presenter);
        QCOMPARE(&presenter->handoffOwner(), &owner);
        // Replaces the view's strings and content with the fixture, so the item names below can be
        // built from known ids.
        presenter->setStrings(catalog(), TavlinSettingsCatalog::englishCatalog(u"tavlin.pro"_s), content());

        QVERIFY(settledItem(view, u"help-hub"_s));
        QVERIFY(settledItem(view, u"help-hub-card-uploading"_s));
        QVERIFY(settledItem(view, u"help-hub-guide-report-bug"_s));
        QVERIFY(settledItem(view, u"help-section-support"_s));
        QVERIFY(!settledItem(view, u"help-no-results"_s));

        // Invokes the item's clicked signal by name and sends no mouse event, so the item does not
        // have to be scrolled into sight.
        QMetaObject::invokeMethod(settledItem(view, u"help-faq-guide-faq-2"_s), "clicked");
        QVERIFY(settledItem(view, u"help-faq-answer-guide-faq-2"_s));
        QMetaObject::invokeMethod(settledItem(view, u"help-faq-guide-faq-1"_s), "clicked");
        // New items are expected at once, but items going away are polled for, since the view may
        // need some event turns to let them go.
        QTRY_VERIFY(!settledItem(view, u"help-faq-answer-guide-faq-2"_s));
        QVERIFY(settledItem(view, u"help-faq-answer-guide-faq-1"_s));

        QMetaObject::invokeMethod(settledItem(view, u"help-support-handoff"_s), "clicked");
        QCOMPARE(opened, QList<QUrl>{*url(TavlinWebsiteHandoff::support)});
        QVERIFY(settledItem(view, u"help-website-handoff-failure"_s));
        QMetaObject::invokeMethod(settledItem(view, u"help-website-handoff-retry"_s), "clicked");
        QCOMPARE(opened.size(), 2);

        presenter->setQuery(u"nothing matches this"_s);
        QVERIFY(settledItem(view, u"help-no-results"_s));
        QTRY_VERIFY(!settledItem(view, u"help-section-support"_s));
        // The query has to be cleared before the next step, because the quickstart card on the hub
        // is filtered out while it is set.
        presenter->setQuery({});

        QMetaObject::invokeMethod(settledItem(view, u"help-hub-guide-quickstart"_s), "clicked");
        QVERIFY(presenter->isReading());
        QVERIFY(settledItem(view, u"help-guide-card-quickstart"_s));
        QVERIFY(settledItem(view, u"help-guide-section-quickstart-two"_s));
        QVERIFY(settledItem(view, u"help-guide-sections-quickstart"_s));
        QVERIFY(settledItem(view, u"help-website-handoff-failure"_s));
        QVERIFY(settledItem(view, u"help-navigation-viewport"_s));
        // The title block is hidden while reading but not destroyed, so its visibility is checked
        // and not its absence.
        QVERIFY(!settledItem(view, u"help-title-block"_s)->isVisible());

        QMetaObject::invokeMethod(settledItem(view, u"help-guide-section-link-quickstart-three"_s),
                                  "clicked");
        QCOMPARE(presenter->selectedSectionIDText(), u"three"_s);
        QMetaObject::invokeMethod(settledItem(view, u"help-next-guide"_s), "clicked");
        QCOMPARE(presenter->selectedGuideIDText(), u"uploading"_s);
        QVERIFY(settledItem(view, u"help-guide-card-uploading"_s));

        // 600 is below the 640 limit for wide reading, so the contents collapse behind a toggle.
        // The button back to the hub is hidden with them and can be clicked only after the toggle
        // has been opened.
        view.root->setWidth(600);
        QTRY_VERIFY(settledItem(view, u"help-contents-toggle"_s));
        QTRY_VERIFY(!settledItem(view, u"help-back-to-hub"_s));
        QMetaObject::invokeMethod(settledItem(view, u"help-contents-toggle"_s), "clicked");
        QVERIFY(presenter->contentsExpanded());
        QMetaObject::invokeMethod(settledItem(view, u"help-back-to-hub"_s), "clicked");
        QVERIFY(!presenter->isReading());
        QTRY_VERIFY(settledItem(view, u"help-hub"_s));
        QTRY_VERIFY(!settledItem(view, u"help-guide-card-uploading"_s));
    }

    // The view must work with no handoff owner set and an empty library. The support section stays
    // so that the reader still has somewhere to go, unlike after a query without matches, which
    // removes it. The catalog has no questions, so that section is absent.
    void viewWithoutLibraryOrOwner()
    {
        test::QuickViewWindow view{QSize(500, 700)};
        QVERIFY2(view.show("WebsiteHelpView", {{u"locale"_s, u"ru"_s}}, 500), qPrintable(view.error()));
        view.root->setHeight(700);
        auto *presenter = view.root->property("screen").value<WebsiteHelpScreenPresenter *>();
        presenter->setStrings(TavlinHelpCatalog::make(TavlinPresentationLocale::ru, {}),
                              TavlinSettingsCatalog::russianCatalog(u"tavlin.pro"_s), {});
        QVERIFY(presenter->helpUsesRussian());
        QVERIFY(settledItem(view, u"help-no-results"_s));
        QCOMPARE(settledItem(view, u"help-subtitle"_s)->property("text").toString(), presenter->subtitle());
        QVERIFY(settledItem(view, u"help-section-support"_s));
        QVERIFY(!settledItem(view, u"help-section-faq"_s));
    }
};

TAVLIN_TEST(WebsiteHelpScreenTest)

} // namespace website_help_screen_test

#include "WebsiteHelpScreenTest.moc"
