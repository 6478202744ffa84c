#include "ui/common/SaveFileDialog.h"

#include "content/TimelineFilename.h"
#include "ui/common/FileDialogFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <utility>

namespace tavlin {

QString unusedSaveName(const QString &folder, const QString &name,
                       const std::function<bool(const QString &path)> &exists)
{
    const QDir directory(folder);
    if (name.isEmpty() || !exists(directory.filePath(name)))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.first(dot) : name;
    const QString extension = dot > 0 ? name.sliced(dot) : QString();
    for (int number = 2; number <= 1000; ++number) {
        const QString candidate = filenameWithin(stem, u' ' + QString::number(number) + extension);
        if (!exists(directory.filePath(candidate)))
            return candidate;
    }
    return name;
}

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
    const QString folder = FileDialogFolders::startFolder(options.startsAt, options.project);
    dialog->setDirectory(folder);
    dialog->selectFile(unusedSaveName(folder, options.proposedName,
                                      [](const QString &path) { return QFileInfo::exists(path); }));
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
            FileDialogFolders::rememberChoice(selected.front(), options.project);
        }
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace tavlin
