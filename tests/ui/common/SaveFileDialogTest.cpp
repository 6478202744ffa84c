/*
 * Checks how a save dialog turns typed names into file names with an offered extension, and how
 * sizes, kinds and dates in its listing are worded in Russian and English. The naming rule is
 * tested first as a plain function, then through a real dialog that a queued callback fills in
 * while the test waits for the answer. Sizes are likewise tested alone and then in the listing.
 * The listing language is shared by the whole process, so the test that changes it puts English
 * back.
 */
#include "ui/common/SaveFileDialog.h"
#include "ui/common/FileDialogListing.h"

#include "support/TestRegistry.h"
#include "ui/presentation/FileDialogTexts.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace save_file_dialog_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The text of the row named `name` in `column` of the dialog's detail view; empty while it is not listed.
QString listed(QFileDialog &dialog, const QString &name, int column)
{
    // Finds Qt's own widget by its object name, which exists only in the dialog that Qt draws
    // itself.
    const auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    if (!view || !view->model())
        return {};
    const QAbstractItemModel *model = view->model();
    // The model is a tree of the file system, so rows are counted below the view's root, the
    // folder on show. Column 0 holds the name, 1 the size, 2 the kind and 3 the date.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == name)
            return model->index(row, column, root).data().toString();
    return {};
}

} // namespace

