/*
 * Loads the website settings page in a real Qt Quick window and checks its layout, texts, buttons
 * and the state they change. Stage builds what the page needs: settings on volatile defaults, a
 * runtime with stubbed operations, and a handoff owner whose opener records addresses. A test
 * usually constructs a Stage, adjusts its flags, calls show, clicks items by name, and then reads
 * the presenter, the runtime or the recorded calls. Some checks need no window and call the
 * presenter or the status function directly. Changes that reach the page through layout or the
 * event loop are awaited with the QTRY macros.
 */
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/presentation/Theme.h"
#include "ui/settings/WebsiteSettingsViewPresenter.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QJSValue>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace website_settings_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// What the host's actions were asked to do; also holds an update check open until answered.
class Host : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    // Must be invokable because the functions built by Stage::action call it from JavaScript.
    Q_INVOKABLE void record(const QString &call) { calls.append(call); }
    // Releases the update check that is waiting in Stage; call it after the check has started, or
    // the signal has no listener.
    void answer() { Q_EMIT answered(); }
Q_SIGNALS:
    void answered();
};

// Members are destroyed in reverse order, so the window goes before the runtime, settings, host
// and owner that its page was given. The defaults stand before the settings built on them for the
// same reason.
struct Stage
{
    // The lambdas read websiteBase and opens when they run, so a test may change either one after
    // construction and affect the next click.
    explicit Stage(bool withChecker = false, QString base = u"https://tavlin.example"_s)
        : websiteBase(std::move(base)),
          owner([this](TavlinWebsiteHandoff page) { return url(page, websiteBase); },
                [this](const QUrl &address) {
                    // Logged before the result is known, so a refused opening is recorded too.
                    opened.append(address);
                    return opens;
                })
    {
        DesktopSettingsRuntimeOperations operations;
        // Finds no application for any identifier, which makes every editor look as if it were not
        // installed, whatever this computer has.
        operations.detector.resolveApplicationURL = [](const QString &) { return std::optional<QUrl>(); };
        // Without this operation the runtime reports update checks as unavailable, so the default
        // Stage covers that case.
        if (withChecker)
            operations.updateChecker = [this](std::stop_token)
                -> QCoro::Task<std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError>> {
                // Keeps the check in progress until Host::answer is called, which lets a test look
                // at the page in between.
                co_await qCoro(&host, &Host::answered);
                co_return DesktopSignedUpdateResult::available(u"2.4.0"_s,
                                                               QUrl(u"https://tavlin.example/d"_s));
            };
        DesktopApplicationBundle bundle;
        bundle.textResource = [](const QString &, const QString &) { return std::optional<QByteArray>(); };
        // Only the version key has a value; every other key reads as absent.
        bundle.infoValue = [](const QString &key) {
            return key == u"CFBundleShortVersionString" ? QVariant(u"1.4.0"_s) : QVariant();
        };
        runtime = std::make_unique<DesktopSettingsRuntime>(bundle, std::move(operations));
    }

    // Must succeed before items, texts or the presenter are used. It returns false both when the
    // page fails to load and when the page has no presenter.
    bool show(QVariantMap extra = {}, qreal width = 900)
    {
        view.engine.globalObject().setProperty(u"host"_s, view.engine.newQObject(&host));
        // A QObject without a parent that is wrapped for JavaScript would otherwise belong to the
        // engine, and its garbage collector could delete this member of Stage.
        QQmlEngine::setObjectOwnership(&host, QQmlEngine::CppOwnership);
        QVariantMap properties{{u"settings"_s, QVariant::fromValue(&settings)},
                               {u"desktopRuntime"_s, QVariant::fromValue(runtime.get())},
                               {u"handoffOwner"_s, QVariant::fromValue<QObject *>(&owner)},
                               {u"signOut"_s, QVariant::fromValue(action(u"signOut"_s))}};
        // Inserted last, so a test's entry replaces a default with the same key.
        properties.insert(extra);
        if (!view.show("WebsiteSettingsView", properties, width))
            return false;
        view.root->setHeight(700);
        presenter = view.root->property("presenter").value<WebsiteSettingsViewPresenter *>();
        return presenter != nullptr;
    }

    // A host action that records its name.
    QJSValue action(const QString &name)
    {
        // The name is pasted into a JavaScript string as it is, so it must contain no quotes or
        // backslashes. The function looks up host when it is called, so an action may be created
        // before show has set that global.
        return view.engine.evaluate(u"(function () { host.record(\"%1\") })"_s.arg(name));
    }

