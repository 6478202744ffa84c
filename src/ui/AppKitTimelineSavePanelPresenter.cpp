/*
 * Asks for a save location with Qt's own file dialog and returns the choice as a local file URL,
 * or nothing. choose() takes name, extension and folder option from
 * timelineSavePanelConfiguration, shows the dialog without blocking and suspends until it
 * finishes. The m_opened callback gets the dialog right after it is shown and may answer it at
 * once.
 */
#include "ui/AppKitTimelineSavePanelPresenter.h"

#include "content/TimelineSavePanelConfiguration.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <utility>

namespace tavlin {

AppKitTimelineSavePanelPresenter::AppKitTimelineSavePanelPresenter(std::function<void(QFileDialog *)> opened,
                                                                   std::function<QDateTime()> now)
    : m_opened(std::move(opened)), m_now(std::move(now))
{
}

QCoro::Task<std::optional<QUrl>> AppKitTimelineSavePanelPresenter::choose(QString suggestedFilename,
                                                                          TimelineDeliveryTarget target)
{
    // A QFileDialog is a widget and needs a QApplication; without one the answer is the same as
    // for a cancelled panel.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;

    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTimeUtc();
    const TimelineSavePanelConfiguration configuration =
        timelineSavePanelConfiguration(suggestedFilename, target, now);

    // The QPointer turns null if the dialog is destroyed during the callback or the wait, hence
    // the checks of dialog below.
    QPointer<QFileDialog> dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !configuration.canCreateDirectories);
    dialog->setNameFilter(QStringLiteral("*.") + configuration.fileExtension);
    dialog->setDefaultSuffix(configuration.fileExtension);
    dialog->selectFile(configuration.proposedName);
    dialog->setModal(false);
    // The answer is caught from the start: the panel may be answered before it is awaited.
    auto answer = std::make_shared<std::optional<int>>();
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(),
                     [answer](int result) { *answer = result; });
    dialog->show();
    if (m_opened)
        m_opened(dialog.data());
    // A finished signal that has already fired would not resume a later wait, so this waits only
    // while no answer is stored.
    if (!answer->has_value() && dialog)
        co_await qCoro(dialog.data(), &QDialog::finished);

    std::optional<QUrl> chosen;
    if (dialog) {
        const QStringList selected = dialog->selectedFiles();
        // An answer that is still empty compares unequal to Accepted and so counts as a
        // cancellation.
        if (*answer == QDialog::Accepted && selected.size() == 1 && !selected.front().isEmpty())
            chosen = QUrl::fromLocalFile(selected.front());
        // The coroutine may be resumed from within the dialog's own finished signal, so deletion
        // is left to the event loop.
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace tavlin
