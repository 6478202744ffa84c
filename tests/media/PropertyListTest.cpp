#include "media/PropertyList.h"

#include "support/TestRegistry.h"

#include <QByteArray>
#include <QList>
#include <QTest>

#include <cstdint>

namespace property_list_test {

using namespace tavlin;

namespace {

void appendBigEndian(QByteArray &bytes, std::uint64_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// A binary list of the given objects (references of two bytes), the first one its top.
QByteArray binaryList(const QList<QByteArray> &objects)
{
    QByteArray bytes("bplist00");
    QList<qsizetype> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(bytes.size());
        bytes.append(object);
    }
    const qsizetype table = bytes.size();
    for (const qsizetype offset : offsets)
        appendBigEndian(bytes, std::uint64_t(offset), 4);
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char(4)).append(char(2));
    appendBigEndian(bytes, std::uint64_t(objects.size()), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, std::uint64_t(table), 8);
    return bytes;
}

// An array of `count` references to the object `index`.
QByteArray arrayOf(int count, int index)
{
    QByteArray array(1, char(0xa0 | count));
    for (int reference = 0; reference < count; ++reference)
        appendBigEndian(array, std::uint64_t(index), 2);
    return array;
}

// Arrays nested `depth` deep around one text, each holding the next.
QByteArray nestedBinary(int depth)
{
    QList<QByteArray> objects;
    for (int level = 0; level < depth; ++level)
        objects.append(arrayOf(1, level + 1));
    objects.append(QByteArray("\x51x", 2));
    return binaryList(objects);
}

QByteArray nestedXML(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) +
           "<array/><string>x</string>" + QByteArray("</array>").repeated(depth) + "</plist>";
}

} // namespace

class PropertyListTest : public QObject
{
    Q_OBJECT

private slots:
    // A list libplist cannot read without ending the program, or only by growing without bound, is
    // refused as a whole; what the stores write, and lists like it, still read.
    void damagedListsAreRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("parses");
        const QByteArray key = QByteArray("\x57version", 8);
        const QByteArray one("\x10\x01", 2);
        QTest::newRow("a dictionary of one key")
            << binaryList({QByteArray("\xd1\x00\x01\x00\x02", 5), key, one}) << true;
        QTest::newRow("a binary key with a NUL byte")
            << binaryList({QByteArray("\xd1\x00\x01\x00\x02", 5), QByteArray("\x57ver\0ion", 8), one})
            << false;
        QTest::newRow("a UTF-16 text with a NUL character")
            << binaryList({QByteArray("\xa1\x00\x01", 3), QByteArray("\x62\x00\x61\x00\x00", 5)}) << false;
        // Five levels of arrays of fourteen references to the next level: 579,195 nodes from 219
        // bytes, and each level more multiplies them by fourteen.
        QList<QByteArray> shared;
        for (int level = 0; level < 5; ++level)
            shared.append(arrayOf(14, level + 1));
        shared.append(one);
        QTest::newRow("arrays sharing arrays") << binaryList(shared) << false;
        QTest::newRow("an array sharing one text") << binaryList({arrayOf(14, 1), key}) << true;
        QTest::newRow("binary, 256 levels") << nestedBinary(255) << true;
        QTest::newRow("binary, 60,000 levels") << nestedBinary(60'000) << false;
        QTest::newRow("XML, 256 levels") << nestedXML(255) << true;
        QTest::newRow("XML, 100,000 levels") << nestedXML(100'000) << false;
        QTest::newRow("XML, 100,000 empty arrays side by side")
            << "<plist><array>" + QByteArray("<array/>").repeated(100'000) + "</array></plist>" << true;
    }
    void damagedListsAreRefusedWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, parses);
        QCOMPARE(parsePropertyList(bytes) != nullptr, parses);
    }
};

TAVLIN_TEST(PropertyListTest)

} // namespace property_list_test

#include "PropertyListTest.moc"
