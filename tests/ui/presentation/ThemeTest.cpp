/*
 * Exercises the static theme state that the C++ side and the QML singleton both read: who drives
 * it, how a change reaches the views, and how a temporary theme is undone. Settings are handed to
 * Theme::follow(), the test changes or destroys them, and the result is read back through
 * Theme::current(), through bindings in separate QML engines, or from a fresh Theme object. The
 * state outlives a single test, so cleanup() has to return it to light with nothing followed.
 */
#include "ui/presentation/Theme.h"

#include "platform/UserDefaults.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinPresentationSettings.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace theme_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Takes the expected colours straight from the palette of the named theme, so a comparison does
// not depend on which theme is current.
TavlinPaletteColors paletteOf(TavlinTheme theme)
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(theme));
}

// An object of an engine of its own that binds two colours and the theme's name to the singleton.
struct Reader
{
    Reader()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavlin.Ui.Presentation\nQtObject {\n"
                          "  property color ground: Theme.canvas\n"
                          "  property color words: Theme.colors.primaryText\n"
                          "  property string name: Theme.theme\n"
                          "  property bool dark: Theme.isDark\n}\n",
                          QUrl());
        // A component that fails to load gives a null object and leaves the reason in error, so
        // callers check object before they call color().
        object.reset(component.create());
        error = component.errorString();
    }
    QColor color(const char *name) const { return object->property(name).value<QColor>(); }

    QQmlEngine engine;
    // Declared after the engine, so it is destroyed before the engine that it was created in.
    std::unique_ptr<QObject> object;
    QString error;
};

} // namespace

class ThemeTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // One test ends with dark as the current theme, so unfollowing alone is not relied on to
        // give the next test a light start.
        Theme::follow(nullptr);
        Theme::setCurrent(TavlinTheme::light);
        QmlTestCase::cleanup();
    }

    // Every engine's views read the followed settings' theme, and follow its changes.
    void theViewsFollowTheSettings()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings settings(defaults, TavlinTheme::dark);
        // Made before any settings are followed, so its bindings have to update in place; the
        // second reader is made afterwards and has to start out dark.
        Reader first;
        QVERIFY2(first.object, qPrintable(first.error));
        QCOMPARE(first.color("ground"), paletteOf(TavlinTheme::light).canvas);

        Theme::follow(&settings);
        Reader second;
        QVERIFY2(second.object, qPrintable(second.error));
        for (const Reader *reader : {&first, &second}) {
            QCOMPARE(reader->color("ground"), paletteOf(TavlinTheme::dark).canvas);
            QCOMPARE(reader->color("words"), paletteOf(TavlinTheme::dark).primaryText);
            QCOMPARE(reader->object->property("name").toString(), u"dark"_s);
            QVERIFY(reader->object->property("dark").toBool());
        }

        settings.setTheme(TavlinTheme::light);
        QCOMPARE(Theme::current(), TavlinTheme::light);
        for (const Reader *reader : {&first, &second}) {
            QCOMPARE(reader->color("ground"), paletteOf(TavlinTheme::light).canvas);
            QCOMPARE(reader->color("words"), paletteOf(TavlinTheme::light).primaryText);
            QVERIFY(!reader->object->property("dark").toBool());
        }
    }

    // Only the settings followed last move the theme; once they are gone the theme is light again.
    void theLastFollowedSettingsHoldTheTheme()
    {
        VolatileUserDefaults defaults;
        TavlinPresentationSettings before(defaults, TavlinTheme::light);
        // Held by pointer so that the test can destroy the followed settings while the earlier
        // ones still exist.
        auto after = std::make_unique<TavlinPresentationSettings>(defaults, TavlinTheme::dark);
        Theme::follow(&before);
        Theme::follow(after.get());
        QCOMPARE(Theme::current(), TavlinTheme::dark);

        Theme instance;
        QSignalSpy changes(&instance, &Theme::changed);
        // The theme is dark here. Were these settings still followed, the second call would leave
        // it light and the spy would have counted it.
        before.setTheme(TavlinTheme::dark);
        before.setTheme(TavlinTheme::light);
        QCOMPARE(Theme::current(), TavlinTheme::dark);
        QCOMPARE(changes.size(), 0);

        after->setTheme(TavlinTheme::dark); // no change, no signal
        QCOMPARE(changes.size(), 0);
        after.reset();
        QCOMPARE(Theme::current(), TavlinTheme::light);
        QCOMPARE(Theme::currentColors(), paletteOf(TavlinTheme::light));
        QCOMPARE(changes.size(), 1);
    }

    void aScopedThemePutsTheOneBeforeBack()
    {
        Theme::setCurrent(TavlinTheme::dark);
        {
            const ScopedTheme scoped(TavlinTheme::light);
            QCOMPARE(Theme::current(), TavlinTheme::light);
            // A temporary Theme is enough to read a colour, because its getters answer from the
            // shared state and not from the object.
            QCOMPARE(Theme().controlHandle(), paletteOf(TavlinTheme::light).controlHandle);
        }
        QCOMPARE(Theme::current(), TavlinTheme::dark);
        QCOMPARE(Theme().surface(), paletteOf(TavlinTheme::dark).surface);
    }
};

TAVLIN_TEST(ThemeTest)

} // namespace theme_test

#include "ThemeTest.moc"