// The save dialog saves only files of its kinds, whatever the user types, and its listing speaks
// the interface language.
class SaveFileDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTypedNameKeepsAnExtensionOfTheKindOrGetsTheChosenOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("the kind's") << u"/cuts/Day 1.xml"_s << u"/cuts/Day 1.xml"_s;
        // Extensions match in any case, and the typed capitals are kept.
        QTest::newRow("the other kind's, in capitals") << u"/cuts/Day 1.FCPXML"_s << u"/cuts/Day 1.FCPXML"_s;
        // A foreign extension is treated as part of the name: the chosen one is added after it,
        // not put in its place.
        QTest::newRow("another extension") << u"/cuts/Day 1.txt"_s << u"/cuts/Day 1.txt.xml"_s;
        QTest::newRow("a dot in the name") << u"/cuts/Take 1.final"_s << u"/cuts/Take 1.final.xml"_s;
        QTest::newRow("none") << u"/cuts/Day 1"_s << u"/cuts/Day 1.xml"_s;
        // The typed dot is used for the extension, so the name does not get two.
        QTest::newRow("a trailing dot") << u"/cuts/Day 1."_s << u"/cuts/Day 1.xml"_s;
        // A leading dot starts a hidden name and is not an extension, so one is still added.
        QTest::newRow("a hidden name") << u"/cuts/.xml"_s << u"/cuts/.xml.xml"_s;
        // Only the last part of the path counts; the folder's own .xml does not satisfy the rule.
        QTest::newRow("a dotted folder") << u"/cuts.xml/Day 1"_s << u"/cuts.xml/Day 1.xml"_s;
    }

    void aTypedNameKeepsAnExtensionOfTheKindOrGetsTheChosenOne()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(savedFileName(typed, {u"xml"_s, u"fcpxml"_s}, u"xml"_s), saved);
    }

    // What the user types in the dialog's name field is saved under an extension it offers: one
    // they typed, or the chosen filter's appended.
    void theDialogSavesUnderAnOfferedExtension_data()
    {
        QTest::addColumn<QString>("typed");
        // The index into the offered filters: 0 is *.fcpxml and 1 is *.xml.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("its first") << u"Markers.fcpxml"_s << 0 << u"Markers.fcpxml"_s;
        QTest::newRow("its second") << u"Markers.xml"_s << 0 << u"Markers.xml"_s;
        QTest::newRow("another") << u"Markers.txt"_s << 0 << u"Markers.txt.fcpxml"_s;
        QTest::newRow("another, the second filter chosen") << u"Markers.txt"_s << 1 << u"Markers.txt.xml"_s;
        QTest::newRow("none, the second filter chosen") << u"Markers"_s << 1 << u"Markers.xml"_s;
    }

    void theDialogSavesUnderAnOfferedExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList filters;
        bool typedWithFocus = false;
        const auto answer = [&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            // Queued so that it runs from the event loop that waitFor keeps turning, after this
            // callback has returned. The captured locals stay valid because the test does not go
            // on until the dialog has answered.
            QTimer::singleShot(0, dialog, [&, dialog] {
                dialog->setDirectory(folder.path());
                if (auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s); types && filter > 0) {
                    // As a user picks it: Qt moves the name's extension to the filter's.
                    types->setCurrentIndex(filter);
                    // setCurrentIndex does not emit activated, which Qt reserves for a user's
                    // choice, so the dialog would not notice the new filter without this.
                    Q_EMIT types->activated(filter);
                }
                // Typed as a user types it, the name field holding the focus.
                auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
                // A widget gets keyboard focus only in the active window. The result is stored and
                // verified later, since a failing QVERIFY in here would leave just the lambda.
                QApplication::setActiveWindow(dialog);
                field->setFocus();
                typedWithFocus = field->hasFocus();
                // Removes any name already in the field; otherwise the typed text would be added
                // to it.
                field->clear();
                QTest::keyClicks(field, typed);
                // QFileDialog declares accept as protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            });
        };
        SaveFileDialogOptions options{u"Interview markers.fcpxml"_s, u"fcpxml"_s,  true,
                                      FileDialogPurpose::saving,     std::nullopt, {u"xml"_s}};
        const std::optional<QUrl> chosen = QCoro::waitFor(chooseSaveFile(options, answer));
        // The main extension's filter comes first and the further ones follow, which is what the
        // filter index relies on.
        QCOMPARE(filters, (QStringList{u"*.fcpxml"_s, u"*.xml"_s}));
        QVERIFY(typedWithFocus);
        QCOMPARE(chosen, std::optional(QUrl::fromLocalFile(QDir(folder.path()).filePath(saved))));
    }

    void aSizeIsWordedInTheInterfaceLanguage_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("none") << qint64(0) << u"0 байт"_s << u"0 bytes"_s;
        QTest::newRow("one") << qint64(1) << u"1 байт"_s << u"1 byte"_s;
        QTest::newRow("a few") << qint64(3) << u"3 байта"_s << u"3 bytes"_s;
        // Russian picks the form by the last digit, so 3 and 22 take one form, but 11 to 14 are an
        // exception and take the form of the large numbers.
        QTest::newRow("eleven to fourteen") << qint64(12) << u"12 байт"_s << u"12 bytes"_s;
        QTest::newRow("twenty-two") << qint64(22) << u"22 байта"_s << u"22 bytes"_s;
        QTest::newRow("many") << qint64(659) << u"659 байт"_s << u"659 bytes"_s;
        QTest::newRow("a kibibyte") << qint64(1024) << u"1,0 КБ"_s << u"1.00 KiB"_s;
        // 214621 / 1024 = 209.59: Russian shows one decimal after a comma, English two after a
        // point.
        QTest::newRow("a timeline") << qint64(214'621) << u"209,6 КБ"_s << u"209.59 KiB"_s;
        QTest::newRow("a camera file") << qint64(816) * 1024 * 1024 << u"816,0 МБ"_s << u"816.00 MiB"_s;
        // Widened before multiplying, because 3 * 1024 * 1024 * 1024 overflows a 32-bit int.
        QTest::newRow("an archive") << qint64(3) * 1024 * 1024 * 1024 << u"3,0 ГБ"_s << u"3.00 GiB"_s;
    }
    void aSizeIsWordedInTheInterfaceLanguage()
    {
        QFETCH(qint64, bytes);
        QTEST(fileSizeText(bytes, TavlinPresentationLocale::ru), "russian");
        QTEST(fileSizeText(bytes, TavlinPresentationLocale::en), "english");
    }

    // The kind of a folder and of a file, the date and the size are worded in the interface language,
    // and again when it changes while the dialog is open.
    void theListingSpeaksTheInterfaceLanguage()
    {
        // Runs on every way out, also when a failed check returns early, so later tests do not
        // inherit Russian.
        const auto restore =
            qScopeGuard([] { FileDialogListing::setLanguage(TavlinPresentationLocale::en); });
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(u"Cuts"_s));
        QFile notes(folder.filePath(u"notes.xml"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // 22 + 7 + 2048 + 9 = 2086 bytes, and 2086 / 1024 = 2.04, shown as 2,0.
        notes.write("<?xml version=\"1.0\"?>\n<notes>" + QByteArray(2048, ' ') + "</notes>\n");
        notes.close();
        const QDateTime modified(QDate(2027, 1, 4), QTime(14, 5));
        // The time can be set only on an open file, and it is set after the writing handle is
        // closed because a later write would replace it.
        QVERIFY(notes.open(QIODevice::ReadOnly) &&
                notes.setFileTime(modified, QFileDevice::FileModificationTime));
        notes.close();

        FileDialogListing::setLanguage(TavlinPresentationLocale::ru);
        QFileDialog dialog;
        // A native dialog has no Qt tree view for listed() to read.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        FileDialogListing::attach(&dialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        // The folder is read in the background, so rows and dates appear some time after show;
        // these two checks wait for them.
        QTRY_COMPARE(listed(dialog, u"Cuts"_s, 2), u"Папка"_s);
        QTRY_COMPARE(listed(dialog, u"notes.xml"_s, 3), russian.toString(modified, QLocale::ShortFormat));
        QCOMPARE(listed(dialog, u"notes.xml"_s, 1), u"2,0 КБ"_s);
        // The file's kind as the system's type database words it in Russian.
        const QString kind = listed(dialog, u"notes.xml"_s, 2);
        if (QFile::exists(u"/usr/share/mime/application/xml.xml"_s))
            QVERIFY2(kind.contains(u"XML"_s) && kind.contains(QRegularExpression(u"[а-яА-Я]"_s)),
                     qPrintable(kind));

        // The dialog stays open, and the checks below do not wait: the rows must answer in English
        // as soon as this returns.
        FileDialogListing::setLanguage(TavlinPresentationLocale::en);
        const QLocale english = interfaceFormattingLocale(TavlinPresentationLocale::en);
        QCOMPARE(listed(dialog, u"Cuts"_s, 2), u"Folder"_s);
        QCOMPARE(listed(dialog, u"notes.xml"_s, 3), english.toString(modified, QLocale::ShortFormat));
        QVERIFY2(!listed(dialog, u"notes.xml"_s, 2).contains(QRegularExpression(u"[а-яА-Я]"_s)),
                 qPrintable(listed(dialog, u"notes.xml"_s, 2)));
    }
};

TAVLIN_TEST(SaveFileDialogTest)

} // namespace save_file_dialog_test

#include "SaveFileDialogTest.moc"
