/*
 * Checks the English and Russian text tables and the help and settings catalogs inside them. The
 * helpers in the unnamed namespace pick a table by language, list its text members as member
 * pointers and reduce help lists to their ids, so one loop or comparison can serve both languages.
 * Some tests compare chosen texts word for word, while others check rules that hold across a
 * table: no listed text is empty, both languages keep the same ids in the same order, and the
 * website host and the FAQ list come from what is passed in. The tests only read the tables, so
 * they don't depend on the order they run in.
 */
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinHelpCatalog.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/TavlinSettingsCatalog.h"

#include <QTest>

#include <vector>

namespace tavlin_navigation_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Returns a reference, so callers read the table itself and not a copy. The bool matches the
// "russian" column that the data-driven tests use.
const TavlinPresentationStrings &table(bool russian)
{
    return russian ? TavlinPresentationStrings::russian() : TavlinPresentationStrings::english();
}

// Pointers to members name a field without naming an object, so the same list can be applied to
// the English and the Russian catalog. A new text member has to be added here too, or
// everyTextIsFilled() won't look at it.
std::vector<QString TavlinNavigationCatalog::*> navigationFields()
{
    using N = TavlinNavigationCatalog;
    return {&N::home, &N::settings, &N::help, &N::signOut, &N::lightTheme, &N::darkTheme, &N::localeAction};
}

// Works like navigationFields(), but the number of entries is also pinned: everyTextIsFilled()
// expects 27, so adding or removing an entry means changing that number as well.
std::vector<QString TavlinSettingsCatalog::*> settingsFields()
{
    using S = TavlinSettingsCatalog;
    return {&S::title,
            &S::description,
            &S::account,
            &S::authenticatedSession,
            &S::accountDescription,
            &S::appearance,
            &S::theme,
            &S::light,
            &S::dark,
            &S::language,
            &S::english,
            &S::russian,
            &S::security,
            &S::securityDescription,
            &S::notifications,
            &S::notificationsDescription,
            &S::websiteOnlyUnavailable,
            &S::manageAccount,
            &S::openOnWebsite,
            &S::referral,
            &S::referralDescription,
            &S::telegramSupport,
            &S::telegramSupportDescription,
            &S::websiteHandoffFailureTitleFormat,
            &S::websiteHandoffFailureBody,
            &S::retryWebsiteHandoff,
            &S::signOut};
}

// Holds only the plain text members. The lists of steps, tutorials, issues and practices have
// other types, so everyTextIsFilled() walks them separately.
std::vector<QString TavlinHelpCatalog::*> helpTextFields()
{
    using H = TavlinHelpCatalog;
    return {&H::title,
            &H::description,
            &H::searchPlaceholder,
            &H::allCategory,
            &H::generalCategory,
            &H::uploadingCategory,
            &H::transcriptionCategory,
            &H::storyScriptCategory,
            &H::exportCategory,
            &H::workflow,
            &H::workflowDescription,
            &H::tutorials,
            &H::viewAllTutorials,
            &H::xmlGuidance,
            &H::xmlGuidanceDescription,
            &H::viewXMLGuide,
            &H::bestPractices,
            &H::quickAccess,
            &H::gettingStarted,
            &H::contactSupport,
            &H::reportBug,
            &H::xmlHelp,
            &H::faq,
            &H::support,
            &H::supportDescription,
            &H::emailSupport,
            &H::telegramConnect,
            &H::noResults};
}

// Keeps the order of the items, so comparing two results checks order and length as well as the
// ids themselves.
QStringList ids(const QList<TavlinHelpItem> &items)
{
    QStringList result;
    for (const TavlinHelpItem &item : items)
        result.append(item.id);
    return result;
}

