#include "layout/UserTextScan.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <algorithm>

namespace user_text_placement_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

// The folders of src whose sources may word a text for the user: the presentation, and the two
// programs that keep tables of their own.
const QStringList wordingFolders{u"src/ui/"_s, u"src/extension/"_s, u"src/companion/"_s};

bool isWordingFolder(const QString &file)
{
    return std::any_of(wordingFolders.begin(), wordingFolders.end(),
                       [&file](const QString &folder) { return file.startsWith(folder); });
}

} // namespace

class UserTextPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A core type carries its case and values; the presentation words it in both languages. The
    // Russian half of a text is what gives a worded text away.
    void noUserTextBelowThePresentation()
    {
        QStringList misplaced;
        for (const auto &[file, text] : userTextsUnder(sourceDir(), u"src"_s)) {
            if (isWordingFolder(file) || !holdsRussian(text.text))
                continue;
            misplaced.append(u"%1:%2: %3"_s.arg(file, QString::number(text.line), text.text));
        }
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(u'\n')));
    }

    void findsRussianInTextsOnly_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a text") << QByteArray("auto t = QStringLiteral(\"Обновить\");")
                                << QStringList{u"Обновить"_s};
        QTest::newRow("a comment") << QByteArray("// \"ё\" read as \"е\"\nint x = 0;") << QStringList{};
        QTest::newRow("a logged text") << QByteArray("qCWarning(category) << \"сбой\";") << QStringList{};
        QTest::newRow("an English text") << QByteArray("auto t = u\"Refresh\"_s;") << QStringList{};
        QTest::newRow("one text over two lines")
            << QByteArray("auto t = u\"Сервер \"\n  u\"недоступен\";") << QStringList{u"Сервер недоступен"_s};
    }

    void findsRussianInTextsOnly()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, found);
        QStringList russian;
        for (const SourceText &text : sourceTextsIn(source, SourceDialect::cpp)) {
            if (!text.isLogged && holdsRussian(text.text))
                russian.append(text.text);
        }
        QCOMPARE(russian, found);
    }
};

TAVLIN_TEST(UserTextPlacementTest)

} // namespace user_text_placement_test

#include "UserTextPlacementTest.moc"
