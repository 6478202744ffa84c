/*
 * Checks both directions of dragging a timeline: the drop view that takes Final Cut Pro XML and
 * the drag view that offers it. Drops are made by passing QMimeData straight to the view, without
 * a window or mouse events. ActiveDropView records the bytes that reach the handler, so a test can
 * tell a drop refused beforehand from one the handler itself turned down.
 */
#include "extension/FinalCutDropView.h"
#include "extension/FinalCutReturnDragView.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace final_cut_drop_view_test {

using namespace tavlin::fcp;

namespace {

std::unique_ptr<QMimeData> offering(const QList<std::pair<QString, QByteArray>> &entries)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto &[type, bytes] : entries)
        data->setData(type, bytes);
    return data;
}

// A drop view that takes drops and records what reached its handler.
struct ActiveDropView
{
    ActiveDropView()
    {
        // The handler reads `answer` at the time of the drop, so a test may change it after
        // construction. It captures `this`, so the object must not be moved.
        view.setAcceptsDrop(true);
        view.onDrop = [this](QByteArray bytes) {
            received.append(bytes);
            return answer;
        };
    }
    FinalCutDropView view;
    QList<QByteArray> received;
    bool answer = true;
};

const QString v1_11 = QStringLiteral("com.apple.finalcutpro.xml.v1-11");
const QString v1_10 = QStringLiteral("com.apple.finalcutpro.xml.v1-10");
const QString plain = QStringLiteral("com.apple.finalcutpro.xml");

} // namespace

class FinalCutDropViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void takesThePreferredType()
    {
        ActiveDropView drop;
        // The plain type is listed first in both offers, so taking a versioned one shows that
        // preference, not the order of the offer, decides: v1-11, then v1-10, then plain.
        auto data = offering({{plain, "plain"}, {v1_10, "v1-10"}});
        QVERIFY(drop.view.canTake(*data));
        QVERIFY(drop.view.performDrop(*data));
        QCOMPARE(drop.received, QList<QByteArray>{"v1-10"});

        auto all = offering({{plain, "plain"}, {v1_11, "v1-11"}, {v1_10, "v1-10"}});
        QVERIFY(drop.view.performDrop(*all));
        QCOMPARE(drop.received.last(), QByteArray("v1-11"));
    }

    void refusesWithoutReachingTheHandler_data()
    {
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("taken");

        // 64 MiB is 64 * 1024 * 1024 = 67,108,864 bytes, and the limit itself is still accepted.
        QTest::newRow("exactly 64 MiB") << true << true << plain << qsizetype(67'108'864) << true;
        QTest::newRow("one byte over") << true << true << plain << qsizetype(67'108'865) << false;
        QTest::newRow("inactive") << false << true << plain << qsizetype(10) << false;
        QTest::newRow("plain text only")
            << true << true << QStringLiteral("text/plain") << qsizetype(10) << false;
        QTest::newRow("no data") << true << true << plain << qsizetype(0) << false;
        QTest::newRow("no handler") << true << false << plain << qsizetype(10) << false;
    }

    void refusesWithoutReachingTheHandler()
    {
        QFETCH(bool, accepts);
        QFETCH(bool, handler);
        QFETCH(QString, type);
        QFETCH(qsizetype, size);
        QFETCH(bool, taken);

        ActiveDropView drop;
        drop.view.setAcceptsDrop(accepts);
        if (!handler)
            drop.view.onDrop = nullptr;
        auto data = offering({{type, QByteArray(size, 'x')}});
        // canTake looks only at whether drops are accepted and at the type. Too many bytes, no
        // bytes or no handler still pass it, and are refused by performDrop.
        QCOMPARE(drop.view.canTake(*data), accepts && type != QStringLiteral("text/plain"));
        QCOMPARE(drop.view.performDrop(*data), taken);
        QCOMPARE(drop.received.size(), taken ? 1 : 0);
    }

    void handlerAnswersTheDrop()
    {
        ActiveDropView drop;
        // performDrop passes on the handler's answer, so false does not mean that the handler was
        // not called: the bytes are recorded once all the same.
        drop.answer = false;
        QVERIFY(!drop.view.performDrop(*offering({{plain, "x"}})));
        QCOMPARE(drop.received.size(), 1);
    }

    void dragsOnlyAPreparedTimelineUnderThePlainType()
    {
        FinalCutReturnDragView view;
        QVERIFY(!view.isActive());
        QVERIFY(!view.dragData());

        view.setPayload("<fcpxml/>");
        QVERIFY(view.isActive());
        const auto data = view.dragData();
        QVERIFY(data);
        // Exactly one format is offered, without the versioned names that the drop view prefers.
        QCOMPARE(data->formats(), QStringList{plain});
        QCOMPARE(data->data(plain), QByteArray("<fcpxml/>"));

        // Switching dragging off outweighs the payload set above: the view turns inactive and
        // hands out no data.
        view.setDragEnabled(false);
        QVERIFY(!view.isActive());
        QVERIFY(!view.dragData());

        QCOMPARE(FinalCutReturnDragView::dragImage(2).size(), QSize(400, 96));
    }
};

TAVLIN_TEST(FinalCutDropViewTest)

} // namespace final_cut_drop_view_test

#include "FinalCutDropViewTest.moc"
