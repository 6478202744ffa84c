/*
 * Loads the real QML update controls into an offscreen-built fixture and checks what they show as
 * the updater model changes. Views wires settings, model, presentation, engine and window
 * together; load() creates a control, and find() and text() look it up by object name. The tests
 * drive the model directly or emit a button's clicked signal, then read texts, visibility and
 * enabled state from the items. The fake driver only counts checks, so results such as a found
 * version are fed to the model by hand.
 */
#include "app/updates/TavlinUpdaterConfiguration.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace tavlin_update_views_test {

using namespace tavlin;

namespace {

// Ignores the delegate it is given, because the tests call the model's own methods to report
// results. Checks are permitted throughout, so a disabled button has to come from the model's
// blockers.
class FakeDriver : public TavlinUpdateDriver
{
public:
    // The counter lives in the fixture, since the model creates and owns the driver and the tests
    // need the number without reaching into it.
    explicit FakeDriver(int &checks) : checks(checks) {}
    void setDelegate(TavlinUpdateDriverDelegate *) override {}
    std::expected<void, UpdateFrameworkStartError> startUpdater() override { return {}; }
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override { ++checks; }
    int &checks;
};

// Nothing emits changed() here: the tests set editing and then call refresh() on the model, which
// avoids waiting for the deferred announcement.
class Owner : public QObject
{
    Q_OBJECT
public:
    bool editing = false;
Q_SIGNALS:
    void changed();
};

// The update views over a real updater model with a fake driver.
struct Views
{
    // Declaration order matters in this struct. Members are destroyed from the bottom up, so items
    // go before the window and engine, and the model goes before the settings and the counter its
    // driver refers to.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults};
    int checks = 0;
    // The factory captures this, so a Views object must stay where it was built; copying or moving
    // it would leave the driver counting into the old one.
    TavlinUpdaterModel model{true, nullptr, std::nullopt,
                             [this] { return std::make_unique<FakeDriver>(checks); }};
    TavlinUpdaterPresentation *presentation = makeUpdaterPresentation(model, settings, &model);
    Owner owner;
    QQmlEngine engine;
    QQuickWindow window;
    std::vector<std::unique_ptr<QQuickItem>> items;

    Views()
    {
        // The UI module is compiled into resources, and the engine needs this path to resolve the
        // import used in load().
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        model.safety().registerOwner<Owner>(&owner, TavlinUpdateBlocker::unsavedEdits,
                                            [](const Owner &o) { return o.editing; });
        // Started only after the owner is registered, so the blocker is known from the beginning.
        model.start();
    }
    QQuickItem *load(const char *type)
    {
        QQmlComponent component(&engine);
        // Builds a two-line document in memory, for example the import followed by
        // "TavlinUpdateStatusLabel {}", so each control is tested without a surrounding page.
        component.setData(QByteArray("import Tavlin.Ui\n") + type + " {}\n", QUrl());
        const QVariantMap properties{{QStringLiteral("updater"), QVariant::fromValue(presentation)},
                                     {QStringLiteral("settings"), QVariant::fromValue(&settings)}};
        // Initial properties are set before the bindings are first evaluated, so no binding sees a
        // missing updater or settings object.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Ownership passes from object to items. The parent item set next is only the visual
        // parent and does not delete its children.
        object.release();
        item->setParentItem(window.contentItem());
        items.emplace_back(item);
        return item;
    }
    QQuickItem *find(const char *name) const
    {
        for (const auto &item : items) {
            // findChild() looks at descendants only, so the root of each loaded control has to be
            // compared separately.
            if (item->objectName() == QLatin1String(name))
                return item.get();
            if (auto *found = item->findChild<QQuickItem *>(QLatin1String(name)))
                return found;
        }
        return nullptr;
    }
    QString text(const char *name) const
    {
        // A missing item gives an empty string, so a text comparison fails with a readable message
        // instead of dereferencing null.
        return find(name) ? find(name)->property("text").toString() : QString();
    }
};

} // namespace

class TavlinUpdateViewsTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void settingsControls()
    {
        Views views;
        QVERIFY(views.load("TavlinUpdateStatusLabel"));
        QVERIFY(views.load("TavlinUpdateCheckControl"));
        QVERIFY(views.load("TavlinUpdateDraftControl"));
        views.window.resize(400, 300);
        views.window.show();
        // isVisible() on an item also depends on its parents and window, so the visibility checks
        // wait until the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&views.window));

        QCOMPARE(views.text("settings-update-status"),
                 QStringLiteral("Automatic checks once a day. Installation requires your confirmation."));
        QVERIFY(!views.find("settings-update-language-relaunch")->isVisible());
        auto *check = views.find("settings-check-updates");
        QCOMPARE(check->property("text").toString(), QStringLiteral("Check for updates"));
        QCOMPARE(check->width(), 208.0);
        QVERIFY(check->isEnabled());
        QVERIFY(!views.find("settings-discard-generator-draft")->isVisible());

        views.settings.setLocale(TavlinPresentationLocale::ru);
        // The same item is read again without reloading: its text has to follow the locale through
        // its binding.
        QCOMPARE(check->property("text").toString(), QStringLiteral("Проверить обновления"));
        // Emits the signal directly, with no mouse event, so the test does not depend on the
        // item's position.
        QMetaObject::invokeMethod(check, "clicked");
        QCOMPARE(views.checks, 1);
        QCOMPARE(views.model.locale(), TavlinPresentationLocale::ru);
        QCOMPARE(views.text("settings-update-status"), QStringLiteral("Проверяем обновления\u2026"));

        views.model.didFindUpdate(QStringLiteral("2.4.1"));
        QCOMPARE(views.text("settings-update-status"), QStringLiteral("Доступна версия 2.4.1."));

        views.owner.editing = true;
        views.model.refresh();
        // The open edit now outranks the version found above: the button is disabled and the
        // status asks for the edits to be finished.
        QVERIFY(!check->isEnabled());
        QCOMPARE(views.text("settings-update-status"),
                 QStringLiteral("Сохраните или отмените открытые изменения перед обновлением."));
    }

    void waitingNotice()
    {
        Views views;
        auto *notice = views.load("TavlinUpdateWaitingNotice");
        QVERIFY(notice);
        notice->setWidth(400);
        views.window.resize(400, 300);
        views.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&views.window));
        QVERIFY(!notice->isVisible());

        views.model.armUpdateInstallation();
        views.owner.editing = true;
        // editing was set without a refresh(), so shouldTerminate() must ask the registry itself.
        // Its refusal is also what makes the notice appear.
        QVERIFY(!views.model.shouldTerminate());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->objectName(), QStringLiteral("updater-waiting-for-work"));
        QCOMPARE(views.text("updater-waiting-title"), QStringLiteral("Update waiting for your work"));
        QCOMPARE(views.text("updater-waiting-status"),
                 QStringLiteral("Save or cancel your open edits before updating."));
        auto *resume = views.find("updater-resume-installation");
        QCOMPARE(resume->property("text").toString(), QStringLiteral("Continue update"));
        // The button stays visible but disabled while the edit is open; it becomes usable only
        // after the refresh below.
        QVERIFY(!resume->isEnabled());
        QVERIFY(!views.find("updater-discard-generator-draft")->isVisible());

        views.owner.editing = false;
        views.model.refresh();
        QVERIFY(resume->isEnabled());
        QCOMPARE(views.text("updater-waiting-status"),
                 QStringLiteral("The update is ready. Continue installation."));
        QMetaObject::invokeMethod(resume, "clicked");
        QCOMPARE(views.checks, 1); // no stored handler: a user-initiated check
        QVERIFY(!notice->isVisible());
    }
};

TAVLIN_TEST(TavlinUpdateViewsTest)

} // namespace tavlin_update_views_test

#include "TavlinUpdateViewsTest.moc"
