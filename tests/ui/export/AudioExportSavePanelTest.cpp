/*
 * Opens the panel for real and answers it from inside the test. Each test connects to the
 * presenter's `opened` signal, reads the dialog there, and leaves the answer to a zero timer,
 * because QCoro::waitFor keeps the test function blocked until choose() ends. The handlers write
 * into locals of the test by reference, which the blocked frame keeps alive. The markers test also
 * remembers a timeline before it opens the panel, since the proposed folder comes from there.
 */
#include "support/TestRegistry.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/export/AudioExportSavePanelPresenter.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace audio_export_save_panel_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

// The side-file save panel starts with the payload's name, offers only the kind's files, may
// create folders and answers the chosen file, or none when cancelled.
class AudioExportSavePanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choose()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString proposed;
        QStringList filters;
        // Both flags start at the value the test refuses, so a handler that never ran cannot pass.
        bool readOnly = true;
        bool modeless = false;
        bool accept = true;
        AudioExportSavePanelPresenter presenter;
        QObject::connect(&presenter, &AudioExportSavePanelPresenter::opened, [&](QFileDialog *dialog) {
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filters = dialog->nameFilters();
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            modeless = !dialog->isModal() && dialog->isVisible();
            // The answer waits for the next turn of the event loop, so the presenter finishes
            // opening the dialog first. `dialog` is captured by value because the handler's
            // parameter is gone by then, and as the timer's context it drops the call if the
            // dialog dies earlier.
            QTimer::singleShot(0, dialog, [&, dialog] {
                if (!accept) {
                    dialog->reject();
                    return;
                }
                dialog->setDirectory(folder.path());
                dialog->selectFile(folder.filePath(proposed));
                // QFileDialog makes accept() protected, so the slot is called by name.
                QMetaObject::invokeMethod(dialog, "accept");
            });
        });

        const AudioExportDeliveryPayload captions{"1\n", u"Interview final.srt"_s,
                                                  AudioExportAdditionalFile::srt};
        const auto chosen = QCoro::waitFor(presenter.choose(captions));
        QCOMPARE(proposed, u"Interview final.srt"_s);
        QCOMPARE(filters, QStringList{u"*.srt"_s});
        QVERIFY(!readOnly);
        QVERIFY(modeless);
        QCOMPARE(chosen, std::optional(QUrl::fromLocalFile(folder.filePath(proposed))));

        // The handler is still connected and reads `accept` by reference, so the second panel is
        // rejected. The filters are overwritten too, which shows that a second dialog opened.
        accept = false;
        const AudioExportDeliveryPayload text{"x", u"export_markers.txt"_s, AudioExportAdditionalFile::text};
        const auto cancelled = QCoro::waitFor(presenter.choose(text));
        QCOMPARE(filters, QStringList{u"*.txt"_s});
        QCOMPARE(cancelled, std::nullopt);
    }

    // The markers copy says what it is and keeps its timeline's dialect, in the folder of the
    // timeline it was read from, and is never proposed over a file there.
    void namesTheMarkersCopyApartFromItsTimeline_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<bool>("russian");
        // The files in the folder beforehand. The first is the timeline that gets remembered, so
        // no row may leave the list empty.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QStringList>("filters"); // the first chosen

        const QByteArray fcpxml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"/>";
        const QByteArray xmeml = "<?xml version=\"1.0\"?>\n<xmeml version=\"4\"/>";
        QTest::newRow("interchange XML")
            << xmeml << u"Interview.xml"_s << false << QStringList{u"Interview.xml"_s}
            << u"Interview markers.xml"_s << QStringList{u"*.xml"_s};
        // The 2-3 belongs to the name and is not taken for a copy's counter: the word goes after
        // it, before the extension.
        QTest::newRow("interchange XML, Russian")
            << xmeml << u"Интервью 2-3.xml"_s << true << QStringList{u"Интервью 2-3.xml"_s}
            << u"Интервью 2-3 маркеры.xml"_s << QStringList{u"*.xml"_s};
        QTest::newRow("from a bundle")
            << fcpxml << u"Interview.fcpxml"_s << false << QStringList{u"Interview.fcpxmld"_s}
            << u"Interview markers.fcpxml"_s << QStringList{u"*.fcpxml"_s, u"*.xml"_s};
        // The service's default name is kept as it is, with no word added, even in Russian.
        QTest::newRow("no name from the service")
            << xmeml << u"export_markers.xml"_s << true << QStringList{u"Interview.xml"_s}
            << u"export_markers.xml"_s << QStringList{u"*.xml"_s};
        // "Interview markers.fcpxml" is taken, so the proposal goes on to "Interview markers
        // 2.fcpxml".
        QTest::newRow("a copy saved before")
            << fcpxml << u"Interview.fcpxml"_s << false
            << QStringList{u"Interview.fcpxml"_s, u"Interview markers.fcpxml"_s}
            << u"Interview markers 2.fcpxml"_s << QStringList{u"*.fcpxml"_s, u"*.xml"_s};
    }

    void namesTheMarkersCopyApartFromItsTimeline()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, suggested);
        QFETCH(bool, russian);
        QFETCH(QStringList, present);
        QFETCH(QString, proposed);
        QFETCH(QStringList, filters);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Empty files are enough, since only their names matter to the proposal.
        for (const QString &name : std::as_const(present)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Has to come before choose(). The call is static, so the folder outlasts a row and each
        // row sets its own.
        FileDialogFolders::rememberTimeline(folder.filePath(present.first()));
        QString shown;
        QStringList shownFilters;
        QString shownFilter;
        QString shownFolder;
        AudioExportSavePanelPresenter presenter;
        QObject::connect(&presenter, &AudioExportSavePanelPresenter::opened, [&](QFileDialog *dialog) {
            shown = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            shownFilters = dialog->nameFilters();
            shownFilter = dialog->selectedNameFilter();
            shownFolder = dialog->directory().absolutePath();
            QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        const AudioExportDeliveryPayload copy{document, suggested, AudioExportAdditionalFile::annotatedXML};
        QCOMPARE(QCoro::waitFor(presenter.choose(copy, russian)), std::nullopt);
        QCOMPARE(shown, proposed);
        QCOMPARE(shownFilters, filters);
        QCOMPARE(shownFilter, filters.first());
        QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    }
};

TAVLIN_TEST(AudioExportSavePanelTest)

} // namespace audio_export_save_panel_test

#include "AudioExportSavePanelTest.moc"
