/*
 * Checks a wrapping row layout for chips, first as static functions over chip-measuring callbacks
 * and then as a QML item with real children. frames() computes the rectangles, sizeThatFits() and
 * placeSubviews() build on the same result with a default width and an origin, and a Cache keeps
 * the rectangles per width. The counters in Chips show when the cache saved a measurement. The
 * last test waits for the item's layout in a shown window, because it follows property changes
 * with a delay.
 */
#include "ui/scripts/AudioBeatMetadataFlow.h"

#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

namespace audio_beat_metadata_flow_test {

using namespace tavlin;

namespace {

using Flow = AudioBeatMetadataFlow;
using Frames = QList<QRectF>;
using Sizes = QList<QSizeF>;

// Chips of fixed sizes that count how often they are measured and remember the last offer.
struct Chips
{
    // The callbacks capture this and write to the counters below, so a copy of the struct would go
    // on counting in the original.
    QList<Flow::ChipSize> sizes;
    int measured = 0;
    // Starts below every width the layout can offer, so an unmeasured set is told apart from a
    // real offer.
    double lastProposal = -1;

    explicit Chips(const Sizes &fixed)
    {
        for (const QSizeF size : fixed) {
            sizes.append([this, size](double proposal) {
                ++measured;
                lastProposal = proposal;
                return size;
            });
        }
    }
};

} // namespace

class AudioBeatMetadataFlowTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void frames_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<Frames>("expected");
        const QSizeF chip(50, 20);
        // Two chips take 50 + 6 + 50 = 106. The third would end at 106 + 6 + 50 = 162, past 160,
        // so it starts a row at 20 + 6 = 26.
        QTest::newRow("third chip wraps") << Sizes{chip, chip, chip} << 160.0 << 6.0
                                          << Frames{{0, 0, 50, 20}, {56, 0, 50, 20}, {0, 26, 50, 20}};
        QTest::newRow("exact fit stays in the row")
            << Sizes{chip, chip, chip} << 162.0 << 6.0
            << Frames{{0, 0, 50, 20}, {56, 0, 50, 20}, {112, 0, 50, 20}};
        // The second row starts at 24 + 7 = 31, below the taller chip; the shorter one stays at
        // the top of its row.
        QTest::newRow("row height is the tallest chip")
            << Sizes{{30, 10}, {30, 24}, {80, 12}} << 100.0 << 7.0
            << Frames{{0, 0, 30, 10}, {37, 0, 30, 24}, {0, 31, 80, 12}};
        // The 300 wide chip is cut to 100 and fills its row, so the last chip starts at 26 + 30 +
        // 6 = 62.
        QTest::newRow("wide chip alone, cut to the width")
            << Sizes{{40, 20}, {300, 30}, {40, 20}} << 100.0 << 6.0
            << Frames{{0, 0, 40, 20}, {0, 26, 100, 30}, {0, 62, 40, 20}};
        // No empty row is left above a chip that is too wide from the start.
        QTest::newRow("wide first chip keeps the first row")
            << Sizes{{300, 30}} << 100.0 << 6.0 << Frames{{0, 0, 100, 30}};
        QTest::newRow("no chips") << Sizes{} << 100.0 << 6.0 << Frames{};
    }

    void frames()
    {
        QFETCH(Sizes, sizes);
        QFETCH(double, width);
        QFETCH(double, spacing);
        QFETCH(Frames, expected);
        const Chips chips(sizes);
        QCOMPARE(Flow::frames(chips.sizes, width, spacing), expected);
    }

    void sizeAndPlacement()
    {
        Chips chips(Sizes(3, QSizeF(50, 20)));
        Flow::Cache cache;
        // The size reports the full width offered, not the 106 that the chips use; the height is
        // 20 + 6 + 20.
        QCOMPARE(Flow::sizeThatFits(cache, chips.sizes, 160.0, 6), QSizeF(160, 46));
        // Without a width the layout assumes 640, where all three chips share a row.
        QCOMPARE(Flow::sizeThatFits(cache, chips.sizes, std::nullopt, 6), QSizeF(640, 20));
        Flow::Cache empty;
        QCOMPARE(Flow::sizeThatFits(empty, {}, std::nullopt, 6), QSizeF(640, 0));

        // A width below one point is still a width: chips are offered one point and stack.
        QCOMPARE(Flow::sizeThatFits(cache, chips.sizes, 0.0, 6), QSizeF(1, 72));
        // The offer was raised from 0 to 1. Three rows of 20 and two gaps of 6 make the height of
        // 72.
        QCOMPARE(chips.lastProposal, 1.0);

        // The frames are those for a width of 160, moved by the rectangle's origin: 56 becomes 66,
        // and 26 becomes 31.
        QCOMPARE(Flow::placeSubviews(cache, chips.sizes, QRectF(10, 5, 160, 46), 6),
                 (Frames{{10, 5, 50, 20}, {66, 5, 50, 20}, {10, 31, 50, 20}}));
    }

    void cacheKeepsAtMostFourWidths()
    {
        Chips chips(Sizes(2, QSizeF(50, 20)));
        Flow::Cache cache;
        for (const double width : {100.0, 200.0, 300.0, 400.0})
            Flow::cachedFrames(cache, chips.sizes, width, 6);
        QCOMPARE(cache.layouts.size(), std::size_t(4));
        // Two chips measured once for each of four widths.
        QCOMPARE(chips.measured, 8);

        // A stored width is not measured again.
        QCOMPARE(Flow::cachedFrames(cache, chips.sizes, 100.0, 6), (Frames{{0, 0, 50, 20}, {0, 26, 50, 20}}));
        QCOMPARE(chips.measured, 8);

        // A fifth width starts the cache over.
        QCOMPARE(Flow::cachedFrames(cache, chips.sizes, 120.0, 6), (Frames{{0, 0, 50, 20}, {56, 0, 50, 20}}));
        // The four earlier widths are dropped together, not just the oldest one.
        QCOMPARE(cache.layouts.size(), std::size_t(1));
        QVERIFY(cache.layouts.contains(120.0));

        Flow::updateCache(cache);
        QVERIFY(cache.layouts.empty());
    }

    void laysOutItsChildren()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Tavlin.Ui\n"
            "AudioBeatMetadataFlow {\n"
            "  property int chipCount: 3\n"
            "  spacing: 6\n"
            "  Repeater { model: chipCount; Rectangle { implicitWidth: 50; implicitHeight: 20 } }\n"
            "}\n",
            QUrl());
        std::unique_ptr<QQuickItem> flow(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(flow, qPrintable(component.errorString()));
        QQuickWindow window;
        // This sets the visual parent only; the unique_ptr still owns the item.
        flow->setParentItem(window.contentItem());
        window.resize(700, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Without a width of its own the layout takes the default width: one row.
        QCOMPARE(flow->width(), 640.0);
        QTRY_COMPARE(flow->implicitHeight(), 20.0);

        flow->setWidth(160);
        QTRY_COMPARE(flow->implicitHeight(), 46.0);
        // Collects the children anew on each call, since the set changes with chipCount. The
        // Repeater is a child item as well and has to be left out, or the indexes would be off.
        const auto chipAt = [&](int index) {
            QList<QQuickItem *> chips;
            for (QQuickItem *child : flow->childItems()) {
                if (!child->inherits("QQuickRepeater"))
                    chips.append(child);
            }
            return chips.value(index);
        };
        QCOMPARE(chipAt(1)->position(), QPointF(56, 0));
        QCOMPARE(chipAt(2)->position(), QPointF(0, 26));
        QCOMPARE(chipAt(2)->size(), QSizeF(50, 20));

        // New chips replace the stored layouts.
        flow->setProperty("chipCount", 4);
        // Four chips make two rows of two, so the height stays 46 and cannot show that the new
        // layout has run. The wait for the fourth chip's position does that.
        QTRY_COMPARE(flow->implicitHeight(), 46.0);
        QTRY_COMPARE(chipAt(3)->position(), QPointF(56, 26));
        flow->setProperty("spacing", 0);
        // Without gaps three chips need 150 of the 160, so only the fourth wraps, and two rows
        // make 40.
        QTRY_COMPARE(flow->implicitHeight(), 40.0);
        QCOMPARE(chipAt(2)->position(), QPointF(100, 0));
        QCOMPARE(chipAt(3)->position(), QPointF(0, 20));
    }
};

TAVLIN_TEST(AudioBeatMetadataFlowTest)

} // namespace audio_beat_metadata_flow_test

#include "AudioBeatMetadataFlowTest.moc"
