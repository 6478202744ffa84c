/*
 * Checks a row layout that sets its children side by side when their ideal widths fit and stacks
 * them at full width when they do not. The first two tests drive the plain layout value with fake
 * subviews, so sizes and placements are compared without a scene. The last test builds the QML
 * item from source text and expects the same geometry after polishing.
 */
#include "ui/common/MaterialsAdaptiveRow.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <limits>

namespace materials_adaptive_row_test {

using namespace tavlin;

namespace {

using Layout = MaterialsAdaptiveRowLayout;

// A subview with an ideal size that wraps like text when offered less than its ideal width,
// and records the widths it was offered.
struct Box
{
    QSizeF ideal;
    // Shared, because a Box is copied into the initializer list and its state into the lambda;
    // each copy appends to the one list the test reads.
    std::shared_ptr<std::vector<std::optional<double>>> offers =
        std::make_shared<std::vector<std::optional<double>>>();

    Layout::Subview subview() const
    {
        return [ideal = ideal, offers = offers](std::optional<double> width, std::optional<double>) {
            offers->push_back(width);
            if (!width || *width >= ideal.width())
                return ideal;
            // An ideal of 100 by 20 offered 90 gives ceil(100 / 90) = 2 lines, so 90 by 40. The
            // floor of 1 keeps a zero width from dividing by zero.
            const double lines = std::ceil(ideal.width() / std::max(*width, 1.0));
            return QSizeF(*width, ideal.height() * lines);
        };
    }
};

std::vector<Layout::Subview> subviews(std::initializer_list<Box> boxes)
{
    std::vector<Layout::Subview> made;
    for (const Box &box : boxes)
        made.push_back(box.subview());
    return made;
}

} // namespace

class MaterialsAdaptiveRowTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void rowOrStacked()
    {
        const Layout layout{.spacing = 16, .trailingWidth = std::nullopt, .alignsTrailing = false};
        const auto two = subviews({Box{{100, 20}}, Box{{80, 30}}});

        // 100 + 16 + 80 = 196 just fits. The lower box is centred in the row's height: (30 - 20) /
        // 2 = 5.
        QCOMPARE(layout.sizeThatFits(196, two), QSizeF(196, 30));
        QCOMPARE(layout.placeSubviews({0, 0, 196, 30}, two),
                 (std::vector<Layout::Placement>{{{0, 5}, {100, 20}}, {{116, 0}, {80, 30}}}));

        // One point short: stacked at full width, heights measured at that width, 10 apart.
        QCOMPARE(layout.sizeThatFits(195, two), QSizeF(195, 20 + 30 + 10));
        QCOMPARE(layout.sizeThatFits(90, two), QSizeF(90, 40 + 30 + 10));
        // The second box starts at 20 + 40 + 10 = 70 and is given the full 90, though its ideal is
        // 80.
        QCOMPARE(layout.placeSubviews({10, 20, 90, 80}, two),
                 (std::vector<Layout::Placement>{{{10, 20}, {90, 40}}, {{10, 70}, {90, 30}}}));

        // No width proposed: exactly the ideal row.
        const double infinity = std::numeric_limits<double>::infinity();
        for (const std::optional<double> open : {std::optional<double>(), std::optional(infinity),
                                                 std::optional(std::numeric_limits<double>::quiet_NaN())})
            QCOMPARE(layout.sizeThatFits(open, two), QSizeF(196, 30));
        // With no subviews a usable width is kept as offered, while a negative or absent one
        // becomes 0.
        QCOMPARE(layout.sizeThatFits(-5, {}), QSizeF(0, 0));
        QCOMPARE(layout.sizeThatFits(std::nullopt, {}), QSizeF(0, 0));
        QCOMPARE(layout.sizeThatFits(300, {}), QSizeF(300, 0));
    }

    void trailing()
    {
        Box first{{100, 20}};
        Box second{{200, 30}};
        const Layout offered{.spacing = 16, .trailingWidth = 120, .alignsTrailing = false};
        offered.sizeThatFits(90, {first.subview(), second.subview()});
        // The trailing width of 120 is cut to the 90 available, while the first box is asked for
        // its ideal size.
        QCOMPARE(second.offers->front(), std::optional<double>(90));
        QCOMPARE(first.offers->front(), std::nullopt);

        const Layout aligned{.spacing = 16, .trailingWidth = std::nullopt, .alignsTrailing = true};
        const auto two = subviews({Box{{100, 20}}, Box{{80, 30}}});
        // The last box ends at the right edge, 400 - 80 = 320, and the first stays at the left. A
        // lone box counts as the trailing one: 400 - 100 = 300.
        QCOMPARE(aligned.placeSubviews({0, 0, 400, 30}, two),
                 (std::vector<Layout::Placement>{{{0, 5}, {100, 20}}, {{320, 0}, {80, 30}}}));
        const auto one = subviews({Box{{100, 20}}});
        QCOMPARE(aligned.placeSubviews({0, 0, 400, 20}, one),
                 (std::vector<Layout::Placement>{{{300, 0}, {100, 20}}}));
    }

    void item()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavlin.Ui\n"
                          "MaterialsAdaptiveRow {\n"
                          "  spacing: 16\n"
                          "  Rectangle { implicitWidth: 100; implicitHeight: 20 }\n"
                          "  Rectangle { implicitWidth: 80; implicitHeight: 30 }\n"
                          "}\n",
                          QUrl());
        // Declared after the engine, so the item is destroyed before the engine that made it.
        std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(row, qPrintable(component.errorString()));
        auto *adaptive = qobject_cast<MaterialsAdaptiveRow *>(row.get());
        QVERIFY(adaptive);
        QCoreApplication::processEvents();
        // The item is in no window, so no frame would polish it; the layout has to be forced
        // before geometry is read.
        adaptive->ensurePolished();
        QCOMPARE(row->implicitWidth(), 196.0);
        QCOMPARE(row->height(), 30.0);
        QVERIFY(!adaptive->isStacked());
        const QList<QQuickItem *> children = row->childItems();
        QCOMPARE(children[1]->position(), QPointF(116, 0));

        // 150 is less than the 196 needed, so the row stacks: 20 + 10 + 30 = 60 tall, with the
        // second child at 30.
        row->setWidth(150);
        adaptive->ensurePolished();
        QVERIFY(adaptive->isStacked());
        QCOMPARE(row->implicitHeight(), 60.0);
        QCOMPARE(children[0]->position(), QPointF(0, 0));
        QCOMPARE(children[1]->position(), QPointF(0, 30));
        QCOMPARE(children[1]->width(), 150.0);
    }
};

TAVLIN_TEST(MaterialsAdaptiveRowTest)

} // namespace materials_adaptive_row_test

#include "MaterialsAdaptiveRowTest.moc"
