/*
 * Checks how readPresentationLocale() turns two JSON records in an exchange folder into an
 * interface locale, or into nothing. Each table row supplies the text of both records, a folder
 * layout and the expected result. The test writes the records into a fresh container, fills in
 * that container's instance ID, rearranges the files, and only then makes a single call to the
 * reader. The accepted rows pin down the exact record shape, while the refused rows mostly differ
 * from an accepted one in a single respect.
 */
#include "extension/FinalCutPresentationLocale.h"
#include "FinalCutExchangeFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <unistd.h>

namespace final_cut_presentation_locale_test {

using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

// How the two records lie in the exchange folder.
enum class Layout { plain, uiSymlink, uiHardLink, folderSymlink, noFolder };

QByteArray uiJSON(const QString &instanceID, const QByteArray &locale)
{
    // The parts are joined without JSON escaping, so callers must pass an ID and a locale that
    // hold no quotes or backslashes.
    return "{\"protocolVersion\":1,\"instanceID\":\"" + instanceID.toUtf8() + "\",\"locale\":\"" + locale +
           "\"}";
}

// A valid "ui.json" padded with spaces to exactly `size` bytes.
QByteArray paddedUI(const QString &instanceID, qsizetype size)
{
    // `size` must not be smaller than the bare record. A negative count gives an empty run of
    // spaces, and the record would keep its own length instead of the requested one.
    QByteArray bytes = uiJSON(instanceID, "ru");
    // The spaces go in at index 1, right after the opening brace, where JSON allows whitespace, so
    // only the length changes. With a 36-character ID the bare record is 87 bytes, and a request
    // for 1024 inserts 937 spaces.
    bytes.insert(1, QByteArray(size - bytes.size(), ' '));
    return bytes;
}

} // namespace

} // namespace final_cut_presentation_locale_test
// The macro specializes a Qt template and has to stand at global scope, which is why the namespace
// is closed before it and opened again after it.
Q_DECLARE_METATYPE(final_cut_presentation_locale_test::Layout)

