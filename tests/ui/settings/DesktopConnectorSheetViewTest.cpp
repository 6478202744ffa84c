/*
 * Runs the desktop connector sheet in a real QML view on a runtime whose editor detection is
 * faked. A small stage holds a map of editors, and the fake detector reads it on each call, so a
 * test can change the map, trigger a refresh and see other rows. Clicks and keys go in through the
 * view; results are read from item texts, the runtime's presented flag and a count of dismiss
 * signals. The status line function is also checked on its own in both languages.
 */
#include "content/TimelineEditorIdentity.h"
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/settings/DesktopConnectorSheetPresenter.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <map>
#include <memory>

namespace desktop_connector_sheet_view_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Inspection = DesktopConnectorArtifactInspection;

// A runtime whose editors are found, or not, as the test's table says.
struct Stage
{
    // Members with initialisers are ready before this body runs, so the detector can use the map
    // at once. The lambdas keep a pointer to the stage, which therefore must not be moved.
    Stage()
    {
        DesktopSettingsRuntimeOperations operations;
        // A key in the map means that the application is installed, and a path is made up for it.
        // A target without a key yields no URL and appears as "App not installed".
        operations.detector.resolveApplicationURL = [this](const QString &identifier) -> std::optional<QUrl> {
            for (const auto &[target, inspection] : found)
                if (timelineBundleIdentifier(target) == identifier)
                    return QUrl::fromLocalFile(u"/opt/"_s + identifier);
            return std::nullopt;
        };
        operations.detector.inspectArtifact = [this](TimelineDeliveryTarget target, const QUrl &) {
            // at() throws for a target that is not in the map, so this relies on being asked only
            // about editors whose application was found above.
            return found.at(target);
        };
        DesktopApplicationBundle bundle;
        // The bundle offers no resources and no info values, so the rows depend on the map alone.
        bundle.textResource = [](const QString &, const QString &) { return std::optional<QByteArray>(); };
        bundle.infoValue = [](const QString &) { return QVariant(); };
        runtime = std::make_unique<DesktopSettingsRuntime>(bundle, std::move(operations));
    }

    bool show()
    {
        // Detection runs before the view is created, so the first rows already show the map's
        // contents. The sheet is marked as presented so that a test can see closing clear the
        // flag.
        runtime->refreshConnectors();
        runtime->setConnectorSheetPresented(true);
        if (!view.show("DesktopConnectorSheetView",
                       {{u"runtime"_s, QVariant::fromValue(runtime.get())},
                        {u"settings"_s, QVariant::fromValue(&settings)}},
                       580))
            return false;
        // The presenter is reachable only after the view has loaded, so the signal is connected
        // last. Counting it lets a test tell one dismissal from none or several.
        QObject::connect(view.root->property("presenter").value<DesktopConnectorSheetPresenter *>(),
                         &DesktopConnectorSheetPresenter::dismissRequested, [this] { ++dismissed; });
        return true;
    }

    // Text of an editor's status line, or an empty string when the line does not exist, so that a
    // missing row fails the comparison instead of crashing the test.
    QString status(const char *identifier) const
    {
        QQuickItem *line = view.item(u"settings-connector-"_s + QLatin1String(identifier) + u"-status"_s);
        return line ? line->property("text").toString() : QString();
    }

    // Final Cut has its connector, Premiere is installed without one, and Resolve has no key and
    // so counts as not installed.
    std::map<TimelineDeliveryTarget, Inspection> found{
        {TimelineDeliveryTarget::finalCut, Inspection::installed(u"1.4.0"_s)},
        {TimelineDeliveryTarget::premiere, Inspection::absent()}};
    // Must come before the settings, which are built from it.
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::dark};
    std::unique_ptr<DesktopSettingsRuntime> runtime;
    // Declared after the runtime and the settings, so the view is destroyed while the objects its
    // QML refers to still exist.
    test::QuickViewWindow view{{620, 560}};
    int dismissed = 0;
};

} // namespace

class DesktopConnectorSheetViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void statusLines_data()
    {
        QTest::addColumn<DesktopEditorConnectorStatus>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The version is given without a prefix; the line adds the "v" itself.
        QTest::newRow("installed") << DesktopEditorConnectorStatus::installed(u"1.4.0"_s)
                                   << u"Connector installed \u00b7 v1.4.0"_s
                                   << u"Коннектор установлен \u00b7 v1.4.0"_s;
        QTest::newRow("no application") << DesktopEditorConnectorStatus::applicationNotInstalled()
                                        << u"App not installed"_s << u"Приложение не установлено"_s;
        QTest::newRow("no connector") << DesktopEditorConnectorStatus::connectorNotInstalled()
                                      << u"App installed \u00b7 connector absent"_s
                                      << u"Приложение установлено \u00b7 коннектор отсутствует"_s;
        QTest::newRow("unknown") << DesktopEditorConnectorStatus::unknown()
                                 << u"App installed \u00b7 connector status unknown"_s
                                 << u"Приложение установлено \u00b7 статус коннектора неизвестен"_s;
    }
    void statusLines()
    {
        QFETCH(DesktopEditorConnectorStatus, status);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(desktopConnectorStatusLine(status, DesktopSettingsStrings(TavlinPresentationLocale::en)),
                 english);
        QCOMPARE(desktopConnectorStatusLine(status, DesktopSettingsStrings(TavlinPresentationLocale::ru)),
                 russian);
    }

    void rowsShowEachEditorWithADisabledInstallButton()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QCOMPARE(stage.status("com.apple.FinalCut"), u"Connector installed \u00b7 v1.4.0"_s);
        QCOMPARE(stage.status("com.adobe.PremierePro"), u"App installed \u00b7 connector absent"_s);
        QCOMPARE(stage.status("com.blackmagic-design.DaVinciResolve"), u"App not installed"_s);
        for (const char *identifier :
             {"com.apple.FinalCut", "com.adobe.PremierePro", "com.blackmagic-design.DaVinciResolve"}) {
            // The button's state is part of its object name, so finding it under the "-disabled"
            // name is already half the check. The installed editor has the same disabled button as
            // the others.
            QQuickItem *install = stage.view.item(u"settings-connector-install-"_s +
                                                  QLatin1String(identifier) + u"-disabled"_s);
            QVERIFY2(install, identifier);
            QVERIFY(!install->isEnabled());
            QCOMPARE(install->property("text").toString(), u"Install unavailable"_s);
        }
        QVERIFY(stage.view.item(u"settings-connectors-instructions"_s)->isVisible());
    }

    void refreshRedrawsWithoutClosing()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        // Assigning through a new key also makes the application count as installed, so Resolve
        // goes from "App not installed" to a status that could not be determined.
        stage.found[TimelineDeliveryTarget::resolve] = Inspection::unknown();
        stage.found[TimelineDeliveryTarget::finalCut] = Inspection::installed(u"2.0.1"_s);
        // Emits the button's signal directly, without a mouse position. The handler runs within
        // the call, so the new texts can be checked without waiting.
        QMetaObject::invokeMethod(stage.view.item(u"settings-connectors-refresh"_s), "clicked");
        QCOMPARE(stage.status("com.apple.FinalCut"), u"Connector installed \u00b7 v2.0.1"_s);
        QCOMPARE(stage.status("com.blackmagic-design.DaVinciResolve"),
                 u"App installed \u00b7 connector status unknown"_s);
        // A refresh must leave the sheet open: the flag stays set and no dismissal is signalled.
        QVERIFY(stage.runtime->isConnectorSheetPresented());
        QCOMPARE(stage.dismissed, 0);
    }

    void keyboard()
    {
        Stage stage;
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QQuickItem *refresh = stage.view.item(u"settings-connectors-refresh"_s);
        QQuickItem *close = stage.view.item(u"settings-connectors-close"_s);
        // Starting from a known item makes the single Tab below a check of the order, in which the
        // close button follows refresh.
        refresh->forceActiveFocus();
        QTest::keyClick(&stage.view.window, Qt::Key_Tab);
        QTRY_VERIFY(close->hasActiveFocus());

        // Escape works while the close button has the focus. It has to clear the runtime's flag
        // and signal the dismissal exactly once.
        QTest::keyClick(&stage.view.window, Qt::Key_Escape);
        QVERIFY(!stage.runtime->isConnectorSheetPresented());
        QCOMPARE(stage.dismissed, 1);
    }

    void russianTextsKeepTheEditorNames()
    {
        Stage stage;
        // Set before the view is shown, so the texts are Russian from the start; switching the
        // language while the sheet is open is not covered here.
        stage.settings.setLocale(TavlinPresentationLocale::ru);
        QVERIFY2(stage.show(), qPrintable(stage.view.error()));
        QCOMPARE(stage.view.item(u"settings-connectors-close"_s)->property("text").toString(), u"Закрыть"_s);
        QCOMPARE(stage.status("com.blackmagic-design.DaVinciResolve"), u"Приложение не установлено"_s);
        const QVariantList rows =
            stage.view.root->property("presenter").value<DesktopConnectorSheetPresenter *>()->rows();
        // Premiere is the second row. Its name stays in Latin letters although the texts around it
        // are Russian.
        QCOMPARE(rows.at(1).toMap().value(u"editorName"_s).toString(), u"Adobe Premiere Pro"_s);
    }
};

TAVLIN_TEST(DesktopConnectorSheetViewTest)

} // namespace desktop_connector_sheet_view_test

#include "DesktopConnectorSheetViewTest.moc"
