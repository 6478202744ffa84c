/*
 * Checks safeServerText through a table of raw strings, each paired with the text it should return
 * or with nothing. QtTest fills the table once from guard_data and then runs guard for each row,
 * so a new case needs only a new row. Accepted rows come back trimmed but otherwise unchanged,
 * while refused rows give std::nullopt instead of a cleaned or shortened text.
 */
#include "api/ServerText.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace server_text_test {

using namespace tavlin;

class ServerTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guard_data()
    {
        // guard fetches these columns by name and type, so a renamed or retyped column has to
        // change there too.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing

        const QString letters120(120, u'x');
        const QString emoji120 = QStringLiteral("😀").repeated(120);
        QTest::newRow("trimmed") << QStringLiteral("  completed\n") << "completed";
        QTest::newRow("Unicode spaces trimmed") << QStringLiteral("\u00A0\u2028ready\u3000\u0085") << "ready";
        QTest::newRow("case and digits kept")
            << QStringLiteral("Échec 42 (étape 3)") << QStringLiteral("Échec 42 (étape 3)");
        QTest::newRow("a word that is not a marker") << "Tokenized transcript"
                                                     << "Tokenized transcript";
        QTest::newRow("120 letters") << letters120 << letters120;
        // The raw text is 122 units long, so this row passes only if the limit is applied after
        // trimming.
        QTest::newRow("120 letters between spaces") << u' ' + letters120 + u' ' << letters120;
        // Each emoji is a surrogate pair, so this text has 240 QChar units but 120 scalars. A
        // limit counted with QString::size() would refuse it.
        QTest::newRow("120 scalars outside the BMP") << emoji120 << emoji120;

        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only white space") << QStringLiteral(" \t\r\n ") << "";
        QTest::newRow("121 letters") << QString(121, u'x') << "";
        QTest::newRow("zero-width space") << QStringLiteral("ok\u200Bok") << "";
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Etxt.exe") << "";
        QTest::newRow("tag characters") << QStringLiteral("ok\U000E0041") << "";
        QTest::newRow("inner line feed") << QStringLiteral("a\nb") << "";
        QTest::newRow("inner line separator") << QStringLiteral("a\u2028b") << "";
        QTest::newRow("unpaired surrogate") << QStringLiteral("ok") + QChar(0xD83D) << "";
        QTest::newRow("scheme word alone") << "see https"
                                           << "see https";
        QTest::newRow("full URL") << "https://evil.example/x"
                                  << "";
        QTest::newRow("e-mail address") << "user@example.com"
                                        << "";
        QTest::newRow("www") << "visit WWW.example.com now"
                             << "";
        QTest::newRow("bearer") << "Bearer abc"
                                << "";
        QTest::newRow("private key") << "leaked PRIVATE_KEY here"
                                     << "";
        QTest::newRow("access token") << "Access_Token expired"
                                      << "";
        QTest::newRow("amazon header") << "X-Amz-Date expired"
                                       << "";

        // Each of these characters is refused even between two plain letters. The size check
        // catches an escape slip in the literal that would silently lose a row.
        const QString forbidden = QStringLiteral("/\\=:#?&@%{}[]<>\"'`;|$");
        QCOMPARE(forbidden.size(), 21);
        for (const QChar c : forbidden) {
            // The character goes into the row name, so a failure shows which one got through.
            const QByteArray name = "holds " + QString(c).toUtf8();
            QTest::newRow(name.constData()) << QStringLiteral("a") + c + u'b' << "";
        }
    }

    void guard()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QString> safe = safeServerText(text);
        // An empty column stands for std::nullopt, so a guard that returned an empty string would
        // fail here.
        if (expected.isEmpty())
            QCOMPARE(safe, std::nullopt);
        else
            QCOMPARE(safe, expected);
    }

    void absent() { QCOMPARE(safeServerText(std::nullopt), std::nullopt); }
};

TAVLIN_TEST(ServerTextTest)

} // namespace server_text_test

#include "ServerTextTest.moc"
