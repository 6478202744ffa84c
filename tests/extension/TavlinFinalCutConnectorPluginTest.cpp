/*
 * Loads the built plug-in through QPluginLoader and drives it through the host interface that its
 * root object implements. initTestCase runs first and fills the shared host pointer; Qt Test skips
 * the remaining slots if it fails, so they use the pointer without checking it. One slot checks
 * which class names yield a controller. The other puts the controller's view into a real window
 * and follows it from loaded, through appearing, to disappearing.
 */
#include "extension/FinalCutPanelTexts.h"
#include "extension/WorkflowExtensionHost.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tavlin_final_cut_connector_plugin_test {

using namespace tavlin;

using tavlin::test::findQuickItem;

// The plug-in file as the build wrote it, loaded the way the editor's host loads it.
class TavlinFinalCutConnectorPluginTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_loader.setFileName(QStringLiteral(TAVLIN_FINAL_CUT_PLUGIN_FILE));
        // instance() loads the library on first use and returns null when that fails; the cast
        // also gives null when the root object does not implement the host interface. Either way
        // m_host stays null and the check below stops the run.
        m_host = qobject_cast<WorkflowExtensionHost *>(m_loader.instance());
        QVERIFY2(m_host, qPrintable(m_loader.errorString()));
    }

    void namesItsPrincipalViewController()
    {
        // Qt keeps the plug-in's own JSON under the "MetaData" key, beside entries of its own such
        // as the IID, hence the nested lookup. An absent key ends in an empty string.
        const QString className = m_loader.metaData()
                                      .value(QStringLiteral("MetaData"))
                                      .toObject()
                                      .value(QStringLiteral("principalViewControllerClass"))
                                      .toString();
        QCOMPARE(className, QStringLiteral("TavlinFinalCutViewController"));
        QVERIFY(m_host->makeViewController(className));
        // The name has to match exactly: the namespaced spelling and a null string give no
        // controller.
        QVERIFY(!m_host->makeViewController(QStringLiteral("tavlin::fcp::TavlinFinalCutViewController")));
        QVERIFY(!m_host->makeViewController(QString()));
    }

    void showsThePanel()
    {
        auto controller = m_host->makeViewController(QStringLiteral("TavlinFinalCutViewController"));
        QVERIFY(controller);
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(440, 580);
        // Declared after the engine and the window, so that an early return from a failed check
        // destroys the view before either of them.
        std::unique_ptr<QQuickItem> view(controller->loadView(engine));
        QVERIFY(view);
        // This sets the visual parent and not the QObject owner, so the unique_ptr still owns the
        // item.
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQuickItem *scroll = findQuickItem(view.get(), QStringLiteral("fcp-connector-scroll"));
        QQuickItem *receive = findQuickItem(view.get(), QStringLiteral("fcp-connector-receive"));
        QQuickItem *reconnect = findQuickItem(view.get(), QStringLiteral("fcp-connector-reconnect"));
        QQuickItem *refresh = findQuickItem(view.get(), QStringLiteral("fcp-connector-refresh"));
        QQuickItem *prepare = findQuickItem(view.get(), QStringLiteral("fcp-connector-prepare"));
        QQuickItem *status = findQuickItem(view.get(), QStringLiteral("fcp-connector-status"));
        QVERIFY(scroll && receive && reconnect && refresh && prepare && status);

        // Loaded and not yet shown: only reconnecting is possible and drops are refused.
        QCOMPARE(status->property("text").toString(), QString());
        QVERIFY(reconnect->isEnabled());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!prepare->isEnabled());
        QCOMPARE(receive->property("acceptsDrop").toBool(), false);
        QCOMPARE(receive->height(), 112.0);
        // Layout may settle after the window is exposed, hence the retrying comparison. A scroll
        // area 440 wide would give a receive area of 392.
        QTRY_COMPARE(receive->width(), scroll->width() - 48);
        QCOMPARE(status->width(), receive->width());

        // This build has no team identifier, so there is no shared container to connect to, and the
        // panel says what the build lacks.
        controller->viewDidAppear();
        QCOMPARE(status->property("text").toString(),
                 (tavlin::BuildInfo::teamIdentifier.empty() ? fcp::FinalCutPanelTexts::noTeamIdentifier
                                                    : fcp::FinalCutPanelTexts::reinstall)
                     .english.toString());
        controller->viewDidDisappear();
        view.reset();
    }

private:
    QPluginLoader m_loader;
    // Not owned here: QPluginLoader manages the root object, and it is not deleted by hand.
    WorkflowExtensionHost *m_host = nullptr;
};

TAVLIN_TEST(TavlinFinalCutConnectorPluginTest)

} // namespace tavlin_final_cut_connector_plugin_test

#include "TavlinFinalCutConnectorPluginTest.moc"