namespace final_cut_presentation_locale_test {

class FinalCutPresentationLocaleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this function with reads() by name and runs reads() once for each row added
    // here.
    void reads_data()
    {
        // "{id}" stands for the connection's instance ID.
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<QByteArray>("ui");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QString>("expected"); // empty: nothing

        const QByteArray connection(R"({"protocolVersion":1,"instanceID":"{id}","host":"finalCut"})");
        const QByteArray ru(R"({"protocolVersion":1,"instanceID":"{id}","locale":"ru"})");
        const QByteArray en(R"({"protocolVersion":1,"instanceID":"{id}","locale":"en"})");
        QTest::newRow("ru") << connection << ru << Layout::plain << "ru";
        QTest::newRow("en") << connection << en << Layout::plain << "en";
        QTest::newRow("no exchange folder") << connection << ru << Layout::noFolder << "";
        QTest::newRow("exchange folder is a link") << connection << ru << Layout::folderSymlink << "";
        QTest::newRow("ui.json is a link") << connection << ru << Layout::uiSymlink << "";
        QTest::newRow("ui.json has a second name") << connection << ru << Layout::uiHardLink << "";
        // A null array means that no ui.json is written, while the next row passes an empty but
        // non-null array, which creates a file of zero bytes. reads() tells the two apart with
        // isNull(), so QByteArray() and QByteArray("") are not interchangeable here.
        QTest::newRow("no ui.json") << connection << QByteArray() << Layout::plain << "";
        QTest::newRow("empty ui.json") << connection << QByteArray("") << Layout::plain << "";
        // "pad:N" is a marker that reads() replaces with a valid record of exactly N bytes. The
        // two rows put the limit between 1024 bytes, still read, and 1025, refused.
        QTest::newRow("1024 bytes") << connection << QByteArray("pad:1024") << Layout::plain << "ru";
        QTest::newRow("1025 bytes") << connection << QByteArray("pad:1025") << Layout::plain << "";
        QTest::newRow("extra key")
            << connection
            << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}","locale":"ru","theme":"dark"})")
            << Layout::plain << "";
        QTest::newRow("no locale") << connection << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}"})")
                                   << Layout::plain << "";
        // The locale is matched by exact spelling: "ru" is accepted above, "RU" is not.
        QTest::newRow("locale RU") << connection
                                   << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}","locale":"RU"})")
                                   << Layout::plain << "";
        QTest::newRow("locale de") << connection
                                   << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}","locale":"de"})")
                                   << Layout::plain << "";
        // This ID is written out instead of using the placeholder, so it stays as it is while
        // connection.json receives the container's ID. The record is well formed and fails only
        // because the two IDs differ.
        QTest::newRow("stale ui.json")
            << connection
            << QByteArray(
                   R"({"protocolVersion":1,"instanceID":"0f0e0d0c-0000-4000-8000-000000000001","locale":"ru"})")
            << Layout::plain << "";
        QTest::newRow("ui version 2")
            << connection << QByteArray(R"({"protocolVersion":2,"instanceID":"{id}","locale":"ru"})")
            << Layout::plain << "";
        QTest::newRow("ui version as text")
            << connection << QByteArray(R"({"protocolVersion":"1","instanceID":"{id}","locale":"ru"})")
            << Layout::plain << "";
        QTest::newRow("connection version 2")
            << QByteArray(R"({"protocolVersion":2,"instanceID":"{id}","host":"finalCut"})") << ru
            << Layout::plain << "";
        QTest::newRow("connection host premiere")
            << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}","host":"premiere"})") << ru
            << Layout::plain << "";
        QTest::newRow("connection with extra key")
            << QByteArray(R"({"protocolVersion":1,"instanceID":"{id}","host":"finalCut","locale":"ru"})")
            << ru << Layout::plain << "";
        // Both records carry the same upper-case ID, so they agree with each other. What is
        // refused is the spelling, not a mismatch.
        QTest::newRow("upper-case instance ID")
            << QByteArray(R"({"protocolVersion":1,"instanceID":"{ID}","host":"finalCut"})")
            << QByteArray(R"({"protocolVersion":1,"instanceID":"{ID}","locale":"ru"})") << Layout::plain
            << "";
        QTest::newRow("not JSON") << connection << QByteArray("{\"locale\":") << Layout::plain << "";
        QTest::newRow("array") << connection << QByteArray("[\"ru\"]") << Layout::plain << "";
    }

    void reads()
    {
        QFETCH(QByteArray, connection);
        QFETCH(QByteArray, ui);
        QFETCH(Layout, layout);
        QFETCH(QString, expected);

        ExchangeContainer container;
        QVERIFY(container.isValid());
        const QString id = container.instanceID;
        // The byte search is case-sensitive, so "{id}" and "{ID}" are separate placeholders. The
        // argument is taken by value, which leaves the fetched column data untouched.
        const auto fill = [&](QByteArray bytes) {
            return bytes.replace("{id}", id.toUtf8()).replace("{ID}", id.toUpper().toUtf8());
        };
        QVERIFY(writeBytes(container.exchangePath(QStringLiteral("connection.json")), fill(connection)));
        // The marker is resolved before the nullness check and before fill(). A padded record
        // already holds the real ID and no placeholder, so fill() leaves its length alone.
        if (ui.startsWith("pad:"))
            ui = paddedUI(id, ui.mid(4).toLongLong());
        const QString uiPath = container.exchangePath(QStringLiteral("ui.json"));
        if (!ui.isNull()) {
            // The two ui.json link layouts need the record under another name, because the name
            // ui.json must still be free when the link is created below.
            const QString target =
                layout == Layout::plain ? uiPath : container.exchangePath(QStringLiteral("ui.real"));
            QVERIFY(writeBytes(target, fill(ui)));
        }
        switch (layout) {
        case Layout::plain:
            break;
        // On Unix, QFile::link() creates a symbolic link, so ui.json is then not a regular file
        // itself but points to one.
        case Layout::uiSymlink:
            QVERIFY(QFile::link(container.exchangePath(QStringLiteral("ui.real")), uiPath));
            break;
        case Layout::uiHardLink:
            // A hard link needs the POSIX call. ui.json is then a regular file with a link count
            // of two, which a check for symbolic links alone would not notice. The encoded names
            // are temporaries that live until the whole expression ends, so their pointers stay
            // valid during the call.
            QVERIFY(::link(QFile::encodeName(container.exchangePath(QStringLiteral("ui.real"))).constData(),
                           QFile::encodeName(uiPath).constData()) == 0);
            break;
        case Layout::folderSymlink:
            QVERIFY(
                QFile::rename(container.exchangePath(), container.exchangePath() + QStringLiteral("-real")));
            QVERIFY(
                QFile::link(container.exchangePath() + QStringLiteral("-real"), container.exchangePath()));
            break;
        case Layout::noFolder:
            // This removes connection.json as well, since it was written into the same folder.
            QVERIFY(QDir(container.exchangePath()).removeRecursively());
            break;
        }

        const auto locale = readPresentationLocale(container.container());
        // A missing locale becomes a null QString, which Qt compares equal to the empty string
        // used in the table.
        QCOMPARE(locale.value_or(QString()), expected);
    }

    // With no container at all the reader returns an empty optional, so callers need no check of
    // their own beforehand.
    void noContainer() { QVERIFY(!readPresentationLocale(std::nullopt)); }
};

TAVLIN_TEST(FinalCutPresentationLocaleTest)

} // namespace final_cut_presentation_locale_test

#include "FinalCutPresentationLocaleTest.moc"
