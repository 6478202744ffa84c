/*
 * Checks that the QML-facing scope view turns its properties into registry entries. The helper
 * builds a view the way the QML engine would, and the tests then change blocks and active and look
 * at the registry behind the environment. A change of blocks alters the answer of an existing
 * entry, whereas a change of active adds or removes the entry itself.
 */
#include "app/updates/TavlinUpdateSafetyViewEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/common/TavlinUpdateSafetyScopeView.h"

#include <QSignalSpy>
#include <QTest>

namespace tavlin_update_safety_view_environment_test {

using namespace tavlin;

namespace {

// A scope as QML builds it: properties first, then the completion.
std::unique_ptr<TavlinUpdateSafetyScopeView> scope(TavlinUpdateSafetyEnvironment *environment,
                                                   const char *blocker, bool blocks)
{
    auto view = std::make_unique<TavlinUpdateSafetyScopeView>();
    // classBegin() and componentComplete() are the QQmlParserStatus hooks that the engine calls
    // around property assignment. Calling them by hand gives the same order without an engine.
    view->classBegin();
    view->setEnvironment(environment);
    view->setBlocker(QString::fromLatin1(blocker));
    view->setBlocks(blocks);
    view->componentComplete();
    return view;
}

} // namespace

class TavlinUpdateSafetyViewEnvironmentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A view's condition reaches the registry live, through change announcements only.
    void scopesFollowTheView()
    {
        // Locals are destroyed in reverse order, so the scopes go before the environment and the
        // environment before the registry they point to.
        TavlinUpdateSafety safety;
        TavlinUpdateSafetyViewEnvironment environment(&safety);
        auto edits = scope(&environment, "unsavedEdits", false);
        auto operation = scope(&environment, "operation", false);
        QCOMPARE(safety.entries().size(), size_t(2));
        QVERIFY(safety.currentBlockers().empty());

        const auto registered = safety.revision();
        edits->setBlocks(true);
        // The new answer is readable at once; only the revision lags until the event loop runs.
        QCOMPARE(safety.currentBlockers(), (TavlinUpdateBlockers{TavlinUpdateBlocker::unsavedEdits}));
        QTRY_VERIFY(safety.revision() > registered); // announced, one main-loop turn later
        // Still two entries: a changed condition must not register the view a second time.
        QCOMPARE(safety.entries().size(), size_t(2));

        // Off screen: no entries, and the test would answer false.
        edits->setActive(false);
        operation->setActive(false);
        QVERIFY(safety.entries().empty());
        QVERIFY(safety.currentBlockers().empty());

        // Shown again: registered anew.
        edits->setActive(true);
        // blocks kept its true value while the view was inactive, so the blocker is back without
        // setBlocks(). The operation view stays inactive and adds nothing.
        QCOMPARE(safety.currentBlockers(), (TavlinUpdateBlockers{TavlinUpdateBlocker::unsavedEdits}));
        // Destroying a view that is still active has to take its entry along.
        edits.reset();
        QVERIFY(safety.entries().empty());
    }

    void withoutRegistryNothingIsRegistered()
    {
        TavlinUpdateSafety safety;
        auto none = scope(nullptr, "operation", true);
        QVERIFY(none->isShown());
        TavlinUpdateSafetyViewEnvironment environment(&safety);
        // The name matches no blocker, so the view counts as shown but has nothing to register,
        // even with a working environment.
        auto unknown = scope(&environment, "somethingElse", true);
        QVERIFY(unknown->isShown());
        QVERIFY(safety.entries().empty());
    }
};

TAVLIN_TEST(TavlinUpdateSafetyViewEnvironmentTest)

} // namespace tavlin_update_safety_view_environment_test

#include "TavlinUpdateSafetyViewEnvironmentTest.moc"
