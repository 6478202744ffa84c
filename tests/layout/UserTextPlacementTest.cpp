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

// A file whose name says it words texts: a catalog, a "…Texts" or "…Copy" file, or a string table.
bool isTextFile(const QString &file)
{
    const QString name = file.section(u'/', -1).section(u'.', 0, 0);
    static const QStringList endings{u"Catalog"_s, u"Texts"_s, u"Copy"_s, u"Strings"_s};
    return std::any_of(endings.begin(), endings.end(),
                       [&name](const QString &ending) { return name.endsWith(ending); });
}

// The Russian texts of the presentation that stand outside its text files: the Russian half of an
// English/Russian pair written inline, whatever spelling picks between the two.
QStringList inlinePairs(const QList<UserTextAt> &texts)
{
    QStringList found;
    for (const auto &[file, text] : texts) {
        if (!file.startsWith(u"src/ui/"_s) || isTextFile(file) || !holdsRussian(text.text))
            continue;
        found.append(u"%1:%2: %3"_s.arg(file, QString::number(text.line), text.text));
    }
    return found;
}

QList<UserTextAt> textsOf(const QString &file, const QByteArray &source)
{
    QList<UserTextAt> texts;
    for (const SourceText &text :
         sourceTextsIn(source, file.endsWith(u".qml") ? SourceDialect::qml : SourceDialect::cpp)) {
        if (!text.isLogged)
            texts.append({file, text});
    }
    return texts;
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

    // A stage's texts live in its catalog or "…Texts" file, where a reader looks for them; a presenter
    // or presentation takes them from there.
    void noInlinePairOutsideTheTextFiles()
    {
        const QStringList found = inlinePairs(userTextsUnder(sourceDir(), u"src/ui"_s));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void findsInlinePairsOutsideTextFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("found");

        const QByteArray choice("return russian ? QStringLiteral(\"Готово\") : QStringLiteral(\"Done\");");
        const QByteArray call("return localized(l, QStringLiteral(\"Done\"), QStringLiteral(\"Готово\"));");
        const QByteArray table("const Pair pairs[] = {{u\"done\", u\"Done\", u\"Готово\"}};");
        QTest::newRow("a choice in a presenter") << u"src/ui/export/ExportHost.cpp"_s << choice << 1;
        QTest::newRow("a call in a presentation")
            << u"src/ui/files/MaterialsStagePresentation.cpp"_s << call << 1;
        QTest::newRow("a table in a header") << u"src/ui/plan/AudioStoryPlanExclusions.h"_s << table << 1;
        QTest::newRow("a view") << u"src/ui/home/WebsiteHomeView.qml"_s
                                << QByteArray("Text { text: ru ? \"Готово\" : \"Done\" }") << 1;
        QTest::newRow("a catalog") << u"src/ui/presentation/TavlinExportCatalog.cpp"_s << choice << 0;
        QTest::newRow("a stage's texts") << u"src/ui/files/MaterialsTexts.cpp"_s << call << 0;
        QTest::newRow("a copy file") << u"src/ui/transcript/AudioTranscriptStudioStageCopy.h"_s << table << 0;
        QTest::newRow("a string table")
            << u"src/ui/presentation/TavlinPresentationStrings.cpp"_s << choice << 0;
        QTest::newRow("a name that only holds the word")
            << u"src/ui/presentation/TavlinCatalogRecords.h"_s << table << 1;
        QTest::newRow("English only")
            << u"src/ui/export/ExportHost.cpp"_s << QByteArray("return QStringLiteral(\"Done\");") << 0;
        QTest::newRow("a comment") << u"src/ui/export/ExportHost.cpp"_s
                                   << QByteArray("// shows \"Готово\" when done\nint x = 0;") << 0;
        QTest::newRow("outside the presentation") << u"src/companion/CompanionWindow.cpp"_s << choice << 0;
    }

    void findsInlinePairsOutsideTextFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, source);
        QFETCH(int, found);
        QCOMPARE(inlinePairs(textsOf(file, source)).size(), found);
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
