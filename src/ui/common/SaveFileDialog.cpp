/*
 * Runs a Qt file dialog as a coroutine and returns the confirmed file as a local URL.
 * chooseSaveFile() collects the extensions, proposes a free name from unusedSaveName() and waits
 * for the dialog to finish. Meanwhile accept() passes the typed name through savedFileName()
 * before the base class sees it, so the question about replacing a file concerns the final name.
 */
#include "ui/common/SaveFileDialog.h"

#include "content/TimelineFilename.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/FileDialogListing.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <utility>

namespace tavlin {

namespace {

// A save dialog that saves only files of its extensions: a name typed with another one gets the
// chosen filter's extension, as the platform's save panel does, instead of a file the save refuses.
class ExtensionSaveDialog : public QFileDialog
{
public:
    explicit ExtensionSaveDialog(QStringList extensions) : m_extensions(std::move(extensions))
    {
        // The name field that accept() rewrites exists only in Qt's own widget dialog.
        setOption(QFileDialog::DontUseNativeDialog, true);
        QStringList filters;
        for (const QString &extension : std::as_const(m_extensions))
            filters.append(QStringLiteral("*.") + extension);
        // One filter per extension in the same order, as chosenExtension() uses a filter's
        // position as the index of its extension.
        setNameFilters(filters);
        if (!m_extensions.isEmpty())
            setDefaultSuffix(m_extensions.front());
    }

    void accept() override
    {
        // A name typed without an extension gets the chosen filter's.
        setDefaultSuffix(chosenExtension());
        const QStringList selected = selectedFiles();
        // A folder goes to the base class unchanged, which opens it instead of saving under its
        // name.
        if (selected.size() == 1 && !selected.front().isEmpty() && !QFileInfo(selected.front()).isDir()) {
            // The name field is what the dialog saves by; selectFile() leaves it alone while the user
            // is typing in it.
            auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const QString typed = field ? field->text() : selected.front();
            const QString saved = savedFileName(typed, m_extensions, chosenExtension());
            if (saved != typed && field)
                field->setText(saved);
            else if (saved != typed)
                selectFile(saved);
        }
        QFileDialog::accept();
    }

private:
    QString chosenExtension() const
    {
        // With no matching filter the first extension counts; value() gives an empty text for an
        // empty list, and savedFileName() then keeps the name as typed.
        const qsizetype chosen = nameFilters().indexOf(selectedNameFilter());
        return m_extensions.value(chosen < 0 ? 0 : chosen);
    }

    QStringList m_extensions;
};

} // namespace

QString savedFileName(const QString &typedPath, const QStringList &extensions, const QString &chosenExtension)
{
    const qsizetype slash = typedPath.lastIndexOf(u'/');
    const QString name = typedPath.sliced(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at the very start marks a hidden file, not an extension. A foreign extension stays
    // part of the name: "cut.avi" with "mov" chosen becomes "cut.avi.mov".
    if (dot > 0 && extensions.contains(name.sliced(dot + 1), Qt::CaseInsensitive))
        return typedPath;
    if (chosenExtension.isEmpty() || name.isEmpty())
        return typedPath;
    QString kept = typedPath;
    // The size check leaves at least one character of the name: "cut.." with "mov" gives
    // "cut.mov", while ".." keeps one dot and gives "..mov".
    while (kept.endsWith(u'.') && kept.size() > slash + 2)
        kept.chop(1);
    return kept + u'.' + chosenExtension;
}

QString unusedSaveName(const QString &folder, const QString &name,
                       const std::function<bool(const QString &path)> &exists)
{
    const QDir directory(folder);
    if (name.isEmpty() || !exists(directory.filePath(name)))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.first(dot) : name;
    // The extension keeps its dot, so "cut.mov" splits into "cut" and ".mov", and the first ending
    // tried is " 2.mov".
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
    // Widgets need a QApplication; a plain QGuiApplication is not enough to create the dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;

    // Doubles are dropped whatever their letter case: "mov" with "MOV" and "mp4" accepted as well
    // gives two filters, "mov" first.
    QStringList extensions{options.fileExtension};
    for (const QString &extension : std::as_const(options.alsoAccepted))
        if (!extensions.contains(extension, Qt::CaseInsensitive))
            extensions.append(extension);
    // The dialog has no parent, so it is deleted at the end here; the QPointer turns null if
    // something else destroys it while the coroutine is suspended.
    QPointer<QFileDialog> dialog = new ExtensionSaveDialog(extensions);
    FileDialogListing::attach(dialog.data());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    // Beside the timeline, or where the user last saved; never the process's working folder.
    const QString folder = FileDialogFolders::startFolder(options.startsAt, options.project);
    dialog->setDirectory(folder);
    dialog->selectFile(unusedSaveName(folder, options.proposedName,
                                      [](const QString &path) { return QFileInfo::exists(path); }));
    dialog->setModal(false);
    // The answer is caught from the start: the dialog may be answered before it is awaited.
    auto answer = std::make_shared<std::optional<int>>();
    // The lambda shares ownership of the answer, so writing it does not depend on the coroutine's
    // frame.
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(),
                     [answer](int result) { *answer = result; });
    dialog->show();
    if (opened)
        opened(dialog.data());
    // Once the dialog has finished, for instance inside the callback, awaiting the signal would
    // wait for an emission that has already passed.
    if (!answer->has_value() && dialog)
        co_await qCoro(dialog.data(), &QDialog::finished);

    std::optional<QUrl> chosen;
    if (dialog) {
        const QStringList selected = dialog->selectedFiles();
        // The lambda was connected before the await and slots run in connection order, so the
        // answer is set by the time the coroutine resumes.
        if (*answer == QDialog::Accepted && selected.size() == 1 && !selected.front().isEmpty()) {
            chosen = QUrl::fromLocalFile(selected.front());
            FileDialogFolders::rememberChoice(selected.front(), options.project);
        }
        // Deletion is deferred because the coroutine may be resuming from within the dialog's own
        // signal.
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace tavlin