    QQuickItem *item(const QString &name) const { return view.item(name); }
    // False for an item that does not exist as well as for a hidden one. Tests that need the item
    // to be absent check item instead.
    bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QString text(const QString &name) const
    {
        // A missing item gives an empty string, so a comparison with real text fails instead of
        // crashing.
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    void click(const QString &name) const
    {
        QQuickItem *button = item(name);
        // The signal below is emitted directly, without a pointer event, so nothing else would
        // stop a click on a hidden or disabled button. A failed check returns from this helper
        // only; the test carries on, already marked as failed.
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
        QMetaObject::invokeMethod(button, "clicked");
    }
    // Mapped to the root so that items with different parents can be compared. The item must
    // exist.
    qreal top(const QString &name) const { return item(name)->mapToItem(view.root, QPointF()).y(); }

    QString websiteBase;
    QList<QUrl> opened;
    bool opens = true;
    SettingsWebsiteHandoffOwner owner;
    Host host;
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    std::unique_ptr<DesktopSettingsRuntime> runtime;
    test::QuickViewWindow view{{1000, 720}};
    WebsiteSettingsViewPresenter *presenter = nullptr;
};

} // namespace

class WebsiteSettingsViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void cardsStandInOrderWithoutABanner()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        // The failure item must not exist at all here, while the banner may exist as long as it is
        // hidden.
        QVERIFY(!stage.item(u"settings-website-handoff-failure"_s));
        QVERIFY(!stage.shows(u"settings-website-handoff-banner"_s));
        const QStringList order{u"settings-card-native-preferences"_s, u"settings-card-connectors"_s,
                                u"settings-side-column"_s, u"settings-card-about"_s};
        // Each card is compared with the one before it, so a failure names the first card that is
        // out of place.
        for (qsizetype i = 1; i < order.size(); ++i)
            QVERIFY2(stage.top(order.at(i - 1)) < stage.top(order.at(i)), qPrintable(order.at(i)));
        QVERIFY(stage.top(u"settings-card-account"_s) < stage.top(u"settings-card-services"_s));
        QCOMPARE(stage.text(u"settings-about-version"_s),
                 u"Tavlin Desktop \u00b7 v"_s + stage.runtime->appVersion());
        QCOMPARE(stage.text(u"settings-update-status"_s), u"Update checks are unavailable in this build."_s);
        QVERIFY(stage.item(u"settings-card-account"_s)->property("label").toString() == u"Account"_s);
    }

    // The column takes the offered width up to 1040 and does not fall below 0, so 1400 gives 1040
    // and -5 gives 0. The groups stand side by side from 480 upwards: 480 still fits and 479 does
    // not.
    void layoutWidths_data()
    {
        QTest::addColumn<qreal>("offered");
        QTest::addColumn<qreal>("column");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide") << qreal(1400) << qreal(1040) << true;
        QTest::newRow("medium") << qreal(700) << qreal(700) << true;
        QTest::newRow("exactly two groups") << qreal(480) << qreal(480) << true;
        QTest::newRow("narrow") << qreal(479) << qreal(479) << false;
        QTest::newRow("negative") << qreal(-5) << qreal(0) << false;
    }
    void layoutWidths()
    {
        QFETCH(qreal, offered);
        QFETCH(qreal, column);
        QFETCH(bool, sideBySide);
        QCOMPARE(WebsiteSettingsViewPresenter::columnWidth(offered), column);
        QCOMPARE(WebsiteSettingsViewPresenter::preferencesSideBySide(offered), sideBySide);
    }

    void narrowPagesStackThePreferenceGroups()
    {
        Stage stage;
        // At 440 the page is under the 480 limit, so the language group has to start at least 52
        // below the top of the theme group.
        QVERIFY2(stage.show({}, 440), qPrintable(stage.view.error()));
        QTRY_VERIFY(stage.top(u"settings-language-group"_s) >=
                    stage.top(u"settings-theme-group"_s) + 36 + 16);
        // Widening the open page must rearrange it without a reload. The wait is needed because
        // the new positions arrive with a later layout pass.
        stage.view.root->setWidth(1400);
        QTRY_COMPARE(stage.top(u"settings-language-group"_s), stage.top(u"settings-theme-group"_s));
        QCOMPARE(stage.item(u"settings-column"_s)->width(), 1040);
    }

    void themeAndLanguageChangeAtOnce()
    {
        Stage stage;
        // The window's theme follows the settings, as the root view makes it do.
        Theme::follow(&stage.settings);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QVERIFY(stage.presenter->lightThemeControl().selected);
        QVERIFY(stage.presenter->lightThemeControl().isFilled());
        stage.click(u"settings-theme-dark"_s);
        QCOMPARE(stage.settings.theme(), TavlinTheme::dark);
        // The choice is written to the defaults on the click itself, with no separate save step.
        QCOMPARE(stage.defaults.value(TavlinPresentationSettings::themeKey).toString(), u"dark"_s);
        QVERIFY(stage.presenter->darkThemeControl().selected);
        QVERIFY(!stage.presenter->lightThemeControl().selected);
        // The window's palette is shared state outside the presenter, so it is checked on its own.
        QCOMPARE(Theme::currentColors(),
                 TavlinPaletteColors::from(TavlinThemePalette::palette(TavlinTheme::dark)));

        // The page is not loaded again after this click, so the Russian titles below show that the
        // presenter and the visible texts follow the locale while open.
        stage.click(u"settings-locale-ru"_s);
        QCOMPARE(stage.settings.locale(), TavlinPresentationLocale::ru);
        QCOMPARE(stage.defaults.value(TavlinPresentationSettings::localeKey).toString(), u"ru"_s);
        QCOMPARE(stage.text(u"settings-locale-ru"_s), u"Русский"_s);
        QCOMPARE(stage.presenter->servicesTitle(), u"Сервисы и поддержка"_s);
        QCOMPARE(stage.presenter->accountHeadline(), u"Аккаунт Tavlin"_s);
        QCOMPARE(stage.presenter->preferencesTitle(), u"Настройки приложения"_s);
        QCOMPARE(stage.text(u"settings-report-problem"_s), u"Отправить диагностику"_s);
        // The last row belongs to support; its text sits in a map that QML reads, so it is looked
        // up by key.
        QCOMPARE(stage.presenter->serviceRows().last().toMap().value(u"line"_s).toString(),
                 u"Помощь команды Tavlin."_s);
    }

    // No button's title is cut short in either language, in the fonts of this system.
    void everyButtonShowsItsWholeTitle_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("English") << TavlinPresentationLocale::en;
        QTest::newRow("Russian") << TavlinPresentationLocale::ru;
    }
    void everyButtonShowsItsWholeTitle()
    {
        QFETCH(TavlinPresentationLocale, locale);
        Stage stage;
        // Set before the page is shown, so its first layout already uses this language.
        stage.settings.setLocale(locale);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QStringList cut;
        int buttons = 0;
        // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
        const auto visit = [&](auto &&self, QQuickItem *item) -> void {
            // The children of an invisible item are invisible too, so the whole branch can be
            // skipped.
            if (!item->isVisible())
                return;
            // Only buttons whose content has a truncated property can be judged. Others are not
            // counted, but their children are still visited.
            if (const auto *title = item->property("contentItem").value<QQuickItem *>();
                title && item->inherits("QQuickAbstractButton") && title->property("truncated").isValid()) {
                ++buttons;
                if (title->property("truncated").toBool())
                    cut.append(title->property("text").toString());
            }
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        QTRY_VERIFY(stage.shows(u"settings-connect-editor"_s));
        visit(visit, stage.view.root);
        // Without this the test would pass when the walk found no buttons at all.
        QVERIFY(buttons > 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", "_s)));
    }

    // Four of the buttons lead to the same address; only the support button adds a fragment. The
    // rows therefore pin each button's address and cannot tell those four apart.
    void websiteButtonsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("account") << u"settings-account-open"_s << u"https://tavlin.example/settings"_s;
        QTest::newRow("security") << u"settings-security-open"_s << u"https://tavlin.example/settings"_s;
        QTest::newRow("notifications")
            << u"settings-notifications-open"_s << u"https://tavlin.example/settings"_s;
        QTest::newRow("referral") << u"settings-referral-open"_s << u"https://tavlin.example/settings"_s;
        QTest::newRow("support") << u"settings-support-open"_s
                                 << u"https://tavlin.example/settings#telegram-support"_s;
    }
    void websiteButtonsOpenTheirPages()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(button);
        // Exactly one opening is expected, so a click that opened its page twice would fail as
        // well.
        QCOMPARE(stage.opened, QList<QUrl>{QUrl(address)});
        QVERIFY(!stage.shows(u"settings-website-handoff-banner"_s));
    }

    void failedHandoffShowsABannerAndRetries()
    {
        Stage stage;
        stage.opens = false;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(u"settings-security-open"_s);
        QVERIFY(stage.shows(u"settings-website-handoff-banner"_s));
        QCOMPARE(stage.text(u"settings-website-handoff-failure-title"_s), u"Couldn\u2019t open Security"_s);
        QQuickItem *probe = stage.item(u"settings-website-handoff-failure"_s);
        // Needed before the property is read, since a missing item would be a null pointer.
        QVERIFY(probe);
        QCOMPARE(probe->property("accessibilityLabel").toString(), u"Couldn\u2019t open Security"_s);

        // The retry opens the recorded address, not a freshly resolved one.
        stage.websiteBase = u"https://elsewhere.example"_s;
        stage.opens = true;
        stage.click(u"settings-website-handoff-retry"_s);
        // The first entry is the refused attempt and the second the retry. The last address still
        // has the old base although websiteBase has changed, and the successful retry hides the
        // banner.
        QCOMPARE(stage.opened.size(), 2);
        QCOMPARE(stage.opened.last(), QUrl(u"https://tavlin.example/settings"_s));
        QVERIFY(!stage.shows(u"settings-website-handoff-banner"_s));
    }

    void insecureAddressesAreRejected()
    {
        // The base uses plain http, so the addresses are turned down before the opener is reached,
        // although the opener itself would accept them.
        Stage stage(false, u"http://tavlin.example"_s);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(u"settings-referral-open"_s);
        stage.click(u"settings-support-open"_s);
        QVERIFY(stage.opened.isEmpty());
        // Two clicks failed, first referral and then support; the banner names the later one.
        QCOMPARE(stage.text(u"settings-website-handoff-failure-title"_s),
                 u"Couldn\u2019t open Telegram support"_s);
        // Retrying does not get round the check: nothing is opened and the banner stays.
        stage.click(u"settings-website-handoff-retry"_s);
        QVERIFY(stage.opened.isEmpty());
        QVERIFY(stage.shows(u"settings-website-handoff-banner"_s));
    }

    void bannerTitles_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<TavlinWebsiteHandoff>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("security, Russian") << TavlinPresentationLocale::ru << TavlinWebsiteHandoff::security
                                           << u"Не удалось открыть: Безопасность"_s;
        QTest::newRow("account") << TavlinPresentationLocale::en << TavlinWebsiteHandoff::account
                                 << u"Couldn\u2019t open Account"_s;
        // The help page gets the general website wording in place of a name of its own.
        QTest::newRow("another page")
            << TavlinPresentationLocale::en << TavlinWebsiteHandoff::help
            << u"Couldn\u2019t open "_s + TavlinPresentationStrings::english().settings.openOnWebsite;
    }
    void bannerTitles()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(TavlinWebsiteHandoff, page);
        QFETCH(QString, title);
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults, TavlinTheme::light);
        settings.setLocale(locale);
        // The title depends on the settings alone, so no window is loaded.
        WebsiteSettingsViewPresenter presenter;
        presenter.setSettings(&settings);
        QCOMPARE(presenter.handoffFailureTitle(page), title);
    }

    void connectEditor_data()
    {
        QTest::addColumn<bool>("hostOpensConnectors");
        QTest::newRow("the root view's sheet") << true;
        QTest::newRow("the page's own sheet") << false;
    }
    void connectEditor()
    {
        QFETCH(bool, hostOpensConnectors);
        Stage stage;
        QVariantMap extra;
        // When the host supplies openConnectors, the page calls it and leaves its own sheet
        // closed. Without it the page raises the runtime's flag. The comparisons below require
        // exactly one of the two.
        if (hostOpensConnectors)
            extra.insert(u"openConnectors"_s, QVariant::fromValue(stage.action(u"openConnectors"_s)));
        QVERIFY2(stage.show(extra), qPrintable(stage.view.error()));
        stage.click(u"settings-connect-editor"_s);
        QCOMPARE(stage.host.calls.contains(u"openConnectors"_s), hostOpensConnectors);
        QCOMPARE(stage.runtime->isConnectorSheetPresented(), !hostOpensConnectors);
        // The remaining steps concern the page's own sheet, which does not open in this case.
        if (hostOpensConnectors)
            return;
        // Detection ran before the sheet opened.
        QCOMPARE(stage.runtime->connectors().first().status,
                 DesktopEditorConnectorStatus::applicationNotInstalled());
        QTRY_VERIFY(stage.shows(u"settings-connectors-sheet"_s));
        stage.click(u"settings-connectors-close"_s);
        // The flag drops at once, while the sheet may take a moment to disappear, so only the
        // second check waits.
        QVERIFY(!stage.runtime->isConnectorSheetPresented());
        QTRY_VERIFY(!stage.shows(u"settings-connectors-sheet"_s));

        // Raised from anywhere, the sheet follows the flag.
        stage.runtime->setConnectorSheetPresented(true);
        QTRY_VERIFY(stage.shows(u"settings-connectors-sheet"_s));
    }

    void checkForUpdates()
    {
        Stage stage(true);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(u"settings-check-updates"_s);
        // The check is still waiting for the host here, so this state lasts until answer is
        // called. The disabled button keeps a second check from being started from the page
        // meanwhile.
        QCOMPARE(stage.text(u"settings-update-status"_s), u"Checking for updates\u2026"_s);
        QVERIFY(!stage.item(u"settings-check-updates"_s)->isEnabled());
        stage.host.answer();
        // The result comes back through a coroutine, so the text is awaited. The version is
        // appended with a v: 2.4.0 becomes v2.4.0.
        QTRY_COMPARE(stage.text(u"settings-update-status"_s), u"A signed update is available. v2.4.0"_s);
        QVERIFY(stage.item(u"settings-check-updates"_s)->isEnabled());
    }

    // Only the latest state carries a version here, and it ends up behind the sentence; failed and
    // unavailable stand alone.
    void updateStatusTexts_data()
    {
        QTest::addColumn<DesktopUpdateState>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("latest") << DesktopUpdateState::latest(u"1.4.0"_s)
                                << u"This signed version is current. v1.4.0"_s;
        QTest::newRow("failed") << DesktopUpdateState::failed()
                                << u"The signed update manifest could not be verified."_s;
        QTest::newRow("unavailable") << DesktopUpdateState::unavailable()
                                     << u"Update checks are unavailable in this build."_s;
    }
    void updateStatusTexts()
    {
        QFETCH(DesktopUpdateState, state);
        QFETCH(QString, text);
        QCOMPARE(desktopUpdateStatusText(state, DesktopSettingsStrings(TavlinPresentationLocale::en)), text);
    }

    void withoutACheckerTheCheckStaysOff()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        // The button is present but disabled, so its item can be read without a null check
        // failing.
        QVERIFY(!stage.item(u"settings-check-updates"_s)->isEnabled());
    }

    void theUpdaterReplacesTheFallback()
    {
        // The updater outlives the page, as the application's does.
        std::unique_ptr<TavlinUpdaterPresentation> updater;
        Stage stage;
        // Built after the stage because it needs the stage's settings, yet held by a pointer
        // declared earlier, which gives the order of destruction noted above.
        updater = std::make_unique<TavlinUpdaterPresentation>(stage.settings, TavlinUpdaterActions{});
        QVERIFY2(stage.show({{u"updater"_s, QVariant::fromValue(updater.get())}}),
                 qPrintable(stage.view.error()));
        QQuickItem *check = stage.item(u"settings-check-updates"_s);
        QVERIFY(check && check->isVisible());
        // The same item names serve both sources. Comparing with the updater's own texts shows
        // that the page now takes them from it and not from the runtime.
        QCOMPARE(check->property("text").toString(), updater->checkForUpdatesTitle());
        QCOMPARE(stage.text(u"settings-update-status"_s), updater->statusText());
    }

    void reportButtonDescribesTheProblem()
    {
        Stage stage;
        QVERIFY2(
            stage.show({{u"hasOpenProject"_s, true}, {u"audioUploadFailure"_s, u"connectionUnavailable"_s}}),
            qPrintable(stage.view.error()));
        // A leftover from an earlier report; the click must clear it before the report is
        // presented.
        stage.runtime->setReportDescription(u"old"_s);
        stage.click(u"settings-report-problem"_s);
        QVERIFY(stage.runtime->isReportPresented());
        QVERIFY(stage.runtime->reportDescription().isEmpty());
        // The reason was passed to the page as a string, so this also checks that it is matched to
        // the right enum value before it becomes an audio state.
        QCOMPARE(stage.runtime->reportContext().audioState,
                 problemAudioState(AudioUploadFailureReason::connectionUnavailable));
        // The page was told that a project is open, and the report context then has to carry a
        // timeline summary.
        QVERIFY(stage.runtime->reportContext().sanitizedTimelineSummary.has_value());
    }

    void signOutCallsTheHostAtOnce()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        stage.click(u"settings-sign-out"_s);
        // The list must hold this single call, which shows that no confirmation step comes between
        // and that the action runs once.
        QCOMPARE(stage.host.calls, QStringList{u"signOut"_s});
        QVERIFY(stage.opened.isEmpty());
    }
};

TAVLIN_TEST(WebsiteSettingsViewTest)

} // namespace website_settings_view_test

#include "WebsiteSettingsViewTest.moc"