// Same reduction for question-and-answer entries, which are a separate type from TavlinHelpItem;
// overload resolution picks the right version from the list passed in.
QStringList ids(const QList<TavlinHelpFAQ> &items)
{
    QStringList result;
    for (const TavlinHelpFAQ &item : items)
        result.append(item.id);
    return result;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a slot with its data by name:
// texts_data() fills the rows that texts() then runs once per row. Renaming one means renaming the
// other. Because Q_OBJECT sits in a .cpp file, the generated .moc file has to be included at the
// end.
class TavlinNavigationTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Each text is listed once with both expected values, and the loop turns it into one row
        // per language.
        for (const bool russian : {false, true}) {
            const TavlinPresentationStrings &t = table(russian);
            const char *lang = russian ? "ru" : "en";
            // Adds one row tagged with language and name. In the second pass,
            // row("navigation.home", ...) gives the tag "ru navigation.home" and expects the
            // fourth argument, "Главная". The lambda captures by reference, so it must not outlive
            // the loop pass that owns lang and t.
            const auto row = [&](const char *name, const QString &actual, const QString &en,
                                 const QString &ru) {
                QTest::addRow("%s %s", lang, name) << russian << actual << (russian ? ru : en);
            };
            row("navigation.home", t.navigation.home, u"Home"_s, u"Главная"_s);
            row("navigation.signOut", t.navigation.signOut, u"Sign Out"_s, u"Выйти"_s);
            row("navigation.darkTheme", t.navigation.darkTheme, u"Dark theme"_s, u"Тёмная тема"_s);
            // This label names the language to switch to, so the English table holds "Русский" and
            // the Russian one "English". That is the reverse of settings.english below, which
            // names English in the table's own language.
            row("navigation.localeAction", t.navigation.localeAction, u"Русский"_s, u"English"_s);
            row("settings.accountDescription", t.settings.accountDescription,
                u"Project and workflow requests use the current keyring-backed session."_s,
                u"Запросы проектов и процессов используют текущую сессию из связки ключей."_s);
            row("settings.english", t.settings.english, u"English"_s, u"Английский"_s);
            row("settings.referral", t.settings.referral, u"Referral"_s, u"Реферальная программа"_s);
            // The stored text is a template: {destination} must still be there unfilled, since
            // failureTitleFillsDestination() replaces it later.
            row("settings.failureTitle", t.settings.websiteHandoffFailureTitleFormat,
                u"Couldn’t open {destination}"_s, u"Не удалось открыть: {destination}"_s);
            row("settings.failureBody", t.settings.websiteHandoffFailureBody,
                u"The secure website handoff did not open. Check your default browser and try again."_s,
                u"Безопасный переход на сайт не открылся. Проверьте браузер по умолчанию и повторите."_s);
            row("help.searchPlaceholder", t.help.searchPlaceholder, u"Search for help..."_s,
                u"Поиск по справке..."_s);
            row("help.transcriptionCategory", t.help.transcriptionCategory, u"Transcription"_s, u"Текст"_s);
            // Goes through categoryLabel() rather than reading a member, so it also covers the
            // step from the category to its label.
            row("help.storyScript label", t.help.categoryLabel(TavlinHelpCategory::storyScript), u"Script"_s,
                u"Сценарий"_s);
            row("help.viewXMLGuide", t.help.viewXMLGuide, u"View Full XML Guide →"_s,
                u"Полное руководство по XML →"_s);
            row("help.supportDescription", t.help.supportDescription,
                u"Our team is here to help — by email or right inside Telegram. We typically respond within 24 hours."_s,
                u"Наша команда готова помочь — по почте или прямо в Telegram. Обычно отвечаем в течение 24 часов."_s);
            // value() returns a default-built item when the index is out of range, so a list that
            // is too short shows up as a failed comparison instead of an invalid access. Index 4
            // is the fifth step, whose id is "compose".
            row("help.workflowSteps[4]", t.help.workflowSteps.value(4).title, u"Compose in Studio"_s,
                u"Соберите в Studio"_s);
            row("help.xmlIssues[6]", t.help.xmlIssues.value(6).title,
                u"Portable XML saved safely on this computer"_s,
                u"Портативный XML безопасно сохранён на этом компьютере"_s);
            row("help.bestPracticeItems[9]", t.help.bestPracticeItems.value(9).question,
                u"Match the framerate"_s, u"Совпадение фреймрейта"_s);
        }
    }

    // The table lookups have already happened in texts_data(), so only the two strings of the row
    // are compared here.
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void everyTextIsFilled_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("en") << false;
        QTest::newRow("ru") << true;
    }

    void everyTextIsFilled()
    {
        QFETCH(bool, russian);
        const TavlinPresentationStrings &t = table(russian);
        // Guards the helper's list, not the catalog. The cast gives both sides the same type,
        // which QCOMPARE needs.
        QCOMPARE(settingsFields().size(), size_t(27));
        for (const auto field : navigationFields())
            QVERIFY(!(t.navigation.*field).isEmpty());
        for (const auto field : settingsFields())
            QVERIFY(!(t.settings.*field).isEmpty());
        for (const auto field : helpTextFields())
            QVERIFY(!(t.help.*field).isEmpty());
        // These three lists share one item type, so they fit in one braced list. Copying them into
        // it is cheap because QList shares its data until a copy is changed.
        for (const auto &list : {t.help.workflowSteps, t.help.tutorialItems, t.help.xmlIssues}) {
            for (const TavlinHelpItem &item : list) {
                QVERIFY(!item.id.isEmpty());
                QVERIFY(!item.title.isEmpty());
            }
        }
        for (const TavlinHelpFAQ &item : t.help.bestPracticeItems)
            QVERIFY(!item.question.isEmpty());
        // The XML issues are titles only, so here an empty description is the expected state and a
        // filled one fails the test.
        for (const TavlinHelpItem &item : t.help.xmlIssues)
            QVERIFY(item.description.isEmpty());
    }

    void listsShareIdsAndCategories()
    {
        const TavlinHelpCatalog &en = TavlinPresentationStrings::english().help;
        const TavlinHelpCatalog &ru = TavlinPresentationStrings::russian().help;
        // Fixes the ids and their order for English first; the Russian lists are then compared
        // with the English ones, so the literals appear only once.
        QCOMPARE(ids(en.workflowSteps), (QStringList{u"create"_s, u"upload"_s, u"transcribe"_s, u"review"_s,
                                                     u"compose"_s, u"export"_s}));
        QCOMPARE(ids(en.tutorialItems), (QStringList{u"setup"_s, u"transcription"_s, u"story-export"_s}));
        QCOMPARE(en.xmlIssues.size(), 7);
        QCOMPARE(en.bestPracticeItems.size(), 10);
        QCOMPARE(ids(ru.workflowSteps), ids(en.workflowSteps));
        QCOMPARE(ids(ru.tutorialItems), ids(en.tutorialItems));
        QCOMPARE(ids(ru.xmlIssues), ids(en.xmlIssues));
        QCOMPARE(ids(ru.bestPracticeItems), ids(en.bestPracticeItems));
        // The id comparison just above ends the test if the lengths differ, so an index that is
        // valid for the English list is valid for the Russian one too.
        for (qsizetype i = 0; i < en.bestPracticeItems.size(); ++i)
            QCOMPARE(ru.bestPracticeItems[i].category, en.bestPracticeItems[i].category);
        QCOMPARE(en.workflowSteps.last().category, TavlinHelpCategory::export_);
        // The index is 0-based, so this is the sixth practice. Its id and category are checked
        // together, so moving it within the list fails here even if both languages move alike.
        QCOMPARE(en.bestPracticeItems[5].id, u"bp-steer"_s);
        QCOMPARE(en.bestPracticeItems[5].category, TavlinHelpCategory::storyScript);
    }

    void websiteHostTextsEndWithTheHost()
    {
        // The expected texts are built from the host the catalog reports, so the test holds for
        // whichever host this build uses. The host must not be empty, or the comparisons below
        // would accept texts that name no site.
        const QString host = TavlinSettingsCatalog::buildWebsiteHost();
        QVERIFY(!host.isEmpty());
        QCOMPARE(TavlinPresentationStrings::english().settings.openOnWebsite, u"Open on "_s + host);
        QCOMPARE(TavlinPresentationStrings::russian().settings.websiteOnlyUnavailable,
                 u"Доступно на "_s + host);

        // Builds a catalog for a host given at run time, which shows that the host comes from the
        // argument. The search for an opening brace catches a placeholder left unfilled.
        const TavlinSettingsCatalog other = TavlinSettingsCatalog::russianCatalog(u"example.org"_s);
        QCOMPARE(other.openOnWebsite, u"Открыть на example.org"_s);
        QVERIFY(!other.websiteOnlyUnavailable.contains(u'{'));
    }

    void failureTitleFillsDestination()
    {
        // The value carries braces of its own. "{x}" has no entry in the list and must come
        // through as plain text, so the English result is "Couldn’t open Telegram {x}".
        const auto fill = [](const QString &format) {
            return fillPlaceholders(format, {{u"{destination}"_s, u"Telegram {x}"_s}});
        };
        QCOMPARE(fill(TavlinPresentationStrings::english().settings.websiteHandoffFailureTitleFormat),
                 u"Couldn’t open Telegram {x}"_s);
        QCOMPARE(fill(TavlinPresentationStrings::russian().settings.websiteHandoffFailureTitleFormat),
                 u"Не удалось открыть: Telegram {x}"_s);
    }

    void faqsComeFromTheLibraryOnly()
    {
        // With no FAQ entries passed in, the catalog still has its own texts and its ten
        // practices; only faqs is empty.
        const TavlinHelpCatalog unreadable = TavlinHelpCatalog::make(TavlinPresentationLocale::ru, {});
        QVERIFY(unreadable.faqs.isEmpty());
        QCOMPARE(unreadable.title, u"Центр помощи"_s);
        QCOMPARE(unreadable.bestPracticeItems.size(), 10);

        // Designated initializers must follow the order in which the members are declared, so
        // reordering TavlinHelpFAQ breaks this at compile time.
        const QList<TavlinHelpFAQ> library{{.id = u"faq-1"_s,
                                            .category = TavlinHelpCategory::export_,
                                            .question = u"Q"_s,
                                            .answer = u"A"_s}};
        const TavlinHelpCatalog read = TavlinHelpCatalog::make(TavlinPresentationLocale::ru, library);
        QCOMPARE(read.faqs, library);
        // The two catalogs are made with the same locale and differ only in the library passed in,
        // so this shows that comparing catalogs takes faqs into account.
        QVERIFY(read != unreadable);
        // The same library goes in for English and comes out unchanged, so the entries are not
        // picked or translated by locale.
        QCOMPARE(TavlinHelpCatalog::make(TavlinPresentationLocale::en, library).faqs, library);
    }
};

TAVLIN_TEST(TavlinNavigationTextsTest)

} // namespace tavlin_navigation_texts_test

#include "TavlinNavigationTextsTest.moc"
