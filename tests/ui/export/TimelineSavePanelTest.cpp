#include "support/TestRegistry.h"
#include "ui/export/AppKitTimelineSavePanelPresenter.h"

#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace timeline_save_panel_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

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
        AppKitTimelineSavePanelPresenter presenter(
            [&](QFileDialog *dialog) {
                proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                saving = dialog->acceptMode() == QFileDialog::AcceptSave && dialog->isVisible();
                QTimer::singleShot(0, dialog, [&, dialog] {
                    if (!accept) {
                        dialog->reject();
                        return;
                    }
                    dialog->setDirectory(folder.path());
                    dialog->selectFile(folder.filePath(proposed));
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            },
            [] { return QDateTime(QDate(2025, 1, 31), QTime(10, 20, 30), QTimeZone::utc()); });

        const auto chosen =
            QCoro::waitFor(presenter.choose(u"Story.FCPXML"_s, TimelineDeliveryTarget::finalCut));
        QCOMPARE(proposed, u"Story-2025-01-31T10-20-30Z.fcpxml"_s);
        QCOMPARE(filters, QStringList{u"*.fcpxml"_s});
        QCOMPARE(suffix, u"fcpxml"_s);
        QVERIFY(saving);
        QCOMPARE(chosen, std::optional(QUrl::fromLocalFile(folder.filePath(proposed))));

        accept = false;
        const auto cancelled =
            QCoro::waitFor(presenter.choose(u"Story.xml"_s, TimelineDeliveryTarget::premiere));
        QCOMPARE(proposed, u"Story.xml"_s);
        QCOMPARE(filters, QStringList{u"*.xml"_s});
        QCOMPARE(cancelled, std::nullopt);
    }
};

TAVLIN_TEST(TimelineSavePanelTest)

} // namespace timeline_save_panel_test

#include "TimelineSavePanelTest.moc"
