/*
 * Asks the user where to save a timeline. The suggested filename, target and time become a panel
 * configuration, which is handed to the shared save dialog, and the coroutine waits for its
 * answer.
 */
#include "ui/export/AppKitTimelineSavePanelPresenter.h"

#include "content/TimelineSavePanelConfiguration.h"
#include "ui/common/SaveFileDialog.h"

#include <QApplication>
#include <QPointer>

#include <utility>

namespace tavlin {

AppKitTimelineSavePanelPresenter::AppKitTimelineSavePanelPresenter(QDateTime stampedAt, QObject *parent)
    : QObject(parent), m_stampedAt(std::move(stampedAt))
{
}

QCoro::Task<std::optional<QUrl>> AppKitTimelineSavePanelPresenter::choose(QString suggestedFilename,
                                                                          TimelineDeliveryTarget target,
                                                                          std::optional<QUuid> project)
{
    // QFileDialog is a widget and needs a QApplication; a plain QGuiApplication or
    // QCoreApplication is answered with no destination too.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;

    const QDateTime now = m_stampedAt.isValid() ? m_stampedAt : QDateTime::currentDateTimeUtc();
    const TimelineSavePanelConfiguration configuration =
        timelineSavePanelConfiguration(suggestedFilename, target, now);

    SaveFileDialogOptions options{
        configuration.proposedName, configuration.fileExtension, configuration.canCreateDirectories,
        FileDialogPurpose::saving,  std::move(project),          {}};
    // The presenter may be destroyed before the dialog reports that it is open, so the callback
    // holds a guarded pointer and then emits nothing.
    const QPointer<AppKitTimelineSavePanelPresenter> self(this);
    const auto opened = [self](QFileDialog *dialog) {
        if (self)
            Q_EMIT self->opened(dialog);
    };
    auto choosing = chooseSaveFile(std::move(options), opened);
    // No member is touched after this wait, so resuming does not depend on the presenter still
    // existing.
    std::optional<QUrl> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tavlin
