/*
 * Loads the stage scroll page and the files stage content from small QML sources, without a
 * window, and checks where they scroll and how they place their content. The scroll tests move the
 * page's flickable by hand, change one property of the container and read the position again. A
 * scroll may be immediate or animated, so the test of a stopped generation picks between reading
 * once and waiting.
 */
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace stage_scroll_pages_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// A stage page 300 high over a body 2000 high, with these initial properties.
std::unique_ptr<QObject> makeStagePage(QQmlEngine &engine, const QVariantMap &properties, QString *error)
{
    // The caller owns the engine and must keep it alive longer than the returned page, so the
    // tests declare it first.
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tavlin.Ui\nWorkspaceStageScrollContainer {\n"
                      "    width: 400; height: 300\n    Item { width: 400; height: 2000 }\n}\n",
                      QUrl());
    // Initial properties are in place before creation completes, so setting the stage or the shown
    // content does not count as a later change that could itself scroll the page.
    std::unique_ptr<QObject> page(component.createWithInitialProperties(properties));
    if (!page)
        *error = component.errorString();
    return page;
}

} // namespace

// The pages the shell lays a stage's content on: where they scroll to, and the files stage's insets.
class StageScrollPagesTest : public QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The scrolls column says whether the stage returns to its top at all. The two stages that
    // stay put run with reduced motion, where a wrong scroll would be immediate and so visible to
    // a single read.
    void theStagePageReturnsToItsTopWhenAGenerationStops_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("reducesMotion");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("scripts") << u"scripts"_s << false << true;
        QTest::newRow("scripts, reduced motion") << u"scripts"_s << true << true;
        QTest::newRow("export") << u"export"_s << true << false;
        QTest::newRow("compose") << u"compose"_s << true << false;
    }
    void theStagePageReturnsToItsTopWhenAGenerationStops()
    {
        QFETCH(QString, stage);
        QFETCH(bool, reducesMotion);
        QFETCH(bool, scrolls);
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QObject> container =
            makeStagePage(engine, {{u"selectedStage"_s, stage}, {u"reducesMotion"_s, reducesMotion}}, &error);
        QVERIFY2(container, qPrintable(error));
        auto *flickable = container->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        // With a body of 2000 in a page of 300 there is about 1700 to scroll, so 500 is a position
        // the page can really hold.
        flickable->setProperty("contentY", 500.0);
        container->setProperty("isComposerInterruptedOrFailed", true);
        // Scripts with reduced motion must be at 0 at once, and export and compose must still be
        // at 500. Scripts with motion may animate, so that case waits until the position is
        // exactly 0.
        if (reducesMotion || !scrolls)
            QCOMPARE(flickable->property("contentY").toDouble(), scrolls ? 0.0 : 500.0);
        else
            QVERIFY(QTest::qWaitFor([&] { return flickable->property("contentY").toDouble() == 0; }));
    }

    // Another version shown (a generated one arriving, or another one chosen) opens at the page's top;
    // the page keeps its place while the same one stays, and when none is shown.
    void anotherShownVersionStartsThePageAtItsTop()
    {
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QObject> container = makeStagePage(
            engine, {{u"selectedStage"_s, u"scripts"_s}, {u"shownContent"_s, u"story-a"_s}}, &error);
        QVERIFY2(container, qPrintable(error));
        auto *flickable = container->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        const auto contentY = [&] { return flickable->property("contentY").toDouble(); };

        flickable->setProperty("contentY", 700.0);
        // Assigning the same value again must leave the page at 700, and so must clearing it in
        // the next step.
        container->setProperty("shownContent", u"story-a"_s);
        QCOMPARE(contentY(), 700.0);
        container->setProperty("shownContent", QString());
        QCOMPARE(contentY(), 700.0);
        // The jump has to work from the empty value as well, and it must be done when setProperty
        // returns, as nothing here waits for an animation.
        container->setProperty("shownContent", u"story-b"_s);
        QCOMPARE(contentY(), 0.0);
    }

    void theFilesStageContentIsInset()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Layouts\nimport Tavlin.Ui\nFilesStageScrollContent {\n"
            "    width: 500\n    Item { objectName: \"body\"; Layout.fillWidth: true;"
            " implicitHeight: 100 }\n}\n",
            QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{u"bottomInset"_s, 64.0}}));
        auto *content = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(content, qPrintable(component.errorString()));
        auto *body = content->findChild<QQuickItem *>(u"body"_s);
        QVERIFY(body);
        // The layout may not have placed the body when creation returns, so the position is
        // retried. The width and height checks below rely on that wait.
        QTRY_COMPARE(body->mapToItem(content, QPointF(0, 0)), QPointF(20, 20));
        // The width of 500 less an inset of 20 on each side leaves 460.
        QCOMPARE(body->width(), 460.0);
        // The height is the top inset of 20, the body's 100 and the bottom inset of 64, 184 in
        // all, with no further margin below.
        QCOMPARE(content->implicitHeight(), 20 + 100 + 64.0);
    }
};

TAVLIN_TEST(StageScrollPagesTest)

} // namespace stage_scroll_pages_test

#include "StageScrollPagesTest.moc"
