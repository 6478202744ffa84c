/*
 * Exercises the registry that records which owners hold back an update, and the scope object that
 * registers on behalf of a view. An owner is registered with a blocker and a predicate; the tests
 * flip plain fields on the owner and read the answer back through currentBlockers(). That answer
 * is immediate, while an announced change moves revision() only in a later event-loop turn, which
 * is why some checks use QCOMPARE and others QTRY_COMPARE. Entries go away when the owner is
 * destroyed or when the scope is told removed().
 */
#include "app/updates/TavlinUpdateSafety.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace tavlin_update_safety_test {

using namespace tavlin;

namespace {

class Owner : public QObject
{
    Q_OBJECT
public:
    bool busy = false;
    bool editing = false;

    // A listener that read busy inside the signal would still see the old value, so this order
    // shows whether the registry defers its reading.
    void setBusy(bool value)
    {
        Q_EMIT changed(); // announced before the value changes
        busy = value;
    }

Q_SIGNALS:
    void changed();
};

bool isBusy(const Owner &o)
{
    return o.busy;
}

} // namespace

class TavlinUpdateSafetyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blockerRawValues()
    {
        for (auto blocker : {TavlinUpdateBlocker::operation, TavlinUpdateBlocker::unsavedEdits,
                             TavlinUpdateBlocker::generatorDraft})
            QCOMPARE(updateBlockerFromRawValue(rawValue(blocker)), blocker);
        QCOMPARE(rawValue(TavlinUpdateBlocker::unsavedEdits), QStringLiteral("unsavedEdits"));
        // Raw values are matched with their case, and a null string gives nullopt instead of some
        // default blocker.
        QCOMPARE(updateBlockerFromRawValue(QStringLiteral("Operation")), std::nullopt);
        QCOMPARE(updateBlockerFromRawValue(QString()), std::nullopt);
        // The hash has to agree with that of the raw string under the same seed, here 7.
        QCOMPARE(qHash(TavlinUpdateBlocker::operation, 7), qHash(QStringLiteral("operation"), 7));
    }

    void secondRegistrationKeepsTheFirstPredicate()
    {
        TavlinUpdateSafety safety;
        Owner owner;
        safety.registerOwner<Owner>(&owner, TavlinUpdateBlocker::operation, isBusy);
        const auto revision = safety.revision();
        // This predicate would answer true. The owner and blocker pair is already known, so isBusy
        // stays in force and an idle owner reports nothing.
        safety.registerOwner<Owner>(&owner, TavlinUpdateBlocker::operation,
                                    [](const Owner &) { return true; });
        QCOMPARE(safety.revision(), revision);
        QCOMPARE(safety.entries().size(), size_t(1));
        QVERIFY(safety.currentBlockers().empty());
    }

    void severalOwnersAndBlockers()
    {
        TavlinUpdateSafety safety;
        Owner first;
        Owner second;
        safety.registerOwner<Owner>(&first, TavlinUpdateBlocker::operation, isBusy);
        // Entries are told apart by owner and blocker together: two for first and one for second
        // make 3.
        safety.registerOwner<Owner>(&first, TavlinUpdateBlocker::generatorDraft,
                                    [](const Owner &o) { return o.editing; });
        safety.registerOwner<Owner>(&second, TavlinUpdateBlocker::operation, isBusy);
        QCOMPARE(safety.entries().size(), size_t(3));

        // No changed() is emitted here, so currentBlockers() must run the predicates when asked.
        // The first owner supplies generatorDraft, the second operation.
        first.editing = true;
        second.busy = true;
        QCOMPARE(safety.currentBlockers(),
                 (TavlinUpdateBlockers{TavlinUpdateBlocker::operation, TavlinUpdateBlocker::generatorDraft}));
        second.busy = false;
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::generatorDraft});
    }

    void releasedOwnerIsDroppedWithoutAnnouncement()
    {
        TavlinUpdateSafety safety;
        auto owner = std::make_unique<Owner>();
        owner->busy = true;
        safety.registerOwner<Owner>(owner.get(), TavlinUpdateBlocker::operation, isBusy);
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::operation});
        // The registry was handed a raw pointer and changed() is not emitted. It has to notice the
        // destruction itself, or isBusy would read a dead object.
        owner.reset();
        QVERIFY(safety.currentBlockers().empty());
        QVERIFY(safety.entries().empty());

        // A new owner at a reused address registers afresh.
        Owner next;
        next.busy = true;
        safety.registerOwner<Owner>(&next, TavlinUpdateBlocker::operation, isBusy);
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::operation});
    }

    void announcementBumpsRevisionInALaterTurn()
    {
        TavlinUpdateSafety safety;
        Owner owner;
        safety.registerOwner<Owner>(&owner, TavlinUpdateBlocker::operation, isBusy);
        const auto revision = safety.revision();
        TavlinUpdateBlockers seen;
        connect(&safety, &TavlinUpdateSafety::revisionChanged, this,
                [&] { seen = safety.currentBlockers(); });
        owner.setBusy(true);
        // Nothing may move inside the announcement; QTRY_COMPARE below then runs the event loop
        // until the single bump arrives.
        QCOMPARE(safety.revision(), revision);
        QTRY_COMPARE(safety.revision(), revision + 1);
        // The handler asked for the blockers during revisionChanged, by which time busy already
        // held its new value.
        QCOMPARE(seen, TavlinUpdateBlockers{TavlinUpdateBlocker::operation});
    }

    void scopeFollowsItsBindingAndLeavesWithItsView()
    {
        TavlinUpdateSafety safety;
        bool editing = false;
        // The lambda reads the local by reference, so flipping editing changes the answer, but
        // blocksChanged() is still needed to announce it.
        TavlinUpdateSafetyScope scope(&safety, TavlinUpdateBlocker::unsavedEdits, [&] { return editing; });
        scope.shown();
        QCOMPARE(safety.entries().size(), size_t(1));
        QVERIFY(safety.currentBlockers().empty());

        const auto revision = safety.revision();
        editing = true;
        scope.blocksChanged();
        QTRY_COMPARE(safety.revision(), revision + 1);
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::unsavedEdits});

        // Another blocker registered for the same activity goes with it.
        safety.registerOwner<TavlinUpdateViewActivity>(
            const_cast<TavlinUpdateViewActivity *>(&scope.activity()), TavlinUpdateBlocker::operation,
            [](const TavlinUpdateViewActivity &) { return true; });
        // Read after the extra registration, so the comparison counts the removal alone: two
        // entries leave in one bump, with no event-loop turn in between.
        const auto beforeRemoval = safety.revision();
        scope.removed();
        QCOMPARE(safety.revision(), beforeRemoval + 1);
        QVERIFY(safety.entries().empty());
        QVERIFY(safety.currentBlockers().empty());

        scope.shown(); // a later appearance registers again
        // editing is still true, so the scope's own blocker is back at once. The operation entry
        // added by hand does not return with it.
        QCOMPARE(safety.currentBlockers(), TavlinUpdateBlockers{TavlinUpdateBlocker::unsavedEdits});
    }

    void scopeWithoutRegistryChangesNothing()
    {
        // The predicate answers true throughout, yet without a registry the three calls must
        // neither crash nor leave the activity marked current.
        TavlinUpdateSafetyScope scope(nullptr, TavlinUpdateBlocker::operation, [] { return true; });
        scope.shown();
        scope.blocksChanged();
        scope.removed();
        QVERIFY(!scope.activity().current);
    }
};

TAVLIN_TEST(TavlinUpdateSafetyTest)

} // namespace tavlin_update_safety_test

#include "TavlinUpdateSafetyTest.moc"
