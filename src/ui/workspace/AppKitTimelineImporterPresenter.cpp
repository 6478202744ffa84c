/*
 * Shows a non-modal Qt file dialog for a timeline, a media file or a media folder and reports the
 * outcome through a completion, at most once. The dialog subclass decides what counts as a choice
 * and stores it; the finished handler then turns it into a file URL or an error. The returned
 * session can only cancel, and its cancel goes through that same handler. Without a widget
 * application no dialog is made, and the error is delivered from the event loop.
 */
#include "ui/workspace/AppKitTimelineImporterPresenter.h"

#include "ui/common/FileDialogFolders.h"
#include "ui/common/FileDialogListing.h"
#include "ui/workspace/TimelineImportCatalog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tavlin {
namespace {

class TimelineImporterDialog : public QFileDialog
{
public:
    explicit TimelineImporterDialog(TimelineImporterPanelConfiguration configuration)
        : m_configuration(std::move(configuration))
    {
        connect(this, &QFileDialog::directoryEntered, this, &TimelineImporterDialog::enteredDirectory);
    }

    const QString &chosen() const { return m_chosen; }

    // Replaces the stock handling, which in a file panel would enter a selected directory, even a
    // bundle that the configuration accepts as an item.
    void accept() override
    {
        const QStringList selected = selectedFiles();
        const QStringList accepted = acceptedImporterSelection(m_configuration, selected);
        if (!accepted.isEmpty()) {
            // Stored before done(), which emits finished at once; the handler reads chosen()
            // during that call.
            m_chosen = accepted.front();
            QFileDialog::done(QDialog::Accepted);
            return;
        }
        // In a file panel Open on a plain folder goes into it; anything else leaves the panel as it is.
        if (selected.size() == 1 && m_configuration.canChooseFiles) {
            const QFileInfo info(selected.front());
            if (info.isDir() && timelineBundleItem(info.absoluteFilePath()).isEmpty())
                setDirectory(info.absoluteFilePath());
        }
    }

private:
    void enteredDirectory(const QString &directory)
    {
        // Empty for a plain folder, where browsing simply goes on.
        const QString bundle = timelineBundleItem(directory);
        if (bundle.isEmpty())
            return;
        // A bundle is an item: going into it chooses it where bundles may be chosen, else goes back.
        const QStringList accepted = acceptedImporterSelection(m_configuration, {bundle});
        if (!accepted.isEmpty()) {
            m_chosen = accepted.front();
            // The signal arrives while the dialog is still changing folders, so closing waits for
            // the event loop. With the dialog as context, the call is dropped if the dialog is
            // gone by then.
            QMetaObject::invokeMethod(
                this, [this] { QFileDialog::done(QDialog::Accepted); }, Qt::QueuedConnection);
        } else {
            // The path of the folder that holds the bundle: from /cuts/A the panel returns to
            // /cuts.
            setDirectory(QFileInfo(bundle).absolutePath());
        }
    }

    TimelineImporterPanelConfiguration m_configuration;
    QString m_chosen;
};

class DialogSession : public TimelineImporterSession
{
public:
    explicit DialogSession(QFileDialog *dialog) : m_dialog(dialog) {}

    void cancel() override
    {
        if (m_dialog)
            m_dialog->reject();
    }

private:
    // The dialog deletes itself after its answer and this pointer then turns null, so a late
    // cancel does nothing. The session does not own the dialog, and dropping the session leaves
    // the panel open.
    QPointer<QFileDialog> m_dialog;
};

// Stands for a panel that could not be shown; its answer is already on its way.
class NoSession : public TimelineImporterSession
{
public:
    void cancel() override {}
};

} // namespace

AppKitTimelineImporterPresenter::AppKitTimelineImporterPresenter(
    std::function<TavlinPresentationLocale()> locale)
    : m_locale(std::move(locale))
{
}

std::unique_ptr<TimelineImporterSession>
AppKitTimelineImporterPresenter::present(TimelineImporterPanelConfiguration configuration,
                                         Completion completion)
{
    // The cast fails for a missing application object as well as for one without widget support; a
    // QFileDialog needs a QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Deferred by a zero timer, so the completion does not run before the caller holds the
        // session.
        QTimer::singleShot(0, [completion = std::move(completion)] {
            completion(std::unexpected(TimelineImporterPresentationError::panelUnavailable));
        });
        return std::make_unique<NoSession>();
    }

    const auto &catalog =
        TimelineImportCatalog::catalog(m_locale ? m_locale() : TavlinPresentationLocale::en);
    // The configuration is copied, since it is read again below. The dialog has no parent and is
    // freed by the finished handler.
    auto *dialog = new TimelineImporterDialog(configuration);
    // The overrides above rely on Qt's own widget dialog; a native panel would handle Open and
    // navigation itself. The option is set before the other properties, as Qt expects.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    FileDialogListing::attach(dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a panel for folders alone takes this branch. One that allows both files and folders
    // runs in file mode, where accept() can still take a directory the configuration allows.
    if (configuration.canChooseDirectories && !configuration.canChooseFiles) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setWindowTitle(catalog.mediaFolderDialogTitle);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        const bool timeline = configuration.allowedContentTypes.contains(TimelineContentType::fcpxml);
        dialog->setWindowTitle(timeline ? catalog.timelineDialogTitle : catalog.mediaFileDialogTitle);
        const QString filterName = timeline ? catalog.timelineFilter : catalog.mediaFileFilter;
        // Qt takes the patterns from between the parentheses: the name "Media" with *.a and *.b
        // gives "Media (*.a *.b)".
        dialog->setNameFilter(filterName + QStringLiteral(" (") +
                              importerNamePatterns(configuration).join(u' ') + u')');
    }
    dialog->setModal(false);
    // Where the user last chose something (a relinked file's folder lies near the timeline's), never the
    // process's working folder.
    dialog->setDirectory(FileDialogFolders::startFolder(FileDialogPurpose::opening));

    // A timeline is remembered for its project where the window attaches it.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, completion = std::move(completion), answered = false](int answer) mutable {
                         // finished can fire twice, for instance when the user cancels between
                         // entering a bundle and the queued done(). The first answer wins.
                         if (std::exchange(answered, true))
                             return;
                         // Deletion waits for the event loop because the dialog is still emitting
                         // this signal and chosen() is read below.
                         dialog->deleteLater();
                         // An accepted result without a stored choice fails this test and ends in
                         // the last branch as panelUnavailable, so the caller never gets an empty
                         // path.
                         if (answer == QDialog::Accepted && !dialog->chosen().isEmpty()) {
                             FileDialogFolders::rememberChoice(dialog->chosen());
                             completion(QList<QUrl>{QUrl::fromLocalFile(dialog->chosen())});
                         } else if (answer == QDialog::Rejected)
                             completion(std::unexpected(TimelineImporterPresentationError::userCancelled));
                         else
                             completion(std::unexpected(TimelineImporterPresentationError::panelUnavailable));
                     });
    // show() returns at once, unlike exec(), so the caller gets the session while the panel is
    // open.
    dialog->show();
    return std::make_unique<DialogSession>(dialog);
}

} // namespace tavlin
