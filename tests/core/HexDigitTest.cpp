#include "core/HexDigit.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace hex_digit_test {

using namespace tavlin;

class HexDigitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsOneDigit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("value");

        QTest::newRow("0") << int(u'0') << 0;
        QTest::newRow("9") << int(u'9') << 9;
        QTest::newRow("a") << int(u'a') << 10;
        QTest::newRow("f") << int(u'f') << 15;
        QTest::newRow("A") << int(u'A') << 10;
        QTest::newRow("F") << int(u'F') << 15;
        // The neighbours of every range
        QTest::newRow("slash") << int(u'/') << -1;
        QTest::newRow("colon") << int(u':') << -1;
        QTest::newRow("at sign") << int(u'@') << -1;
        QTest::newRow("G") << int(u'G') << -1;
        QTest::newRow("backquote") << int(u'`') << -1;
        QTest::newRow("g") << int(u'g') << -1;
        QTest::newRow("NUL") << 0 << -1;
        // Wide units whose low byte is a digit, and digits of other scripts
        QTest::newRow("U+0130") << 0x0130 << -1;
        QTest::newRow("U+0141") << 0x0141 << -1;
        QTest::newRow("fullwidth 0") << 0xFF10 << -1;
        QTest::newRow("fullwidth a") << 0xFF41 << -1;
        QTest::newRow("Arabic-Indic 1") << 0x0661 << -1;
    }

    void readsOneDigit()
    {
        QFETCH(int, unit);
        QFETCH(int, value);
        QCOMPARE(hexDigitValue(char16_t(unit)), value);
        if (unit < 0x80)
            QCOMPARE(hexDigitValue(char(unit)), value);
    }

    // Bytes from 0x80 on are no digit, whatever their value less 0x80 or their signed reading.
    void refusesEveryByteOutsideASCII()
    {
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            QCOMPARE(hexDigitValue(char(byte)), -1);
        static_assert(hexDigitValue('e') == 14 && hexDigitValue(u'E') == 14);
    }
};

TAVLIN_TEST(HexDigitTest)

} // namespace hex_digit_test

#include "HexDigitTest.moc"
