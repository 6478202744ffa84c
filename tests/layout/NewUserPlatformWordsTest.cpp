/*
 * Guards the texts shown to users against names of another platform, and tests the scanners that
 * the guard rests on. The first test runs platformWordUses() over three folders of the project and
 * fails with the places it found. The others feed fixed input to the parts: platformWordsIn()
 * picks the words out of a text, sourceTextsIn() takes the string literals out of C++ or QML, and
 * jsonTextsIn() takes the strings out of a help library.
 */
#include "layout/UserTextScan.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace new_user_platform_words_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

class NewUserPlatformWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every text the window, the help library, the connector programs and the stand-in service can
    // show speaks of this computer, the system and the keyring, in English and in Russian.
    void noUserTextNamesAnotherPlatform_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : {u"src"_s, u"resources"_s, u"tools"_s})
            QTest::newRow(qPrintable(folder)) << folder;
    }

    // An allowed entry is the file's path, a colon and a text, so an exception holds for that text
    // in that file and not for the whole file.
    void noUserTextNamesAnotherPlatform()
    {
        QFETCH(QString, folder);
        // A word the problem report redacts from log lines, and log lines handed to the flow that
        // writes them: no text anybody reads in the window.
        const QStringList allowed{
            u"src/content/DesktopProblemReport.cpp: keychain"_s,
            u"src/model/AppModelSession.cpp: keychain session removal failed"_s,
            u"src/model/AppModelSession.cpp: expired keychain session removal failed"_s};
        QStringList lines;
        // arg() with three strings fills the places in one pass, so a "%1" inside a found text
        // stays as it is. That is why the line number is turned into a string first.
        for (const PlatformWordUse &use : platformWordUses(sourceDir(), folder, allowed))
            lines.append(u"%1:%2: %3"_s.arg(use.file, QString::number(use.line), use.text));
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    void findsPlatformWordsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("a place") << u"Not found on this Mac"_s << QStringList{u"Mac"_s};
        // The apostrophe ends the word, so the result is "Mac" and not "Mac's".
        QTest::newRow("a possessive") << u"Saving XML in this Mac's storage."_s << QStringList{u"Mac"_s};
        // Words come back in the order and case of the text, and "mac OS" counts as one find
        // despite its space.
        QTest::newRow("upper case and the system")
            << u"AUDIO ON THIS MAC · macOS · mac OS"_s << QStringList{u"MAC"_s, u"macOS"_s, u"mac OS"_s};
        QTest::newRow("the password store") << u"the current Keychain-backed session, keychain data"_s
                                            << QStringList{u"Keychain"_s, u"keychain"_s};
        // The inflected "Маке" counts, while "Макс" and "макет" in the last row do not, so
        // matching on the first three letters cannot satisfy both rows.
        QTest::newRow("in Russian, as written and transliterated")
            << u"Аудио на этом Mac. Откройте на Маке, в macOS"_s
            << QStringList{u"Mac"_s, u"Маке"_s, u"macOS"_s};
        QTest::newRow("in Russian, in Cyrillic")
            << u"на этом Мак, в МакОС"_s << QStringList{u"Мак"_s, u"МакОС"_s};
        QTest::newRow("words that merely hold the letters")
            << u"Macro, machine, HMAC, iMachine, Макс. 20 мин, смаковать, макет, this computer"_s
            << QStringList{};
    }

    void findsPlatformWordsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(platformWordsIn(text), words);
    }

    void readsTextsAsTheSourceSpellsThem_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("isQml");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<bool>>("logged");

        // Adjacent literals are joined as the compiler would join them, and the line is that of
        // the first piece: 1 and 3 here.
        QTest::newRow("a text split over lines reads whole")
            << QByteArray("auto t = QStringLiteral(\"Retry the download on this \"\n"
                          "                        \"Mac.\");\nauto u = u\"on this \"\n u\"Mac\"_s;\n")
            << false << QStringList{u"Retry the download on this Mac."_s, u"on this Mac"_s}
            << QList<int>{1, 3} << QList<bool>{false, false};
        // Quotes inside a raw string do not end it. Escapes are left undecoded, so the second text
        // keeps its backslash.
        QTest::newRow("raw strings, prefixes and escapes")
            << QByteArray("auto a = uR\"x(on \"this\" Mac)x\"; auto b = u8\"a\\\"b\"; auto c = R\"(x)\";\n")
            << false << QStringList{u"on \"this\" Mac"_s, u"a\\\"b"_s, u"x"_s} << QList<int>{1, 1, 1}
            << QList<bool>{false, false, false};
        QTest::newRow("comments, includes, characters and digit separators are no texts")
            << QByteArray("#include \"platform/KeychainItems.h\"\n// on this \"Mac\"\n/* \"macOS\" */\n"
                          "char q = '\"'; int n = 1'000; auto s = \"shown\";\n")
            << false << QStringList{u"shown"_s} << QList<int>{4} << QList<bool>{false};
        // The mark ends with the logging statement: the return on the next line is not logged.
        QTest::newRow("a logged text is marked")
            << QByteArray("qCWarning(lcApp) << \"keychain read failed\" << status;\nreturn \"Keychain\";\n")
            << false << QStringList{u"keychain read failed"_s, u"Keychain"_s} << QList<int>{1, 2}
            << QList<bool>{true, false};
        QTest::newRow("identifiers are no texts")
            << QByteArray("case State::localMediaNotLinkedOnThisMac: return KeychainStatus::ok;\n") << false
            << QStringList{} << QList<int>{} << QList<bool>{};
        // The apostrophe in the comment opens no string, and the escaped one does not close the
        // title.
        QTest::newRow("QML strings in both quotes")
            << QByteArray("Text {\n    // 'This Mac'\n    text: \"Audio on This Mac\"\n"
                          "    title: 'It\\'s here'\n    onClicked: console.log(\"keychain\")\n}\n")
            << true << QStringList{u"Audio on This Mac"_s, u"It\\'s here"_s, u"keychain"_s}
            << QList<int>{3, 4, 5} << QList<bool>{false, false, true};
    }

    // The three lists run in parallel: the same index in each belongs to one text.
    void readsTextsAsTheSourceSpellsThem()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, isQml);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, lines);
        QFETCH(QList<bool>, logged);
        QStringList foundTexts;
        QList<int> foundLines;
        QList<bool> foundLogged;
        for (const SourceText &text :
             sourceTextsIn(source, isQml ? SourceDialect::qml : SourceDialect::cpp)) {
            foundTexts.append(text.text);
            foundLines.append(text.line);
            foundLogged.append(text.isLogged);
        }
        QCOMPARE(foundTexts, texts);
        QCOMPARE(foundLines, lines);
        QCOMPARE(foundLogged, logged);
    }

    // Expects values only: the keys and the number 1 are not among the texts. Sorting removes any
    // dependence on the order in which the object's members are visited.
    void readsEveryStringOfAHelpLibrary()
    {
        const QByteArray library = R"({"version": 1, "guides": [{"title": "What stays on your Mac",
            "steps": [{"text": "Mix on this computer", "checklist": ["Media on this Mac"]}]}]})";
        QStringList texts;
        for (const SourceText &text : jsonTextsIn(library))
            texts.append(text.text);
        texts.sort();
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(texts, (QStringList{u"Media on this Mac"_s, u"Mix on this computer"_s,
                                     u"What stays on your Mac"_s}));
    }
};

TAVLIN_TEST(NewUserPlatformWordsTest)

} // namespace new_user_platform_words_test

#include "NewUserPlatformWordsTest.moc"
