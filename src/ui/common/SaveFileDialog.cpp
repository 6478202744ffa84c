#include "ui/common/SaveFileDialog.h"

#include "ui/common/FileDialogFolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <utility>

namespace tavlin {

QCoro::Task<std::optional<QUrl>> chooseSaveFile(SaveFileDialogOptions options,
                                                std::function<void(QFileDialog *)> opened)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;

    QPointer<QFileDialog> dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    dialog->setNameFilter(QStringLiteral("*.") + options.fileExtension);
    dialog->setDefaultSuffix(options.fileExtension);
    // Beside the timeline, or where the user last saved; never the process's working folder.
    dialog->setDirectory(FileDialogFolders::startFolder(options.startsAt));
    dialog->selectFile(options.proposedName);
    dialog->setModal(false);
    // The answer is caught from the start: the dialog may be answered before it is awaited.
    auto answer = std::make_shared<std::optional<int>>();
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(),
                     [answer](int result) { *answer = result; });
    dialog->show();
    if (opened)
        opened(dialog.data());
    if (!answer->has_value() && dialog)
        co_await qCoro(dialog.data(), &QDialog::finished);

    std::optional<QUrl> chosen;
    if (dialog) {
        const QStringList selected = dialog->selectedFiles();
        if (*answer == QDialog::Accepted && selected.size() == 1 && !selected.front().isEmpty()) {
            chosen = QUrl::fromLocalFile(selected.front());
            FileDialogFolders::rememberChoice(selected.front());
        }
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace tavlin
