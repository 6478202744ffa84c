#include "ui/common/SaveFileDialog.h"

#include "support/TestRegistry.h"

#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace save_file_dialog_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

// The save dialog saves only files of its kinds, whatever the user types.
class SaveFileDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTypedNameKeepsAnExtensionOfTheKindOrGetsTheChosenOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("the kind's") << u"/cuts/Day 1.xml"_s << u"/cuts/Day 1.xml"_s;
        QTest::newRow("the other kind's, in capitals") << u"/cuts/Day 1.FCPXML"_s << u"/cuts/Day 1.FCPXML"_s;
        QTest::newRow("another extension") << u"/cuts/Day 1.txt"_s << u"/cuts/Day 1.txt.xml"_s;
        QTest::newRow("a dot in the name") << u"/cuts/Take 1.final"_s << u"/cuts/Take 1.final.xml"_s;
        QTest::newRow("none") << u"/cuts/Day 1"_s << u"/cuts/Day 1.xml"_s;
        QTest::newRow("a trailing dot") << u"/cuts/Day 1."_s << u"/cuts/Day 1.xml"_s;
        QTest::newRow("a hidden name") << u"/cuts/.xml"_s << u"/cuts/.xml.xml"_s;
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
        const auto answer = [&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            QTimer::singleShot(0, dialog, [&, dialog] {
                dialog->setDirectory(folder.path());
                if (auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s); types && filter > 0) {
                    // As a user picks it: Qt moves the name's extension to the filter's.
                    types->setCurrentIndex(filter);
                    Q_EMIT types->activated(filter);
                }
                dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(typed);
                QMetaObject::invokeMethod(dialog, "accept");
            });
        };
        SaveFileDialogOptions options{u"Interview markers.fcpxml"_s, u"fcpxml"_s,  true,
                                      FileDialogPurpose::saving,     std::nullopt, {u"xml"_s}};
        const std::optional<QUrl> chosen = QCoro::waitFor(chooseSaveFile(options, answer));
        QCOMPARE(filters, (QStringList{u"*.fcpxml"_s, u"*.xml"_s}));
        QCOMPARE(chosen, std::optional(QUrl::fromLocalFile(QDir(folder.path()).filePath(saved))));
    }
};

TAVLIN_TEST(SaveFileDialogTest)

} // namespace save_file_dialog_test

#include "SaveFileDialogTest.moc"
