#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "ui/TavlinPresentationSettings.h"
#include "ui/TimelineImportOwner.h"
#include "ui/TimelineImportPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The module is a static plugin: without this line the "import Tavlin.Ui" in the markup below
// would not resolve.
Q_IMPORT_QML_PLUGIN(Tavlin_UiPlugin)

using namespace tavlin;

namespace {

struct CountingPanels : TimelineImporterPresenting
{
    int presented = 0;
    // The session is null and the completion is dropped uncalled, so no file ever comes back; the
    // count alone tells that a picker was asked for.
    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration, Completion) override
    {
        ++presented;
        return nullptr;
    }
};

// Members are destroyed in reverse order: root goes before the window and the engine, and those
// before the presenter and settings that the markup points to. Keep that order when adding a
// member.
struct View
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults};
    // Ownership passes to the unique_ptr on the next line; this plain pointer stays only to read
    // the count and must not be deleted.
    CountingPanels *panels = new CountingPanels;
    TimelineImportOwner owner{true, std::unique_ptr<TimelineImporterPresenting>(panels)};
    QList<QUrl> submitted;
    // The callback captures this, so a View has to stay where it was built.
    TimelineImportPresenter presenter{settings, owner, [this](QUrl url) { submitted.append(url); }};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    bool open()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nTimelineDropTarget { width: 600; height: 400 }\n", QUrl());
        // Both objects go in as initial properties, so that bindings find them when the item is
        // first set up. A failed creation leaves root null.
        root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"presenter", QVariant::fromValue(&presenter)}, {"settings", QVariant::fromValue(&settings)}})));
        if (!root) {
            qWarning() << component.errorString();
            return false;
        }
        // Sets the visual parent only; root still owns the item.
        root->setParentItem(window.contentItem());
        window.resize(600, 400);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Searches by object name at any depth and gives null when nothing matches. It goes through
    // root, so open() must have succeeded first.
    QQuickItem *item(const char *name) const { return root->findChild<QQuickItem *>(QLatin1String(name)); }
};

} // namespace

class TimelineImportViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void buttonAndMessage()
    {
        View view;
        QVERIFY(view.open());
        QVERIFY(view.item("timeline-import-drop-area"));
        QQuickItem *button = view.item("timeline-import-empty-choose");
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Choose timeline\u2026"));
        // No project: the button is disabled and a click does nothing.
        QVERIFY(!button->isEnabled());
        // Emitting the signal goes past the control's own input handling, so a count of 0 shows
        // that the code behind the signal refuses too.
        QMetaObject::invokeMethod(button, "clicked");
        QCOMPARE(view.panels->presented, 0);

        view.presenter.setProjectSelected(true);
        QVERIFY(button->isEnabled());
        QMetaObject::invokeMethod(button, "clicked");
        QCOMPARE(view.panels->presented, 1);
        view.owner.cancelPicker();

        QVERIFY(!view.item("timeline-import-message")->isVisible());
        // An empty drop is refused, and the refusal is what brings up the message.
        QVERIFY(!view.presenter.handleTimelineDrop({}));
        QVERIFY(view.item("timeline-import-message")->isVisible());
        QCOMPARE(view.item("timeline-import-message-text")->property("text").toString(),
                 QStringLiteral("Drop exactly one .fcpxml, .fcpxmld, or .xml timeline."));
        // The message is still showing here: its text and the button's must both change language
        // in place, without the view being loaded again.
        view.settings.setLocale(TavlinPresentationLocale::ru);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Выбрать таймлайн\u2026"));
        QCOMPARE(view.item("timeline-import-message-text")->property("text").toString(),
                 QStringLiteral("Перетащите ровно один таймлайн .fcpxml, .fcpxmld или .xml."));
        QMetaObject::invokeMethod(view.item("timeline-import-message-dismiss"), "clicked");
        QVERIFY(!view.item("timeline-import-message")->isVisible());

        // Once a timeline is attached the button offers another one under its other identifier.
        TimelinePreviewState failed;
        // A preview that failed is enough for the button to switch identifiers.
        failed.kind = TimelinePreviewState::Kind::invalidFile;
        view.presenter.setTimelinePreviewState(failed);
        QVERIFY(view.item("timeline-import-replace"));
    }

    void accentedButton()
    {
        // Only the engine and settings are used here. open() is not called, so root stays null and
        // item() must not be used.
        View view;
        view.engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&view.engine);
        component.setData("import Tavlin.Ui\nTimelineImportButton {}\n", QUrl());
        const TimelineImportButtonControl control{"Retry", "timeline-import-error-retry", "#e08c70"};
        std::unique_ptr<QQuickItem> button(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"control", QVariant::fromValue(control)}, {"settings", QVariant::fromValue(&view.settings)}})));
        QVERIFY2(button, qPrintable(component.errorString()));
        QCOMPARE(button->objectName(), QStringLiteral("timeline-import-error-retry"));
        auto *background = button->property("background").value<QQuickItem *>();
        QCOMPARE(background->property("color").value<QColor>(), QColor(0xe0, 0x8c, 0x70));
        QCOMPARE(button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                 QColor(Qt::white));

        // A disabled button ignores clicks.
        QSignalSpy triggered(button.get(), SIGNAL(triggered()));
        // The spy counts 1 after this click and must still count 1 after the one sent while the
        // button is disabled.
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(triggered.size(), 1);
        button->setEnabled(false);
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(triggered.size(), 1);

        // Without an accent the bezel is the surface colour and the title the label colour.
        button->setProperty("control", QVariant::fromValue(TimelineImportButtonControl{"Choose", "x", {}}));
        // The background was fetched before the control was swapped, so the same item has to take
        // on the new colour.
        QCOMPARE(background->property("color").value<QColor>(), view.settings.colors().surface);
        QCOMPARE(button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                 view.settings.colors().primaryText);
    }
};

TAVLIN_TEST(TimelineImportViewTest)
#include "TimelineImportViewTest.moc"
