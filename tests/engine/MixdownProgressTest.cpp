/*
 * Checks that MixdownProgressReader turns the text of ffmpeg's progress output into fractions of a
 * known total length. Bytes go in through take, which returns a fraction for each usable
 * out_time_us line completed by that call and holds an unfinished line back for the next one. The
 * cases cover values out of range, lines over the length limit and output cut at arbitrary places.
 */
#include "MixdownPlan.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace mixdown_progress_test {

using tavlin::engine::MixdownProgressReader;

using Fractions = QList<double>;

constexpr qint64 minute = 60'000'000; // microseconds

// What ffmpeg writes for one progress report, the time in microseconds.
QByteArray report(qint64 microseconds)
{
    // ffmpeg's out_time_ms carries microseconds too, despite its name. One report must still give
    // a single fraction, as only out_time_us is read.
    return "bitrate= 128.0kbits/s\ntotal_size=4096\nout_time_us=" + QByteArray::number(microseconds) +
           "\nout_time_ms=" + QByteArray::number(microseconds) +
           "\nout_time=00:00:00.000000\nspeed=40x\nprogress=continue\n";
}

class MixdownProgressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheMixedTime_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<Fractions>("fractions");
        // Two reports in one call give two fractions in order: 15000000 / 60000000 = 0.25, then
        // 0.5.
        QTest::newRow("reports") << minute << report(minute / 4) + report(minute / 2) << Fractions{0.25, 0.5};
        QTest::newRow("not yet known")
            << minute << QByteArray("out_time_us=N/A\nprogress=continue\n") << Fractions{};
        QTest::newRow("before the start")
            << minute << QByteArray("out_time_us=-9223372036854775807\n") << Fractions{0.0};
        // Only the renamed output is complete.
        QTest::newRow("at and past the end")
            << minute << report(minute) + report(minute + 16'000) << Fractions{0.999, 0.999};
        QTest::newRow("carriage returns and spaces")
            << minute << QByteArray("  out_time_us=6000000 \r\n") << Fractions{0.1};
        QTest::newRow("other keys only")
            << minute << QByteArray("out_time_ms=30000000\nout_time=00:00:30\n") << Fractions{};
        QTest::newRow("unfinished line waits") << minute << QByteArray("out_time_us=30000000") << Fractions{};
        // Without a positive total there is nothing to divide by, so valid reports give no
        // fractions.
        QTest::newRow("no length") << qint64(0) << report(minute / 2) << Fractions{};
        QTest::newRow("negative length") << qint64(-1) << report(minute / 2) << Fractions{};
        // The key with its equals sign takes 12 bytes and the number's end 8, so maximumLineBytes
        // - 20 zeros fill the line exactly to the limit, its newline not counted.
        QTest::newRow("line at the limit")
            << minute
            << "out_time_us=" + QByteArray(MixdownProgressReader::maximumLineBytes - 20, '0') + "30000000\n"
            << Fractions{0.5};
        // This line is 20 bytes too long and is dropped whole; had it been read, 0.5 would come
        // first. Reading resumes after its newline.
        QTest::newRow("line over the limit, then a report")
            << minute
            << "out_time_us=" + QByteArray(MixdownProgressReader::maximumLineBytes, '0') + "30000000\n" +
                   "out_time_us=15000000\n"
            << Fractions{0.25};
    }
    void readsTheMixedTime()
    {
        QFETCH(qint64, total);
        QFETCH(QByteArray, output);
        QFETCH(Fractions, fractions);
        MixdownProgressReader whole(total);
        QCOMPARE(whole.take(output), fractions);

        // However the output arrives, the same fractions, and never more than a line kept.
        for (const qsizetype step : {1, 2, 7, 64}) {
            MixdownProgressReader pieces(total);
            Fractions read;
            for (qsizetype at = 0; at < output.size(); at += step) {
                // sliced must not reach past the end, so the last piece is cut to what remains.
                read += pieces.take(QByteArrayView(output).sliced(at, std::min(step, output.size() - at)));
                QVERIFY(pieces.pendingBytes() <= MixdownProgressReader::maximumLineBytes);
            }
            QCOMPARE(read, fractions);
        }
    }

    void anUnfinishedLineIsReadWhenItEnds()
    {
        MixdownProgressReader reader(minute);
        QCOMPARE(reader.take("out_time_us=45"), Fractions{});
        QCOMPARE(reader.take("000000"), Fractions{});
        // The newline completes 45000000, three quarters of the minute, and the four bytes after
        // it stay pending.
        QCOMPARE(reader.take("\nout_"), Fractions{0.75});
        QCOMPARE(reader.pendingBytes(), 4);
        // A line that never ends is not kept whole.
        reader.take(QByteArray(10 * MixdownProgressReader::maximumLineBytes, '1'));
        QVERIFY(reader.pendingBytes() <= MixdownProgressReader::maximumLineBytes);
        // The newline ends the overlong line, which yields nothing, and the next line is read as
        // usual.
        QCOMPARE(reader.take("\nout_time_us=6000000\n"), Fractions{0.1});
    }
};

TAVLIN_TEST(MixdownProgressTest)

} // namespace mixdown_progress_test

#include "MixdownProgressTest.moc"
