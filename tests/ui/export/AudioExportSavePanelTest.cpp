#include "support/TestRegistry.h"
#include "ui/export/AudioExportSavePanelPresenter.h"

#include <QCoro/QCoroTask>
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
        bool readOnly = true;
        bool modeless = false;
        bool accept = true;
        AudioExportSavePanelPresenter presenter([&](QFileDialog *dialog) {
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filters = dialog->nameFilters();
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            modeless = !dialog->isModal() && dialog->isVisible();
            QTimer::singleShot(0, dialog, [&, dialog] {
                if (!accept) {
                    dialog->reject();
                    return;
                }
                dialog->setDirectory(folder.path());
                dialog->selectFile(folder.filePath(proposed));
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

        accept = false;
        const AudioExportDeliveryPayload text{"x", u"export_markers.txt"_s, AudioExportAdditionalFile::text};
        const auto cancelled = QCoro::waitFor(presenter.choose(text));
        QCOMPARE(filters, QStringList{u"*.txt"_s});
        QCOMPARE(cancelled, std::nullopt);
    }
};

TAVLIN_TEST(AudioExportSavePanelTest)

} // namespace audio_export_save_panel_test

#include "AudioExportSavePanelTest.moc"
