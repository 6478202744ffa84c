/*
 * Exercises KeyedBackgroundRead, which runs a reader on a document's bytes in the background,
 * keeps the result under its key and calls back when it is ready. A test asks for a value, gets
 * nothing, lets qWaitFor process events until the callback has counted up, and asks again.
 */
#include "core/KeyedBackgroundRead.h"

#include "support/TestRegistry.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

namespace keyed_background_read_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

class KeyedBackgroundReadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each document is read once, off the main thread, however often its key is asked about.
    void readsEachDocumentOnce()
    {
        // The reader runs on another thread, so its counter is atomic. The plain counter told
        // relies on the callback arriving on the test's own thread.
        std::atomic<int> reads = 0;
        int told = 0;
        KeyedBackgroundRead<qsizetype> read(
            [&](const QByteArray &bytes) {
                ++reads;
                return bytes.size();
            },
            [&] { ++told; });
        QVERIFY(!read.value(u"a"_s, QByteArray("four")));
        QVERIFY(QTest::qWaitFor([&] { return told == 1; }));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(read.value(u"a"_s, QByteArray("four")), std::optional<qsizetype>(4));
        QCOMPARE(reads.load(), 1);

        // Another document, then none.
        QVERIFY(!read.value(u"b"_s, QByteArray("two")));
        QVERIFY(QTest::qWaitFor([&] { return told == 2; }));
        QCOMPARE(read.value(u"b"_s, QByteArray("two")), std::optional<qsizetype>(3));
        // Without a key or without bytes there is nothing to read. "c" is a new key, so with bytes
        // it would have started a third read.
        QVERIFY(!read.value(std::nullopt, QByteArray("two")));
        QVERIFY(!read.value(u"c"_s, std::nullopt));
        // Leaves time for a stray read or callback to show up in the counts.
        QTest::qWait(20);
        QCOMPARE(reads.load(), 2);
        QCOMPARE(told, 2);
    }

    // A read that ends after its document was replaced gives nothing, not even for a moment.
    void aSupersededReadGivesNothing()
    {
        // Starts with nothing to acquire, so the slow read blocks until the test releases it,
        // after the second document has been asked for.
        QSemaphore release;
        int told = 0;
        KeyedBackgroundRead<QByteArray> read(
            [&](const QByteArray &bytes) {
                if (bytes == "slow")
                    release.acquire();
                return bytes;
            },
            [&] { ++told; });
        QVERIFY(!read.value(u"slow"_s, QByteArray("slow")));
        QVERIFY(!read.value(u"quick"_s, QByteArray("quick")));
        release.release();
        QVERIFY(QTest::qWaitFor([&] { return told == 1; }));
        QCOMPARE(read.value(u"quick"_s, QByteArray("quick")), std::optional(QByteArray("quick")));
        QTest::qWait(20);
        // Both reads have been let through, but only the quick one may call back.
        QCOMPARE(told, 1);
    }
};

TAVLIN_TEST(KeyedBackgroundReadTest)

} // namespace keyed_background_read_test

#include "KeyedBackgroundReadTest.moc"
