/*
 * Checks the ring phase and the look of the clay metal button as plain values, with no window or
 * clock involved. Both functions are static, so the cases share no state and can run in any order.
 */
#include "support/TestRegistry.h"
#include "ui/common/TavlinClayMetalButtonStyle.h"

#include <QTest>
#include <QTimeZone>

namespace tavlin_clay_metal_button_test {

using namespace tavlin;

class TavlinClayMetalButtonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ringPhase()
    {
        // The reference is fixed in UTC, so the results do not depend on the machine's time zone.
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        // The expected phases fit an eight second turn counted from the reference: 12 s is one
        // turn and 4 s more, 4 / 8 = 0.5.
        QCOMPARE(TavlinClayMetalButtonStyle::ringPhase(reference.addMSecs(12'000), true, false), 0.5);
        // A thousand whole turns drop out and leave 2 / 8 = 0.25.
        QCOMPARE(TavlinClayMetalButtonStyle::ringPhase(reference.addMSecs(8'000 * 1000 + 2'000), true, false),
                 0.25);
        QCOMPARE(TavlinClayMetalButtonStyle::ringPhase(reference.addMSecs(12'000), false, false), 0.0);
        QCOMPARE(TavlinClayMetalButtonStyle::ringPhase(reference.addMSecs(12'000), true, true), 0.0);
    }

    // (enabled, hovered, reduce motion) -> glow width, blur, opacity, edge, face, title, lift, z, turning
    void looks()
    {
        using L = TavlinClayMetalButtonLook;
        QCOMPARE(L::make(true, false, false), (L{true, 2, 7, 0.34, 0.8, 1, 1, 0, 0}));
        QCOMPARE(L::make(true, true, false), (L{true, 3, 11, 0.48, 0.8, 1, 1, 2, 1}));
        // Reduced motion stops the turning and the lift, but keeps the wider glow and raised z of
        // hovering.
        QCOMPARE(L::make(true, true, true), (L{false, 3, 11, 0.48, 0.8, 1, 1, 0, 1}));
        // Being disabled outweighs hovering: width, blur, lift and z are those at rest.
        QCOMPARE(L::make(false, true, false), (L{false, 2, 7, 0.12, 0.3, 0.55, 0.68, 0, 0}));
    }
};

TAVLIN_TEST(TavlinClayMetalButtonTest)

} // namespace tavlin_clay_metal_button_test

#include "TavlinClayMetalButtonTest.moc"
