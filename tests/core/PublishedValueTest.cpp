#include "core/PublishedValue.h"

#include "support/TestRegistry.h"

#include <QString>
#include <QTest>
#include <QVariantMap>

namespace published_value_test {

using namespace tavlin;

// A value that cannot be compared, as some view records are.
struct Opaque
{
    int value = 0;
};

class PublishedValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifiesTheFirstValueAndEachDifferentOne()
    {
        // The first value is due even when it is the type's default: a binding may have read
        // something else before anything was published.
        PublishedValue<QString> text;
        QVERIFY(text.update(QString()));
        QVERIFY(!text.update(QString()));
        QVERIFY(text.update(QStringLiteral("Harbour")));
        QVERIFY(!text.update(QStringLiteral("Harbour")));
        // Going back to an earlier value is a change too.
        QVERIFY(text.update(QString()));

        PublishedValue<QVariantMap> map;
        QVERIFY(map.update(QVariantMap{{QStringLiteral("a"), 1}}));
        QVERIFY(!map.update(QVariantMap{{QStringLiteral("a"), 1}}));
        QVERIFY(map.update(QVariantMap{{QStringLiteral("a"), 2}}));
    }

    void aHeldValueIsNotToldAgain()
    {
        // A value announced on its own signal: the next update with it is not due, a later change is.
        PublishedValue<int> position;
        QVERIFY(position.update(1));
        position.hold(2);
        QVERIFY(!position.update(2));
        QVERIFY(position.update(3));

        PublishedValue<Opaque> opaque;
        opaque.hold(Opaque{1});
        QVERIFY(opaque.update(Opaque{1}));
    }

    void aValueThatCannotBeComparedIsAlwaysDue()
    {
        PublishedValue<Opaque> opaque;
        QVERIFY(opaque.update(Opaque{1}));
        QVERIFY(opaque.update(Opaque{1}));
    }
};

TAVLIN_TEST(PublishedValueTest)

} // namespace published_value_test

#include "PublishedValueTest.moc"
