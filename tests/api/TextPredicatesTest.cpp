/*
 * Runs text and set predicates over tables of edge cases: control characters, hex digits,
 * unreserved characters, header values, name subsets and code point counts. Each _data slot feeds
 * the slot of the same name, which makes one call and compares the result. The polarity differs
 * between them: the "contains" predicates return true for text to be refused, while
 * isValidHeaderValue() and setIsSubset() return true for input to be accepted. Empty text
 * therefore passes the first group but fails as a header value.
 */
#include "api/TextPredicates.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace text_predicates_test {

using namespace tavlin;

namespace {

// Builds a string from one code point, which takes two UTF-16 units above U+FFFF: 0xE0041 becomes
// 0xDB40 0xDC41.
QString scalar(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

class TextPredicatesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Invisible format characters count as control characters here, alongside the C0 and C1 ranges
    // and DEL. A no-break space does not.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("plain") << QStringLiteral("Ready 100 %") << false;
        QTest::newRow("accented and emoji") << QStringLiteral("Éte 😀") << false;
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << false;
        // A string of length one whose only unit is zero, which is different from the empty string
        // in the first row.
        QTest::newRow("NUL") << QString(QChar(0)) << true;
        QTest::newRow("tab") << QStringLiteral("a\tb") << true;
        QTest::newRow("DEL") << QStringLiteral("a\u007F") << true;
        QTest::newRow("C1 next line") << QStringLiteral("a\u0085b") << true;
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << true;
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Eabc") << true;
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF") << true;
        // Shows that surrogate pairs are joined before the test: looked at one unit at a time,
        // this text holds only two surrogates and no tag character.
        QTest::newRow("tag letter (outside the BMP)") << QStringLiteral("ok") + scalar(0xE0041) << true;
    }

    void controlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(containsControlCharacter(text), expected);
    }

    // Only 0-9 and lower-case a-f pass. Empty text holds no wrong digit and gives false, so this
    // predicate alone does not prove that a digest is present or has the right length.
    void hexDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("digest") << QStringLiteral(
                                       "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")
                                << false;
        QTest::newRow("upper-case letter") << QStringLiteral("9F86") << true;
        QTest::newRow("g") << QStringLiteral("abcg") << true;
        QTest::newRow("space") << QStringLiteral("ab cd") << true;
        // QChar::isDigit() would accept this character, so the predicate has to compare against
        // the ASCII range.
        QTest::newRow("full-width digit") << QStringLiteral("１") << true;
    }

    void hexDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(containsNonHexDigit(text), expected);
    }

    // The set is wider than the ASCII one used for URLs: letters, combining marks and digits of
    // other scripts pass too, next to the four signs "-", ".", "_" and "~".
    void unreserved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("uuid") << QStringLiteral("3f2a9c1e-0b7d-4e55-9a61-2c8d7f0e4b13") << false;
        QTest::newRow("punctuation allowed") << QStringLiteral("a-b.c_d~e") << false;
        QTest::newRow("other scripts") << QStringLiteral("Ærøé日本語Сюжет") << false;
        QTest::newRow("combining mark") << QStringLiteral("e\u0301") << false;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << true;
        // The percent sign itself is refused, so text that is already percent-encoded does not
        // slip through as plain text.
        QTest::newRow("percent") << QStringLiteral("a%2F") << true;
        QTest::newRow("space") << QStringLiteral("a b") << true;
        QTest::newRow("plus") << QStringLiteral("a+b") << true;
        QTest::newRow("brace") << QStringLiteral("{id}") << true;
        QTest::newRow("emoji") << QStringLiteral("😀") << true;
        QTest::newRow("zero-width space") << QStringLiteral("a\u200B") << true;
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) << true;
    }

    void unreserved()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(containsNonUnreservedCharacter(text), expected);
    }

    // True means acceptable here. A lone CR or a lone LF is enough for refusal, not just the pair,
    // because a line break would end the header and let the rest be read as another one.
    void headerValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("bearer token") << QStringLiteral("Bearer eyJhbGciOi.x-y_z") << true;
        QTest::newRow("media type") << QStringLiteral("application/json") << true;
        QTest::newRow("trailing CRLF") << QStringLiteral("application/json\r\n") << false;
        QTest::newRow("injected header") << QStringLiteral("7\r\nX-Other: 1") << false;
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << false;
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << false;
    }

    void headerValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(isValidHeaderValue(text), expected);
    }

    // The allowed set comes first and the names to check second; swapping them would turn the
    // "subset" and "larger" rows around.
    void subsets_data()
    {
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("expected");
        QTest::newRow("both empty") << QStringList() << QStringList() << true;
        QTest::newRow("nothing allowed") << QStringList() << QStringList{"speaker"} << false;
        QTest::newRow("subset") << QStringList{"folder", "speaker"} << QStringList{"speaker"} << true;
        QTest::newRow("equal") << QStringList{"folder", "speaker"} << QStringList{"speaker", "folder"}
                               << true;
        QTest::newRow("larger") << QStringList{"folder"} << QStringList{"folder", "speaker"} << false;
        // Names are compared with case, so "Speaker" is foreign to a set that holds "speaker".
        QTest::newRow("foreign name")
            << QStringList{"folder", "speaker"} << QStringList{"folder", "Speaker"} << false;
    }

    void subsets()
    {
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, names);
        QFETCH(bool, expected);
        // Turning the lists into sets drops order and duplicates, which is why the "equal" row can
        // list its names in reverse.
        QCOMPARE(setIsSubset(QSet<QString>(allowed.cbegin(), allowed.cend()),
                             QSet<QString>(names.cbegin(), names.cend())),
                 expected);
    }

    // Counts code points, neither UTF-16 units nor visible characters: two emoji take four units
    // and count as 2, while "e" plus a combining accent looks like one letter and also counts as
    // 2.
    void scalarCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("ascii") << QStringLiteral("abc") << qsizetype(3);
        QTest::newRow("precomposed") << QStringLiteral("é") << qsizetype(1);
        QTest::newRow("decomposed") << QStringLiteral("e\u0301") << qsizetype(2);
        QTest::newRow("outside the BMP") << QStringLiteral("😀😀") << qsizetype(2);
        // A surrogate without its partner counts as one, so the low surrogate and the "a" after it
        // give 2.
        QTest::newRow("unpaired surrogate") << QString(QChar(0xDC00)) + u'a' << qsizetype(2);
    }

    void scalarCount()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, expected);
        QCOMPARE(unicodeScalarCount(text), expected);
    }
};

TAVLIN_TEST(TextPredicatesTest)

} // namespace text_predicates_test

#include "TextPredicatesTest.moc"
