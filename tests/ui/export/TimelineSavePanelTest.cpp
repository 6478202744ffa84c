/*
 * Checks the file names offered when a timeline or a markers copy is saved, and the dialog that
 * offers them. Two tests run the real presenter: a handler on `opened` notes what the dialog
 * shows, then a queued callback accepts or rejects it while `QCoro::waitFor` keeps the event loop
 * turning. The other two are table-driven and call the naming functions directly, without touching
 * the disk. Byte lengths matter throughout, since the 255 limit counts UTF-8 bytes and not
 * characters.
 */
#include "support/TestRegistry.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/SaveFileDialog.h"
#include "ui/export/AppKitTimelineSavePanelPresenter.h"
#include "ui/export/AudioExportSavePanelPresenter.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace timeline_save_panel_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

// `Q_OBJECT` in a source file needs the `.moc` include at the end of the file, which brings in the
// generated meta-object code.
class TimelineSavePanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choose()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString proposed;
        QStringList filters;
        QString suffix;
        bool saving = false;
        bool accept = true;
        // A fixed UTC time makes the stamped name predictable: 10:20:30 on 31 January 2025 becomes
        // `2025-01-31T10-20-30Z`, with hyphens where the time would have colons.
        AppKitTimelineSavePanelPresenter presenter(
            QDateTime(QDate(2025, 1, 31), QTime(10, 20, 30), QTimeZone::utc()));
        QObject::connect(&presenter, &AppKitTimelineSavePanelPresenter::opened, [&](QFileDialog *dialog) {
            // `value(0)` gives an empty string when nothing is selected, so a missing proposal
            // fails the comparison below instead of reading past the list.
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            saving = dialog->acceptMode() == QFileDialog::AcceptSave && dialog->isVisible();
            // Queued so that the dialog is closed from the event loop after this handler has
            // returned. `dialog` is captured by value because the handler's parameter is gone by
            // then, and as the context object it drops the callback if it is destroyed first.
            QTimer::singleShot(0, dialog, [&, dialog] {
                if (!accept) {
                    dialog->reject();
                    return;
                }
                dialog->setDirectory(folder.path());
                dialog->selectFile(folder.filePath(proposed));
                // `QFileDialog::accept()` is protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            });
        });

        const auto chosen = QCoro::waitFor(
            presenter.choose(u"Story.FCPXML"_s, TimelineDeliveryTarget::finalCut, std::nullopt));
        // The capital ending of `Story.FCPXML` comes out in lower case, and the time stamp goes
        // between the stem and the ending.
        QCOMPARE(proposed, u"Story-2025-01-31T10-20-30Z.fcpxml"_s);
        QCOMPARE(filters, QStringList{u"*.fcpxml"_s});
        QCOMPARE(suffix, u"fcpxml"_s);
        QVERIFY(saving);
        QCOMPARE(chosen, std::optional(QUrl::fromLocalFile(folder.filePath(proposed))));

        // The same handler serves the second dialog; it reads this flag by reference and
        // overwrites `proposed` and `filters`. The Premiere name carries the editor's name and no
        // time stamp.
        accept = false;
        const auto cancelled =
            QCoro::waitFor(presenter.choose(u"Story.xml"_s, TimelineDeliveryTarget::premiere, std::nullopt));
        QCOMPARE(proposed, u"Story-Premiere.xml"_s);
        QCOMPARE(filters, QStringList{u"*.xml"_s});
        QCOMPARE(cancelled, std::nullopt);
    }

    // A proposal never stands over a file the folder holds: not the timeline a copy was read from,
    // not the other editor's file, not an earlier save.
    void proposesAFreeName_data()
    {
        // `QFETCH` looks columns up by name and type, so both must match the fetches in the test
        // function.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");

        QTest::newRow("free") << QStringList{u"Interview.xml"_s} << u"Interview markers.xml"_s
                              << u"Interview markers.xml"_s;
        QTest::newRow("taken") << QStringList{u"Interview.xml"_s} << u"Interview.xml"_s
                               << u"Interview 2.xml"_s;
        // Numbering starts at 2 and goes on past names that are taken: with the plain name and `
        // 2` present, the answer is ` 3`.
        QTest::newRow("taken twice") << QStringList{u"Story-Premiere.xml"_s, u"Story-Premiere 2.xml"_s}
                                     << u"Story-Premiere.xml"_s << u"Story-Premiere 3.xml"_s;
        QTest::newRow("a bundle's name")
            << QStringList{u"Cut.fcpxmld"_s} << u"Cut.fcpxmld"_s << u"Cut 2.fcpxmld"_s;
        QTest::newRow("Cyrillic, no ending") << QStringList{u"Сюжет"_s} << u"Сюжет"_s << u"Сюжет 2"_s;
        // A name at the file system's 255 bytes gives way to the number at the end of its stem.
        const QString full = u"a"_s + u"東"_s.repeated(83) + u".xml"_s;
        // The name is 1 + 83 × 3 + 4 = 254 bytes. Adding ` 2` would make 256, so one three-byte
        // character is dropped: 1 + 82 × 3 + 2 + 4 = 253.
        QTest::newRow("taken, at the byte limit")
            << QStringList{full} << full << u"a"_s + u"東"_s.repeated(82) + u" 2.xml"_s;
    }

    void proposesAFreeName()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        const QString folder = u"/projects/day"_s;
        const auto exists = [&](const QString &path) {
            // The prefix test comes first because `sliced()` must not start beyond the end of the
            // string. The folder has 13 characters, so slicing `/projects/day/Interview.xml` at 14
            // leaves `Interview.xml` to look up.
            return path.startsWith(folder + u'/') && present.contains(path.sliced(folder.size() + 1));
        };
        QCOMPARE(unusedSaveName(folder, name, exists), proposed);
    }

    // A markers copy says so after its stem, within the 255 bytes of a file name.
    void theMarkersCopyNamesItself_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("proposed");

        QTest::newRow("English") << u"Interview.xml"_s << false << u"Interview markers.xml"_s;
        QTest::newRow("Russian") << u"Залив 3-4 приливы.xml"_s << true << u"Залив 3-4 приливы маркеры.xml"_s;
        // The English word is enough even when Russian is asked for, so no second marker is added.
        QTest::newRow("says so already") << u"export_markers.xml"_s << true << u"export_markers.xml"_s;
        // 83 characters of three bytes fill the name with ".xml"; " маркеры" takes 15 more bytes.
        QTest::newRow("at the byte limit")
            << u"東"_s.repeated(83) + u".xml"_s << true << u"東"_s.repeated(78) + u" маркеры.xml"_s;
        // The name takes 80 × 3 + 1 + 3 + 4 = 248 bytes, and ` markers` would bring it to 256.
        // Dropping the last character leaves a trailing space, which goes too, so the result has
        // one space and 252 bytes.
        QTest::newRow("at the byte limit, cut at a space")
            << u"東"_s.repeated(80) + u" 東.xml"_s << false << u"東"_s.repeated(80) + u" markers.xml"_s;
    }

    void theMarkersCopyNamesItself()
    {
        QFETCH(QString, suggested);
        QFETCH(bool, russian);
        QFETCH(QString, proposed);
        const AudioExportDeliveryPayload payload{"<xmeml version=\"4\"/>", suggested,
                                                 AudioExportAdditionalFile::annotatedXML};
        const QString name = sideFileSaveName(payload, russian);
        QCOMPARE(name, proposed);
        // Measured in UTF-8: the Russian name at the limit has only 90 characters but takes 78 × 3
        // + 15 + 4 = 253 bytes.
        QVERIFY(name.toUtf8().size() <= 255);
    }

    // The save panel itself proposes the free name in the folder it opens in.
    void thePanelProposesAFreeName()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // This has to come before `choose()`, as the presenter is not told the folder in any other
        // way here.
        FileDialogFolders::rememberTimeline(folder.filePath(u"Story-Premiere.xml"_s));
        QFile existing(folder.filePath(u"Story-Premiere.xml"_s));
        // Opening for writing creates the file. It stays empty, since only its presence matters.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QString proposed;
        QString shownFolder;
        AppKitTimelineSavePanelPresenter presenter;
        QObject::connect(&presenter, &AppKitTimelineSavePanelPresenter::opened, [&](QFileDialog *dialog) {
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            shownFolder = dialog->directory().absolutePath();
            QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        QCOMPARE(
            QCoro::waitFor(presenter.choose(u"Story.xml"_s, TimelineDeliveryTarget::premiere, std::nullopt)),
            std::nullopt);
        QCOMPARE(proposed, u"Story-Premiere 2.xml"_s);
        QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
        // The first dialog was rejected, so the folder still holds just the Premiere file. The
        // Resolve name differs from it and needs no number.
        QCOMPARE(
            QCoro::waitFor(presenter.choose(u"Story.xml"_s, TimelineDeliveryTarget::resolve, std::nullopt)),
            std::nullopt);
        QCOMPARE(proposed, u"Story-Resolve.xml"_s);
    }
};

TAVLIN_TEST(TimelineSavePanelTest)

} // namespace timeline_save_panel_test

#include "TimelineSavePanelTest.moc"
