/*
 * Checks that a LinkedStopSource is stopped by its parent's token while its own stop reaches
 * neither the parent nor a sibling, and that the link lasts as long as the object holding it.
 */
#include "core/LinkedStopSource.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

namespace linked_stop_source_test {

using namespace tavlin;

class LinkedStopSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsItsParentOnly()
    {
        std::stop_source parent;
        LinkedStopSource linked(parent.get_token());
        LinkedStopSource sibling(parent.get_token());
        const std::stop_token child = linked.get_token();

        QVERIFY(sibling.request_stop());
        QVERIFY(!parent.stop_requested());
        QVERIFY(!child.stop_requested());

        parent.request_stop();
        QVERIFY(child.stop_requested());
        // A parent that has already stopped leaves a new source stopped from the start.
        QVERIFY(LinkedStopSource(parent.get_token()).stop_requested());
    }

    void linkEndsWithTheObject()
    {
        std::stop_source parent;
        std::optional<LinkedStopSource> linked(std::in_place, parent.get_token());
        const std::stop_token child = linked->get_token();
        LinkedStopSource moved = std::move(*linked);
        // Destroying the moved-from object must not cut the link that moved away.
        linked.reset();

        parent.request_stop();
        QVERIFY(child.stop_requested()); // the moved-to object kept the link

        // A fresh parent is needed, as the first has already stopped. The token outlives its
        // source here, and a later stop of the parent must not reach it.
        std::stop_source otherParent;
        std::stop_token orphan;
        {
            LinkedStopSource scoped(otherParent.get_token());
            orphan = scoped.get_token();
        }
        otherParent.request_stop();
        QVERIFY(!orphan.stop_requested());
    }
};

TAVLIN_TEST(LinkedStopSourceTest)

} // namespace linked_stop_source_test

#include "LinkedStopSourceTest.moc"
