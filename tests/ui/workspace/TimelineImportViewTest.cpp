/*
 * Creates one QML timeline import button from C++ and checks its accent colours, its click
 * handling and its look without an accent. The control and the settings go in as initial
 * properties, and the results are read back through the property system. The control is then
 * replaced on the same live item, so the last checks also show that the colours follow a later
 * change.
 */
#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/TimelineImportButtonControl.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace timeline_import_view_test {

using namespace tavlin;

class TimelineImportViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void accentedButton()
    {
        // Locals are destroyed in reverse order, so the defaults, settings and engine must stand
        // before the button that uses them until its end.
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings{defaults};
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nTimelineImportButton {}\n", QUrl());
        const TimelineImportButtonControl control{"Retry", "timeline-import-error-retry", "#e08c70"};
        std::unique_ptr<QQuickItem> button(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"control", QVariant::fromValue(control)}, {"settings", QVariant::fromValue(&settings)}})));
        QVERIFY2(button, qPrintable(component.errorString()));
        QCOMPARE(button->objectName(), QStringLiteral("timeline-import-error-retry"));
        auto *background = button->property("background").value<QQuickItem *>();
        QCOMPARE(background->property("color").value<QColor>(), QColor(0xe0, 0x8c, 0x70));
        // White would read at 2.6:1 on the salmon accent; the title takes the dark ink.
        QCOMPARE(button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                 QColor(0x21, 0x1d, 0x1b));

        // A disabled button ignores clicks.
        QSignalSpy triggered(button.get(), SIGNAL(triggered()));
        // Calling clicked by name sends no mouse event, so the item itself has to hold back the
        // second triggered: the count goes to 1 and stays there.
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(triggered.size(), 1);
        button->setEnabled(false);
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(triggered.size(), 1);

        // Without an accent the bezel is the surface colour and the title the label colour.
        button->setProperty("control", QVariant::fromValue(TimelineImportButtonControl{"Choose", "x", {}}));
        // The background pointer is still the one fetched at the start; only its colour is read
        // anew.
        QCOMPARE(background->property("color").value<QColor>(), settings.colors().surface);
        QCOMPARE(button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                 settings.colors().primaryText);
    }
};

TAVLIN_TEST(TimelineImportViewTest)

} // namespace timeline_import_view_test

#include "TimelineImportViewTest.moc"
